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

// Hands a touch that has become a drag to the nearest scrolling ancestor; true when handed.
bool handOffToScroller(DisplayObject& o, const TouchEvent& e);

inline double luminance(const Color& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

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

}  // namespace engine::widget::detail
