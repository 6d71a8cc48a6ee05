/*
 * Scrolls a clipped content group vertically by drag, fling, spring and programmed animation. The
 * shared state is scrollY_: 0 at the top, growing as the content moves up, with maxScroll() as the
 * far end; setScroll stores it and moves the content. onTouch drives a drag and on release starts
 * springBack outside that range or fling inside it. Positions taken by scrollToPosition and sent
 * to the listener carry the opposite sign, so a scroll of 120 is -120 there.
 */
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

namespace {
constexpr double kRubber = 0.5;      // how far past an end the content follows the finger
constexpr double kStillVelocity = 0.02;  // units per ms below which a fling has stopped
constexpr double kSpringMs = 300;
}  // namespace

void ScrollView::build(const ScrollViewOptions& o) {
  const Theme& th = theme();
  // Options and size are stored before setScroll below, which reads the top padding and height to
  // place the content.
  opt_ = o;
  id = o.id;
  if (name.empty()) name = o.id.empty() ? widgetKind() : o.id;
  double w = o.width, h = o.height;
  width = w;
  height = h;
  clip = Bounds{-w / 2, -h / 2, w / 2, h / 2};
  background_ = newRect(*this, 0, 0, w, h);
  background_->setFillColor(o.backgroundColor.value_or(th.surface));
  background_->isVisible = !o.hideBackground;
  background_->name = "scrollBackground";
  content_ = newGroup(*this);
  content_->name = "scrollContent";
  content_->x = -w / 2;
  setScroll(0);
  detail::place(*this, o.x, o.y, o.left, o.top, w, h);
  Handle<ScrollView> self = handleAs<ScrollView>();
  addTouchListener([self](TouchEvent& e) {
    auto s = self.lock();
    return s ? s->onTouch(e) : false;
  });
}

Handle<ScrollView> newScrollView(Runtime& rt, Group& parent, ScrollViewOptions options) {
  auto s = parent.make<ScrollView>(rt);
  s->build(options);
  return s;
}

void ScrollView::insert(const Handle<DisplayObject>& child) {
  if (auto* c = content_.get()) c->insert(child);
}

double ScrollView::scrollHeight() const {
  if (opt_.scrollHeight > 0) return opt_.scrollHeight;
  const Group* c = content_.get();
  if (!c || c->numChildren() == 0) return 0;
  return std::max(0.0, c->localBox().yMax);
}

// A height of 0 returns to measuring the content. The position is pulled back to the new end only
// at rest; a drag or animation under way is left alone.
void ScrollView::setScrollHeight(double h) {
  opt_.scrollHeight = std::max(0.0, h);
  if (!drag_.active() && !animating() && scrollY_ > maxScroll()) setScroll(maxScroll());
}

// With paddings of 10 and 20, content of 500 and a view of 300 this is 230; content that fits
// gives 0.
double ScrollView::maxScroll() const {
  return std::max(0.0, opt_.topPadding + scrollHeight() + opt_.bottomPadding - height);
}

// Does not clamp: callers do so where needed, and bouncing relies on values outside 0 to
// maxScroll().
void ScrollView::setScroll(double s) {
  scrollY_ = s;
  if (auto* c = content_.get()) c->y = -height / 2 + opt_.topPadding - s;
  onScrolled();
}

void ScrollView::notify(const std::string& phase, double px, double py) {
  if (!opt_.listener) return;
  // Subtracting from 0.0 instead of negating reports 0 rather than -0 at the top. The last value
  // is true at or past either end.
  ScrollEvent ev{phase, px, py, 0.0 - scrollY_, scrollY_ <= 0 || scrollY_ >= maxScroll()};
  auto fn = opt_.listener;
  fn(ev);
}

