/*
 * Runs timers, transitions, frame listeners and named app events against the loop's own time,
 * now_. runUntil() moves that time from one frame or timer to the next; a frame fires due timers,
 * steps transitions, calls the frame listeners and ends with onFrame. All four kinds draw ids from
 * one counter, and bound_ maps an owner object to the ids that must go with it. Callbacks may add
 * or cancel entries, so each pass works on a list of ids taken beforehand and looks every one up
 * again.
 */
#include "engine/loop/loop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/display/object.h"

namespace engine {

// An empty or dead handle leaves owner.object null, which makes unbind() a no-op. The raw address
// is kept beside the handle as the key into bound_, still usable once the handle no longer
// resolves.
Loop::Owner Loop::bind(std::uint64_t id, Handle<DisplayObject> owner) {
  Owner o;
  if (DisplayObject* object = owner.get()) {
    o.object = object;
    bound_[object].push_back(id);
  }
  o.handle = std::move(owner);
  return o;
}

void Loop::unbind(std::uint64_t id, const Owner& owner) {
  if (!owner.object) return;
  auto it = bound_.find(owner.object);
  if (it == bound_.end()) return;
  std::erase(it->second, id);
  if (it->second.empty()) bound_.erase(it);
}

// The shared id counter means an id sits in at most one of the four maps, so the first match is
// the right one. An id already removed by a destroyed capture matches nothing and is passed over.
void Loop::dropBoundTo(const DisplayObject& owner) {
  auto it = bound_.find(&owner);
  if (it == bound_.end()) return;
  auto ids = std::move(it->second);
  bound_.erase(it);
  for (std::uint64_t id : ids) {
    // Taken out before it is destroyed: what its captures do then cannot disturb the maps.
    if (auto t = timers_.find(id); t != timers_.end()) {
      auto gone = std::move(t->second);
      timers_.erase(t);
    } else if (auto f = frameListeners_.find(id); f != frameListeners_.end()) {
      auto gone = std::move(f->second);
      frameListeners_.erase(f);
    } else if (auto e = eventListeners_.find(id); e != eventListeners_.end()) {
      auto gone = std::move(e->second);
      eventListeners_.erase(e);
    } else if (auto tr = transitions_.find(id); tr != transitions_.end()) {
      auto gone = std::move(tr->second);
      transitions_.erase(tr);
    }
  }
}

// The iteration count is read by fireTimers(): 1 runs once, a larger number counts down, and 0 or
// less repeats until cancelled. Negative delays become 0.
TimerId Loop::performWithDelay(double delayMs, std::function<void()> fn, int iterations, Handle<DisplayObject> owner) {
  TimerId id = nextId_++;
  delayMs = std::max(0.0, delayMs);
  timers_[id] = Timer{now_ + delayMs, delayMs, iterations, seq_++, std::move(fn), bind(id, std::move(owner))};
  return id;
}

// The timer is moved out, so its callback is destroyed only on return, when both maps are already
// consistent.
void Loop::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  auto gone = std::move(it->second);
  timers_.erase(it);
  unbind(id, gone.owner);
}

// A timer whose owner has gone may still sit in the map until it falls due, but does not count as
// pending.
bool Loop::isPending(TimerId id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && !it->second.owner.gone();
}

void Loop::clear() {
  // Moved out first: a callback's captures may, while being destroyed, ask the loop for something.
  auto timers = std::move(timers_);
  auto transitions = std::move(transitions_);
  auto frames = std::move(frameListeners_);
  auto events = std::move(eventListeners_);
  // A moved-from map is only promised to be valid, not empty, hence the explicit clears.
  timers_.clear();
  transitions_.clear();
  frameListeners_.clear();
  eventListeners_.clear();
  bound_.clear();
}

TransitionId Loop::transitionTo(Handle<DisplayObject> target, TransitionParams params) {
  TransitionId id = nextId_++;
  Transition t;
  t.target = std::move(target);
  t.start = now_ + std::max(0.0, params.delay);
  // The order must match props in stepTransitions(). These pointers reach into params, so the
  // values are read before params is moved away.
  const std::optional<double>* fields[5] = {&params.xScale, &params.yScale, &params.x, &params.y, &params.alpha};
  for (int i = 0; i < 5; ++i) {
    t.has[i] = fields[i]->has_value();
    if (t.has[i]) t.to[i] = **fields[i];
  }
  t.params = std::move(params);
  if (DisplayObject* object = t.target.get()) {
    t.object = object;
    bound_[object].push_back(id);
  }
  transitions_[id] = std::move(t);
  return id;
}

