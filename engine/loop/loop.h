#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/handle.h"

namespace engine {

class DisplayObject;

using TimerId = std::uint64_t;
using TransitionId = std::uint64_t;
using ListenerId = std::uint64_t;

// A named application-wide event; `fields` holds whatever the sender put in.
struct AppEvent {
  std::string name;
  nlohmann::json fields = nlohmann::json::object();
};

struct FrameEvent {
  double time = 0;  // ms since the run started
  std::uint64_t frame = 0;
};

// What a transition animates; absent fields keep their value.
struct TransitionParams {
  std::optional<double> xScale, yScale, x, y, alpha;
  double time = 500;  // ms
  double delay = 0;   // ms
  std::function<void()> onComplete;
};

// The one event loop: timers, transitions, per-frame listeners and app-wide events, on an injected clock.
// Frames tick at 60 per second; a timer fires at its own due time, between frames when it falls there.
class Loop {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;  // at the default 60 frames per second

  // The frame rate of the build configuration, set once at start.
  void setFrameRate(int fps) {
    if (fps > 0) fps_ = fps;
  }
  double frameMs() const { return 1000.0 / fps_; }

  Loop() = default;
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  double now() const { return now_; }

  // Timers, per-frame listeners and application-wide listeners can be bound to a display object
  // (the owner): removing the owner drops everything bound to it at once, and an owner gone by
  // any other way keeps its bound work from running. A transition is bound to its target.

  // iterations: 1 for a one-shot; 0 or less repeats until cancelled.
  TimerId performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1,
                           Handle<DisplayObject> owner = {});
  void cancel(TimerId id);
  bool isPending(TimerId id) const;

  TransitionId transitionTo(Handle<DisplayObject> target, TransitionParams params);
  void cancelTransition(TransitionId id);
  void cancelTransitionsOf(const DisplayObject* target);
  std::size_t activeTransitions() const { return transitions_.size(); }

  ListenerId addEnterFrame(std::function<void(const FrameEvent&)> fn, Handle<DisplayObject> owner = {});
  void removeEnterFrame(ListenerId id);
  std::size_t enterFrameListeners() const;

  ListenerId addEventListener(const std::string& name, std::function<void(const AppEvent&)> fn,
                              Handle<DisplayObject> owner = {});
  void removeEventListener(ListenerId id);
  void dispatchEvent(const AppEvent& event);

  // Drops everything bound to the object (the runtime calls it when the stage removes one).
  void dropBoundTo(const DisplayObject& owner);

  // Drops every timer, transition and listener (the end of a run); `onFrame` stays.
  void clear();

  // Runs every tick up to and including time t (ms). Used by both clocks: the real host passes the
  // real time, tests and scripts a virtual one.
  void runUntil(double t);
  void advance(double ms) { runUntil(now_ + ms); }

  // The earliest time something is due; frames count only when per-frame work is pending or
  // `wantFrame` says the stage has changed. Lets the window host sleep until then.
  double nextWakeTime(bool wantFrame) const;

  // Called at the end of every frame tick (the host draws the stage there when it changed).
  std::function<void(const FrameEvent&)> onFrame;
  // Called after the timers due at one moment have fired (the hosts: a change they made, such as a
  // scene change, is drawn at once instead of at the next frame).
  std::function<void()> afterTimers;
  // The window host skips frames it slept through instead of replaying them.
  bool skipMissedFrames = false;
  std::uint64_t frameCount() const { return frame_; }

 private:
  // Whose work an entry is: nobody's, or a display object's that may be gone.
  struct Owner {
    Handle<DisplayObject> handle;
    const DisplayObject* object = nullptr;  // set when bound
    bool gone() const { return object && !handle.valid(); }
  };
  struct Timer {
    double due;
    double delay;
    int remaining;  // <= 0: forever
    std::uint64_t seq;
    std::function<void()> fn;
    Owner owner;
  };
  struct Transition {
    Handle<DisplayObject> target;
    const DisplayObject* object = nullptr;  // the target, to unbind it once gone
    TransitionParams params;
    double start;  // ms when the delay ends
    bool begun = false;
    double from[5] = {};
    double to[5] = {};
    bool has[5] = {};
  };
  struct Listener {
    std::string name;
    std::function<void(const AppEvent&)> fn;
    Owner owner;
  };
  struct FrameListener {
    std::function<void(const FrameEvent&)> fn;
    Owner owner;
  };

  Owner bind(std::uint64_t id, Handle<DisplayObject> owner);
  void unbind(std::uint64_t id, const Owner& owner);

  void eraseTransition(std::map<TransitionId, Transition>::iterator it);
  void fireTimers();
  void frameTick();
  // Whole milliseconds stay exact: frame 3 at 60 per second is 50, not 50.00000000000001.
  double frameTime(std::uint64_t frame) const { return static_cast<double>(frame) * 1000.0 / fps_; }
  void stepTransitions();

  double now_ = 0;
  double fps_ = 60;
  std::uint64_t frame_ = 0;
  std::uint64_t nextId_ = 1;
  std::uint64_t seq_ = 0;
  std::map<TimerId, Timer> timers_;
  std::map<TransitionId, Transition> transitions_;
  std::map<ListenerId, FrameListener> frameListeners_;
  std::map<ListenerId, Listener> eventListeners_;
  // The ids of what is bound to each owner.
  std::unordered_map<const DisplayObject*, std::vector<std::uint64_t>> bound_;
};

}  // namespace engine