// toY is a content position, so -120 leads to a scroll of 120 and a positive value ends at 0.
// Stopping the drag first makes onTouch ignore a finger still down, which would otherwise pull
// against the animation.
void ScrollView::scrollToPosition(double toY, double timeMs, std::function<void()> onComplete) {
  drag_.stop();
  double target = std::clamp(-toY, 0.0, maxScroll());
  if (timeMs <= 0) {
    stopAnimation();
    setScroll(target);
    if (onComplete) onComplete();
    return;
  }
  double from = scrollY_, start = rt_.loop.now();
  Handle<ScrollView> self = handleAs<ScrollView>();
  startAnimation([self, from, target, start, timeMs, onComplete] {
    ScrollView* s = self.get();
    if (!s) return false;
    double t = (s->rt_.loop.now() - start) / timeMs;
    if (t >= 1) {
      s->setScroll(target);
      if (onComplete) onComplete();
      return false;
    }
    s->setScroll(from + (target - from) * detail::easeOutCubic(t));
    return true;
  });
}

void ScrollView::scrollToBottom(double timeMs) { scrollToPosition(-maxScroll(), timeMs); }

void ScrollView::springBack() {
  double target = std::clamp(scrollY_, 0.0, maxScroll());
  if (target == scrollY_) return;
  scrollToPosition(-target, kSpringMs);
}

void ScrollView::fling() {
  double now = rt_.loop.now();
  double v = drag_.release(now, opt_.maxVelocity);
  if (std::fabs(v) < kStillVelocity) return;
  auto state = std::make_shared<std::pair<double, double>>(v, now);  // velocity, last step time
  Handle<ScrollView> self = handleAs<ScrollView>();
  startAnimation([self, state] {
    ScrollView* s = self.get();
    if (!s) return false;
    double t = s->rt_.loop.now();
    // Movement and friction follow elapsed time: inside the range, a step two kFrameMs long moves
    // twice as far and applies the friction squared.
    double dt = t - state->second;
    state->second = t;
    double& vel = state->first;
    double next = s->scrollY_ + vel * dt;
    double mx = s->maxScroll();
    bool past = next < 0 || next > mx;
    if (past && !s->opt_.isBounceEnabled) {
      s->setScroll(std::clamp(next, 0.0, mx));
      s->notify("stopped", 0, 0);
      return false;
    }
    s->setScroll(next);
    // Past an end the content slows hard, then springs back.
    vel *= past ? 0.6 : std::pow(s->opt_.friction, dt / Loop::kFrameMs);
    if (std::fabs(vel) < kStillVelocity) {
      if (past) {
        // Started from within this step: the spring replaces the fling.
        s->springBack();
        // True when the spring has started, so that its animation is kept.
        return s->animating();
      }
      s->notify("stopped", 0, 0);
      return false;
    }
    return true;
  });
}

bool ScrollView::onTouch(TouchEvent& e) {
  double now = rt_.loop.now();
  if (e.phase == engine::TouchPhase::Began) {
    startDrag(drag_, scrollY_, e);
    notify("began", e.x, e.y);
    return true;
  }
  if (!drag_.active()) return true;
  if (e.phase == engine::TouchPhase::Moved) {
    if (opt_.verticalScrollDisabled) return true;
    double raw = drag_.follow(e, now);
    double mx = maxScroll();
    // With mx = 200, a raw scroll of 260 shows as 230 and one of -50 as -25.
    if (opt_.isBounceEnabled) {
      if (raw < 0) raw *= kRubber;
      if (raw > mx) raw = mx + (raw - mx) * kRubber;
    } else {
      raw = std::clamp(raw, 0.0, mx);
    }
    setScroll(raw);
    notify("moved", e.x, e.y);
    return true;
  }
  if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled) {
    drag_.stop();
    rt_.input.setFocus({}, e.id);
    // The motion starts before the listener hears "ended", so a scroll it asks for replaces this
    // one.
    if (scrollY_ < 0 || scrollY_ > maxScroll())
      springBack();
    else
      fling();
    notify("ended", e.x, e.y);
  }
  return true;
}

void ScrollView::describe(std::string& out) const {
  // Adding 0.0 turns a rounded -0 into 0.
  out += " contentY=" + numberToText(std::round(getContentPosition() * 100) / 100 + 0.0);
  out += " scrollHeight=" + numberToText(std::round(scrollHeight() * 100) / 100);
}

}  // namespace engine::widget
