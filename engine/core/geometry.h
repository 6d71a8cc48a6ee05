#pragma once
#include <string>

namespace engine {

// Colour components from 0 to 1.
struct Color {
  double r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  bool isWhite() const { return r == 1 && g == 1 && b == 1 && a == 1; }
  static Color gray(double v, double alpha = 1) { return {v, v, v, alpha}; }
};

struct Point {
  double x = 0, y = 0;
};

struct Size {
  double width = 0, height = 0;
};

// Content-unit bounds; edges belong to the bounds.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  double centerX() const { return (xMin + xMax) / 2; }
  double centerY() const { return (yMin + yMax) / 2; }
};

// Shortest decimal form with at most 14 significant digits ("5", "12.5", "1e+14").
std::string numberToText(double value);

}  // namespace engine
