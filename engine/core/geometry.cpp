/*
 * Turns a double into text of at most 14 significant digits, without trailing zeros after the
 * point.
 */
#include "engine/core/geometry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

std::string numberToText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return "0";  // also folds -0 into 0
  char buf[64];
  if (std::fabs(value) >= 1e14) {
    std::snprintf(buf, sizeof buf, "%.14g", value);
    return buf;
  }
  // Fixed notation rounded to 14 significant digits, then trailing zeros dropped.
  int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // 12.5 has magnitude 1, so 12 decimals print 12.500000000000, later trimmed to 12.5.
  int decimals = 13 - magnitude;
  if (decimals < 0) decimals = 0;
  // Keeps tiny values within buf; -1e-50 prints as all zeros and ends as "0".
  if (decimals > 40) decimals = 40;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // Without a point, the zeros belong to the number, as in 20000000000000.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace engine
