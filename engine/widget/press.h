#pragma once
// One press logic for everything that can be pressed (buttons, switches, table rows, the UI push
// buttons, the app's button maker). A press begins with a touch on the object, which takes the
// touch's focus; it follows that touch in and out of the object; it ends once, and fires when it
// ends inside in a phase that completes it. Each pressable thing is a set of rules, not a copy.
#include <functional>
#include <optional>

#include "engine/display/object.h"
#include "engine/input/input.h"

namespace engine::widget {

// The phases that complete a press: a press that ends inside in one of them fires; a touch that
// ends in the other phase stops the press unfired.
enum class PressEnd { Ended, EndedOrCancelled };

// What a touch that strays more than kDragThreshold units from its start does to the press.
enum class PressDrag {
  Keep,           // the press goes on, in or out of the object
  ScrollerTakes,  // the nearest scroller around the object takes the touch; the press stops unfired
};

struct PressRules {
  PressEnd completes = PressEnd::Ended;
  PressDrag drag = PressDrag::ScrollerTakes;
  // Whether the touch lies inside the object; absent: its bounds on screen, edges included.
  std::function<bool(const TouchEvent&)> inside;
  // Shows the pressed look (true) or the released one, after every step of a press.
  std::function<void(bool pressed)> look;
  // Called once, when a press completes inside; its answer is the object's answer to the event.
  // It runs last, so it may remove the object.
  std::function<bool(const TouchEvent&)> fire;
};

enum class PressStep {
  None,     // not an event of a press on this object
  Began,
  Moved,
  Yielded,  // a scroller took the touch
  Ended,    // the touch ended or was cancelled; `fired` says whether the press completed
};

struct PressOutcome {
  PressStep step = PressStep::None;
  bool inside = false;  // where the touch lies now
  bool fired = false;
  bool answer = false;  // false for None; the fire's answer when it fired; true otherwise
};

class PressTracker {
 public:
  PressTracker() = default;
  // `owner` is the pressable object, which keeps the tracker as a member.
  PressTracker(DisplayObject& owner, Input& input, PressRules rules);

  PressOutcome track(const TouchEvent& e);
  bool active() const { return touch_.has_value(); }
  // Stops a press at once, unfired, with the released look (an object disabled mid-press). The
  // touch's focus stays where it is.
  void stop();

 private:
  bool inside(const TouchEvent& e) const;
  void show(bool pressed) const;

  DisplayObject* owner_ = nullptr;
  Input* input_ = nullptr;
  PressRules rules_;
  std::optional<int> touch_;  // the id of the touch pressing the object
};

// Hands every touch event of `object` to its member `handler`, for as long as the object lives.
template <class T>
void listenTouches(T& object, bool (T::*handler)(TouchEvent&)) {
  Handle<T> h = object.template handleAs<T>();
  object.addTouchListener([h, handler](TouchEvent& e) {
    auto keep = h.lock();  // the handler may remove the object
    return keep ? (keep.get()->*handler)(e) : false;
  });
}

}  // namespace engine::widget
