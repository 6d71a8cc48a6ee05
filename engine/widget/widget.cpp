/*
 * Holds what widgets share: a box centred on the origin, a single animation timer, the start of a
 * drag, and the hand-off of a touch to a surrounding scroller. Starting an animation or a drag
 * first stops the running one, so two never move the same widget.
 */
#include <cmath>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

Widget::Widget(Runtime& rt, const char* widgetKind)
    : rt_(rt), widgetKind_(widgetKind), themeName_(currentTheme(rt).name) {}

// The animation timer is bound to this widget, so the loop drops it once the widget is removed.
Widget::~Widget() = default;

void Widget::identify(const std::string& widgetId, const char* defaultName) {
  id = widgetId;
  name = widgetId.empty() ? defaultName : widgetId;
}

Bounds Widget::localBox() const { return {-width / 2, -height / 2, width / 2, height / 2}; }

Bounds Widget::contentBounds() const { return DisplayObject::contentBounds(); }

void Widget::dumpExtra(std::string& out) const {
  out += " widget=";
  out += widgetKind_;
  if (!id.empty()) out += " id=\"" + id + "\"";
  out += " theme=" + themeName_;
  describe(out);
}

// The timer's id is known only after performWithDelay returns, so the callback reads it from a
// shared cell. If timer 7's step starts timer 8, animTimer_ is 8, and 7 ending leaves 8 running.
void Widget::startAnimation(std::function<bool()> step) {
  stopAnimation();
  Handle<Widget> self = handleAs<Widget>();
  auto timer = std::make_shared<TimerId>(0);
  animTimer_ = rt_.loop.performWithDelay(
      Loop::kFrameMs,
      [self, step = std::move(step), timer] {
        Widget* w = self.get();
        if (!w || w->animTimer_ != *timer) return;
        if (!step()) {
          // `step` may have started another animation; stop only this one.
          if (w->animTimer_ == *timer) w->stopAnimation();
        }
      },
      0, self);
  *timer = animTimer_;
}

void Widget::startDrag(DragTracker& drag, double from, const TouchEvent& e) {
  rt_.input.setFocus(handle(), e.id);
  stopAnimation();
  drag.start(from, e, rt_.loop.now());
}

// Zero means idle, which is what animating() tests.
void Widget::stopAnimation() {
  if (animTimer_) rt_.loop.cancel(animTimer_);
  animTimer_ = 0;
}

// With a touch begun at y 100 and now at 112, the scroller sees Began at 100, then the event at
// 112, so the distance already moved counts. Copies are used because scrollTouch may change its
// event.
void Scroller::takeFocus(const TouchEvent& e) {
  TouchEvent b = e;
  b.phase = engine::TouchPhase::Began;
  b.x = e.xStart;
  b.y = e.yStart;
  b.target = scrollerHandle();
  scrollTouch(b);
  TouchEvent m = e;
  m.target = scrollerHandle();
  scrollTouch(m);
}

}  // namespace engine::widget
