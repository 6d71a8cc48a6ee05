#include "engine/widget/press.h"

#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

PressTracker::PressTracker(DisplayObject& owner, Input& input, PressRules rules)
    : owner_(&owner), input_(&input), rules_(std::move(rules)) {}

bool PressTracker::inside(const TouchEvent& e) const {
  return rules_.inside ? rules_.inside(e) : detail::inside(*owner_, e.x, e.y);
}

void PressTracker::show(bool pressed) const {
  if (rules_.look) rules_.look(pressed);
}

void PressTracker::stop() {
  if (!touch_) return;
  touch_.reset();
  show(false);
}

PressOutcome PressTracker::track(const TouchEvent& e) {
  PressOutcome out;
  if (!owner_) return out;
  // Whatever the callbacks do to the object, it (and this tracker in it) lasts until we return.
  auto keep = owner_->shared_from_this();
  if (e.phase == TouchPhase::Began) {
    // From its start the touch belongs to this object alone; a new touch starts a new press.
    touch_ = e.id;
    input_->setFocus(owner_->handle(), e.id);
    show(true);
    out.step = PressStep::Began;
    out.inside = out.answer = true;
    return out;
  }
  if (!touch_ || e.id != *touch_) return out;  // not the touch of a press that began here
  out.inside = inside(e);
  out.answer = true;

  if (e.phase == TouchPhase::Moved) {
    if (rules_.drag == PressDrag::ScrollerTakes && detail::beyondDrag(e, kDragThreshold)) {
      // The nearest scroller, the object itself included: one around it takes the touch over,
      // one that is the object already has it. Either way the press is over.
      for (DisplayObject* o = owner_; o; o = o->parent()) {
        auto* s = dynamic_cast<Scroller*>(o);
        if (!s) continue;
        touch_.reset();
        if (o != owner_) s->takeFocus(e);
        show(false);
        out.step = PressStep::Yielded;
        return out;
      }
    }
    show(out.inside);
    out.step = PressStep::Moved;
    return out;
  }

  // "ended" or "cancelled": the press is over either way; it fires at most once, here.
  touch_.reset();
  input_->setFocus({}, e.id);
  show(false);
  out.step = PressStep::Ended;
  bool completes = e.phase == TouchPhase::Ended || rules_.completes == PressEnd::EndedOrCancelled;
  out.fired = completes && out.inside;
  if (out.fired && rules_.fire) {
    auto fire = rules_.fire;  // the callback may replace the rules or remove the object
    out.answer = fire(e);
  }
  return out;
}

}  // namespace engine::widget
