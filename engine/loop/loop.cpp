#include "engine/loop/loop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/display/object.h"

namespace engine {

TimerId Loop::performWithDelay(double delayMs, std::function<void()> fn, int iterations, Handle<DisplayObject> owner) {
  TimerId id = nextId_++;
  delayMs = std::max(0.0, delayMs);
  bool bound = owner.valid();
  timers_[id] = Timer{now_ + delayMs, delayMs, iterations, seq_++, std::move(fn), std::move(owner), bound};
  return id;
}

void Loop::cancel(TimerId id) { timers_.erase(id); }

TransitionId Loop::transitionTo(Handle<DisplayObject> target, TransitionParams params) {
  TransitionId id = nextId_++;
  Transition t;
  t.target = std::move(target);
  t.start = now_ + std::max(0.0, params.delay);
  const std::optional<double>* fields[5] = {&params.xScale, &params.yScale, &params.x, &params.y, &params.alpha};
  for (int i = 0; i < 5; ++i) {
    t.has[i] = fields[i]->has_value();
    if (t.has[i]) t.to[i] = **fields[i];
  }
  t.params = std::move(params);
  transitions_[id] = std::move(t);
  return id;
}

void Loop::cancelTransition(TransitionId id) { transitions_.erase(id); }

void Loop::cancelTransitionsOf(const DisplayObject* target) {
  std::erase_if(transitions_, [&](auto& kv) { return kv.second.target.same(target); });
}

ListenerId Loop::addEnterFrame(std::function<void(const FrameEvent&)> fn) {
  ListenerId id = nextId_++;
  frameListeners_[id] = std::move(fn);
  return id;
}

void Loop::removeEnterFrame(ListenerId id) { frameListeners_.erase(id); }

ListenerId Loop::addEventListener(const std::string& name, std::function<void(const AppEvent&)> fn) {
  ListenerId id = nextId_++;
  eventListeners_[id] = Listener{name, std::move(fn)};
  return id;
}

void Loop::removeEventListener(ListenerId id) { eventListeners_.erase(id); }

void Loop::dispatchEvent(const AppEvent& event) {
  std::vector<ListenerId> ids;
  for (auto& [id, l] : eventListeners_)
    if (l.name == event.name) ids.push_back(id);
  for (auto id : ids) {
    auto it = eventListeners_.find(id);
    if (it == eventListeners_.end()) continue;  // removed by an earlier listener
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
    if (t.bound && !t.owner.valid()) {
      timers_.erase(it);
      continue;
    }
    auto fn = t.fn;
    if (t.remaining == 1) {
      timers_.erase(it);
    } else {
      if (t.remaining > 1) --t.remaining;
      t.due += std::max(t.delay, 1.0);
      t.seq = seq_++;
    }
    fn();
  }
  if (afterTimers && !due.empty()) afterTimers();
}

void Loop::stepTransitions() {
  std::vector<TransitionId> ids;
  for (auto& [id, t] : transitions_) ids.push_back(id);
  for (auto id : ids) {
    auto it = transitions_.find(id);
    if (it == transitions_.end()) continue;
    Transition& t = it->second;
    DisplayObject* o = t.target.get();
    if (!o) {
      transitions_.erase(it);
      continue;
    }
    if (now_ < t.start) continue;
    double* props[5] = {&o->xScale, &o->yScale, &o->x, &o->y, &o->alpha};
    if (!t.begun) {
      t.begun = true;
      for (int i = 0; i < 5; ++i)
        if (t.has[i]) t.from[i] = *props[i];
    }
    double duration = t.params.time;
    double f = duration <= 0 ? 1.0 : std::min(1.0, (now_ - t.start) / duration);
    for (int i = 0; i < 5; ++i) {
      if (!t.has[i]) continue;
      // Lands exactly on the end value, never on an interpolated neighbour of it.
      *props[i] = f >= 1.0 ? t.to[i] : t.from[i] + (t.to[i] - t.from[i]) * f;
    }
    if (f >= 1.0) {
      auto done = std::move(t.params.onComplete);
      transitions_.erase(it);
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
    auto fn = it->second;
    fn(e);
  }
  if (onFrame) onFrame(e);
}

void Loop::runUntil(double t) {
  if (skipMissedFrames) {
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
    if (next == nextFrame) {
      ++frame_;
      frameTick();
    } else {
      fireTimers();
    }
  }
  if (t > now_) now_ = t;
}

double Loop::nextWakeTime(bool wantFrame) const {
  double next = std::numeric_limits<double>::infinity();
  for (auto& [id, tm] : timers_) next = std::min(next, tm.due);
  if (wantFrame || !frameListeners_.empty() || !transitions_.empty()) next = std::min(next, frameTime(frame_ + 1));
  return std::max(next, now_);
}

}  // namespace engine
