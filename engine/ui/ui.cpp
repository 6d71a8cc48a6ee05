/*
 * Holds the one-time start of the UI conveniences and two small helpers, for colours from hex text
 * and for the content centre.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cctype>

#include "engine/runtime.h"

namespace engine::ui {

void start(Runtime& rt, bool reportLoadSize) {
  // The flag lives in the runtime, so a first call without the report also silences a later call
  // that asks for it.
  if (rt.uiStarted) return;
  rt.uiStarted = true;
  if (reportLoadSize)
    rt.console.print("ui: loaded image push button, colour push button, scroll area, hex colour, content centre");
}

Color hexColor(const std::string& hex) {
  std::string s;
  for (std::size_t i = 0; i < hex.size(); ++i) {
    char c = hex[i];
    if (c == ' ' || c == '#') continue;
    if (c == '0' && i + 1 < hex.size() && (hex[i + 1] == 'x' || hex[i + 1] == 'X')) {
      ++i;
      continue;
    }
    s += c;
  }
  // "FFB400" becomes FFB400FF, so alpha is 1. Three digits are no shorthand: "F80" becomes
  // F80FFFFF. Digits past the eighth are not read.
  if (s.size() < 8) s.append(8 - s.size(), 'F');
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
  };
  auto part = [&](std::size_t i) { return (digit(s[i]) * 16 + digit(s[i + 1])) / 255.0; };
  return Color{part(0), part(2), part(4), part(6)};
}

Point contentCenter(const Runtime& rt) { return {rt.metrics().contentWidth / 2, rt.metrics().contentHeight / 2}; }

}  // namespace engine::ui
