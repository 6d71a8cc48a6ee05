/*
 * Turns touches and key presses into events for display objects and key listeners. A touch goes to
 * its focused object while that handle is valid, otherwise down the hit list, front to back, until
 * a handler returns true. If it ends without passing the slop, a second pass hands out a tap the
 * same way, ignoring focus. Per-touch state lives in active_ and focus_ until the touch ends or is
 * cancelled.
 */
#include "engine/input/input.h"

#include <cmath>

#include "engine/display/stage.h"
#include "engine/loop/loop.h"

namespace engine {

Input::Input(Stage& stage, Loop& loop) : stage_(stage), loop_(loop) {}

namespace {
// Starts at the parent, so a group's own clip does not limit the group itself. Min and max keep
// the test right when a negative scale swaps the corners.
bool inClips(const DisplayObject& o, double x, double y) {
  for (const Group* g = o.parent(); g; g = g->parent()) {
    if (g->clip) {
      Point a = g->localToContent(g->clip->xMin, g->clip->yMin);
      Point b = g->localToContent(g->clip->xMax, g->clip->yMax);
      if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x) || y < std::min(a.y, b.y) || y > std::max(a.y, b.y))
        return false;
    }
  }
  return true;
}

// Children go in last to first and before their group, so the frontmost object leads the list. A
// hidden group cuts off its whole subtree unless isHitTestable is set.
void collect(DisplayObject& o, double x, double y, std::vector<Handle<DisplayObject>>& out) {
  bool shown = o.isVisible && o.alpha > 0;
  if (!shown && !o.isHitTestable) return;
  if (o.kind() == Kind::Group) {
    auto kids = static_cast<Group&>(o).children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, x, y, out);
  }
  if ((o.hasTouchListeners() || o.hasTapListeners()) && o.contentBounds().contains(x, y) && inClips(o, x, y))
    out.push_back(o.handle());
}
}  // namespace

std::vector<Handle<DisplayObject>> Input::hitTest(double x, double y) const {
  std::vector<Handle<DisplayObject>> out;
  // While a modal dialog is open, nothing below it can be touched.
  if (stage_.overlay().numChildren() > 0) {
    collect(stage_.overlay(), x, y, out);
    return out;
  }
  collect(const_cast<Stage&>(stage_).root(), x, y, out);
  return out;
}

void Input::setFocus(const Handle<DisplayObject>& target, int touchId) {
  if (target.valid())
    focus_[touchId] = target;
  else
    focus_.erase(touchId);
}

Handle<DisplayObject> Input::focusOf(int touchId) const {
  auto it = focus_.find(touchId);
  return it == focus_.end() ? Handle<DisplayObject>() : it->second;
}

void Input::touch(int id, TouchPhase phase, double x, double y) {
  if (phase == engine::TouchPhase::Began) {
    active_[id] = Active{x, y, loop_.now(), false, {}};
    focus_.erase(id);
  }
  auto act = active_.find(id);
  if (act == active_.end()) return;  // moves of a touch that never began
  // Sticky and per axis: 10 units off in both x and y still taps, but 11 in x rules the tap out
  // even if the finger comes back.
  if (std::fabs(x - act->second.xStart) > kTapSlop || std::fabs(y - act->second.yStart) > kTapSlop)
    act->second.moved = true;

  TouchEvent e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.xStart = act->second.xStart;
  e.yStart = act->second.yStart;
  e.id = id;
  e.time = loop_.now();

  auto focused = focusOf(id);
  if (focused.valid()) {
    e.target = focused;
    focused->dispatchTouch(e);
  } else {
    // The list is built before any handler runs, and a handler may remove objects further down it.
    for (auto& h : hitTest(x, y)) {
      if (!h.valid()) continue;
      e.target = h;
      if (h->dispatchTouch(e)) break;
    }
  }

  if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) {
    bool tap = phase == engine::TouchPhase::Ended && !act->second.moved;
    active_.erase(id);
    focus_.erase(id);
    if (tap) {
      double now = loop_.now();
      // Each gap is measured from the previous tap: taps at 1000, 1300 and 1600 ms on one spot
      // count 1, 2, 3, and one at 2000 starts again at 1.
      if (now - lastTapTime_ <= kTapInterval && std::fabs(x - lastTapX_) <= 2 * kTapSlop &&
          std::fabs(y - lastTapY_) <= 2 * kTapSlop)
        ++tapCount_;
      else
        tapCount_ = 1;
      lastTapTime_ = now;
      lastTapX_ = x;
      lastTapY_ = y;
      TapEvent te;
      te.numTaps = tapCount_;
      te.x = x;
      te.y = y;
      for (auto& h : hitTest(x, y)) {
        if (!h.valid() || !h->hasTapListeners()) continue;
        te.target = h;
        if (h->dispatchTap(te)) break;
      }
    }
  }
}

ListenerId Input::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  ListenerId id = nextId_++;
  keyListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Input::removeKeyListener(ListenerId id) {
  std::erase_if(keyListeners_, [&](auto& p) { return p.first == id; });
}

bool Input::key(const std::string& keyName, const std::string& phase) {
  KeyEvent e{keyName, phase};
  auto listeners = keyListeners_;  // newest first; a listener may remove itself
  bool handled = false;
  for (auto it = listeners.rbegin(); it != listeners.rend() && !handled; ++it) {
    bool still = false;
    // Looked up again in the live list, so a listener removed by a newer one during this key is
    // skipped.
    for (auto& p : keyListeners_)
      if (p.first == it->first) still = true;
    if (still && it->second(e)) handled = true;
  }
  if (!handled && keyName == "back" && phase == "down" && onUnhandledBack) onUnhandledBack();
  return handled;
}

// lastTapTime_ can stay: with tapCount_ at 0 the next tap counts as 1 on either branch.
void Input::clear() {
  active_.clear();
  focus_.clear();
  keyListeners_.clear();
  tapCount_ = 0;
}

}  // namespace engine