// Owner and id are copied first because the erase invalidates the iterator.
void Loop::eraseTransition(std::map<TransitionId, Transition>::iterator it) {
  Owner owner{it->second.target, it->second.object};
  TransitionId id = it->first;
  auto gone = std::move(it->second);
  transitions_.erase(it);
  unbind(id, owner);
}

void Loop::cancelTransition(TransitionId id) {
  if (auto it = transitions_.find(id); it != transitions_.end()) eraseTransition(it);
}

// Ids are gathered first, as cancelling erases from the map being walked.
void Loop::cancelTransitionsOf(const DisplayObject* target) {
  std::vector<TransitionId> ids;
  for (auto& [id, t] : transitions_)
    if (t.target.same(target)) ids.push_back(id);
  for (auto id : ids) cancelTransition(id);
}

ListenerId Loop::addEnterFrame(std::function<void(const FrameEvent&)> fn, Handle<DisplayObject> owner) {
  ListenerId id = nextId_++;
  frameListeners_[id] = FrameListener{std::move(fn), bind(id, std::move(owner))};
  return id;
}

void Loop::removeEnterFrame(ListenerId id) {
  auto it = frameListeners_.find(id);
  if (it == frameListeners_.end()) return;
  auto gone = std::move(it->second);
  frameListeners_.erase(it);
  unbind(id, gone.owner);
}

std::size_t Loop::enterFrameListeners() const {
  std::size_t n = 0;
  for (auto& [id, l] : frameListeners_)
    if (!l.owner.gone()) ++n;
  return n;
}

ListenerId Loop::addEventListener(const std::string& name, std::function<void(const AppEvent&)> fn,
                                  Handle<DisplayObject> owner) {
  ListenerId id = nextId_++;
  eventListeners_[id] = Listener{name, std::move(fn), bind(id, std::move(owner))};
  return id;
}

void Loop::removeEventListener(ListenerId id) {
  auto it = eventListeners_.find(id);
  if (it == eventListeners_.end()) return;
  auto gone = std::move(it->second);
  eventListeners_.erase(it);
  unbind(id, gone.owner);
}

void Loop::dispatchEvent(const AppEvent& event) {
  std::vector<ListenerId> ids;
  for (auto& [id, l] : eventListeners_)
    if (l.name == event.name) ids.push_back(id);
  for (auto id : ids) {
    auto it = eventListeners_.find(id);
    if (it == eventListeners_.end()) continue;  // removed by an earlier listener
    if (it->second.owner.gone()) {
      removeEventListener(id);
      continue;
    }
    // Called through a copy, since the listener may remove itself and destroy the stored function
    // while it runs.
    auto fn = it->second.fn;
    fn(event);
  }
}

void Loop::fireTimers() {
  // Only timers that existed when this tick began are eligible: one added now waits.
  std::uint64_t tickSeq = seq_;
  std::vector<std::pair<std::pair<double, std::uint64_t>, TimerId>> due;
  for (auto& [id, t] : timers_)
    if (t.due <= now_ && t.seq < tickSeq) due.push_back({{t.due, t.seq}, id});
  std::sort(due.begin(), due.end());
  for (auto& [key, id] : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // cancelled by an earlier timer of this tick
    Timer& t = it->second;
    if (t.owner.gone()) {
      cancel(id);
      continue;
    }
    auto fn = t.fn;
    // A last run is cancelled before its callback, which therefore sees isPending() false and may
    // set a new timer.
    if (t.remaining == 1) {
      cancel(id);
    } else {
      if (t.remaining > 1) --t.remaining;
      // Counted from the old due time, so lateness does not add up: a 100 ms timer due at 500 but
      // fired at 516 is next due at 600. The 1 ms minimum keeps a zero-delay repeat moving
      // forward.
      t.due += std::max(t.delay, 1.0);
      t.seq = seq_++;
    }
    fn();
  }
  if (afterTimers && !due.empty()) afterTimers();
}

