#pragma once
// Helpers shared by the widget and UI makers (not part of the public interface).
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/display/object.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"

namespace engine::widget::detail {

// Puts a centred box of w x h at the centre (x, y) or at the edges (left, top) when given.
inline void place(DisplayObject& o, double cx, double cy, const std::optional<double>& left,
                  const std::optional<double>& top, double w, double h) {
  o.x = left ? *left + w / 2 : cx;
  o.y = top ? *top + h / 2 : cy;
}

inline bool inside(const DisplayObject& o, double px, double py) { return o.contentBounds().contains(px, py); }

inline bool beyondDrag(const TouchEvent& e, double threshold) {
  return std::fabs(e.x - e.xStart) > threshold || std::fabs(e.y - e.yStart) > threshold;
}

inline double luminance(const Color& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// The emboss edge of a label: a light edge under a dark label, a dark edge over a light one.
inline Color embossColor(const Color& label) {
  return luminance(label) < 0.5 ? Color{1, 1, 1, 0.55 * label.a} : Color{0, 0, 0, 0.45 * label.a};
}

inline Color withAlpha(Color c, double a) {
  c.a = a;
  return c;
}

inline double easeOutCubic(double t) {
  t = std::clamp(t, 0.0, 1.0);
  double u = 1 - t;
  return 1 - u * u * u;
}

// A single-line text centred on (cx, cy) in `parent`.
inline Handle<Text> centredText(Group& parent, const std::string& text, const std::string& font, double size,
                                double cx, double cy, const Color& color) {
  TextOptions to;
  to.text = text;
  to.font = font;
  to.fontSize = size;
  auto t = newText(parent, to);
  if (auto* p = t.get()) {
    p->anchorX = p->anchorY = 0.5;
    p->x = cx;
    p->y = cy;
    p->setFillColor(color);
  }
  return t;
}

// The emboss edge of a label in `parent`: a copy of the label one unit off the centre (cx, cy),
// placed between the face (child 1) and the label.
inline Handle<Text> addEmbossEdge(Group& parent, const std::string& text, const std::string& font, double size,
                                  double cx, double cy, const Color& labelColor) {
  double dy = luminance(labelColor) < 0.5 ? 1 : -1;
  auto edge = centredText(parent, text, font, size, cx, cy + dy, embossColor(labelColor));
  edge->name = "buttonEmboss";
  parent.insertAt(1, edge);
  return edge;
}

}  // namespace engine::widget::detail
