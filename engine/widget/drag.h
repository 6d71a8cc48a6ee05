#pragma once
// The drag-speed tracker of the things that follow a vertical drag and fling when let go (the
// picker wheel, the scroll view and the table view): where the drag started, where the finger
// asks the content to be, and how fast it was moving at the release.
#include <algorithm>

#include "engine/input/input.h"

namespace engine::widget {

class DragTracker {
 public:
  // A finger that rested longer than this before it lifted throws nothing.
  static constexpr double kRestMs = 100;

  // A drag of content at position `from` (growing as the content moves up) begins.
  void start(double from, const TouchEvent& e, double now) {
    active_ = true;
    from_ = from;
    lastY_ = e.y;
    lastT_ = now;
    speed_ = 0;
  }
  void stop() { active_ = false; }
  bool active() const { return active_; }

  // The position that follows the finger, before any rubber band at the ends. Each move weighs in
  // at 0.6 against the speed so far, so one jerk of the finger does not decide the fling.
  double follow(const TouchEvent& e, double now) {
    double dt = now - lastT_;
    if (dt > 0) {
      double v = (lastY_ - e.y) / dt;
      speed_ = 0.6 * v + 0.4 * speed_;
      lastY_ = e.y;
      lastT_ = now;
    }
    return from_ + (e.yStart - e.y);
  }

  // Units per ms at the release, positive while the content moved up, within +-limit.
  double release(double now, double limit) const {
    return now - lastT_ > kRestMs ? 0 : std::clamp(speed_, -limit, limit);
  }

 private:
  bool active_ = false;
  double from_ = 0;
  double lastY_ = 0, lastT_ = 0;
  double speed_ = 0;
};

}  // namespace engine::widget