// Ids are stepped in ascending order, so when two transitions drive the same property the newer
// one writes last and wins. A transition whose target has gone is dropped without calling
// onComplete.
void Loop::stepTransitions() {
  std::vector<TransitionId> ids;
  for (auto& [id, t] : transitions_) ids.push_back(id);
  for (auto id : ids) {
    auto it = transitions_.find(id);
    if (it == transitions_.end()) continue;
    Transition& t = it->second;
    DisplayObject* o = t.target.get();
    if (!o) {
      eraseTransition(it);
      continue;
    }
    if (now_ < t.start) continue;
    double* props[5] = {&o->xScale, &o->yScale, &o->x, &o->y, &o->alpha};
    // Start values are read on the first step after the delay, not at creation, so changes made
    // meanwhile are respected.
    if (!t.begun) {
      t.begun = true;
      for (int i = 0; i < 5; ++i)
        if (t.has[i]) t.from[i] = *props[i];
    }
    double duration = t.params.time;
    // Linear progress: from 10 to 50 over 200 ms, 50 ms in gives f = 0.25 and a value of 20. A
    // duration of 0 or less jumps to the end and avoids the division.
    double f = duration <= 0 ? 1.0 : std::min(1.0, (now_ - t.start) / duration);
    for (int i = 0; i < 5; ++i) {
      if (!t.has[i]) continue;
      // Lands exactly on the end value, never on an interpolated neighbour of it.
      *props[i] = f >= 1.0 ? t.to[i] : t.from[i] + (t.to[i] - t.from[i]) * f;
    }
    if (f >= 1.0) {
      // Taken out before the erase destroys it. The callback runs last, so it can start another
      // transition on the same object, first stepped on the next frame.
      auto done = std::move(t.params.onComplete);
      eraseTransition(it);
      if (done) done();
    }
  }
}

void Loop::frameTick() {
  fireTimers();
  stepTransitions();
  FrameEvent e{now_, frame_};
  std::vector<ListenerId> ids;
  for (auto& [id, fn] : frameListeners_) ids.push_back(id);
  for (auto id : ids) {
    auto it = frameListeners_.find(id);
    if (it == frameListeners_.end()) continue;
    if (it->second.owner.gone()) {
      removeEnterFrame(id);
      continue;
    }
    auto fn = it->second.fn;
    fn(e);
  }
  if (onFrame) onFrame(e);
}

void Loop::runUntil(double t) {
  if (skipMissedFrames) {
    // With frame_ at 10 and t worth 50.4 frames, target is 50 and frame_ jumps to 49, so frame 50
    // comes next. A lag of up to two frames is run in full. now_ is untouched, so timers in the
    // gap still get their own stops.
    auto target = static_cast<std::uint64_t>(std::floor(t / frameMs()));
    if (target > frame_ + 2) frame_ = target - 1;
  }
  while (true) {
    double nextFrame = frameTime(frame_ + 1);
    // The earliest timer due after now; those already due wait for the next tick.
    double nextTimer = std::numeric_limits<double>::infinity();
    bool pendingNow = false;
    for (auto& [id, tm] : timers_) {
      if (tm.due > now_)
        nextTimer = std::min(nextTimer, tm.due);
      else
        pendingNow = true;
    }
    double next = std::min(nextFrame, nextTimer);
    if (pendingNow) next = std::min(next, nextFrame);
    if (next > t) break;
    now_ = next;
    // A timer due exactly on a frame is left to frameTick(), which fires timers itself;
    // fireTimers() alone serves the stops between frames.
    if (next == nextFrame) {
      ++frame_;
      frameTick();
    } else {
      fireTimers();
    }
  }
  // Uses up the rest of the interval; a t earlier than now_ does not turn time back.
  if (t > now_) now_ = t;
}

// Infinity means nothing is waiting, and an overdue timer yields now_. Any stored transition asks
// for the next frame, even one still in its delay.
double Loop::nextWakeTime(bool wantFrame) const {
  double next = std::numeric_limits<double>::infinity();
  for (auto& [id, tm] : timers_)
    if (!tm.owner.gone()) next = std::min(next, tm.due);
  if (wantFrame || enterFrameListeners() > 0 || !transitions_.empty()) next = std::min(next, frameTime(frame_ + 1));
  return std::max(next, now_);
}

}  // namespace engine
