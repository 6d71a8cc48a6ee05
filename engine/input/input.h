#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/phase.h"
#include "engine/display/handle.h"
#include "engine/display/object.h"

namespace engine {

class Stage;
class Loop;

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;           // content units
  double xStart = 0, yStart = 0;  // where the touch began
  int id = 0;
  double time = 0;
  Handle<DisplayObject> target;  // the object the event is being handed to
};

struct TapEvent {
  int numTaps = 1;
  double x = 0, y = 0;
  Handle<DisplayObject> target;
};

struct KeyEvent {
  std::string keyName;  // "back", "escape", "volumeUp", "volumeDown", ...
  std::string phase;    // "down", "up"
};

// Touch dispatch (hit test from the topmost object down, touch focus, tap counts) and key listeners.
class Input {
 public:
  static constexpr double kTapInterval = 350;  // ms between taps that count together
  static constexpr double kTapSlop = 10;       // content units a tap may move

  Input(Stage& stage, Loop& loop);

  // A touch at content coordinates.
  void touch(int id, TouchPhase phase, double x, double y);
  // Every later event of the touch goes to `target` alone; an empty handle gives the focus back.
  void setFocus(const Handle<DisplayObject>& target, int touchId);
  Handle<DisplayObject> focusOf(int touchId) const;

  // Key listeners are asked newest first until one answers true.
  ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn);
  void removeKeyListener(ListenerId id);
  std::size_t keyListeners() const { return keyListeners_.size(); }
  // Returns whether a listener handled it. An unhandled "back" going down asks to leave the app.
  bool key(const std::string& keyName, const std::string& phase);
  std::function<void()> onUnhandledBack;

  // Forgets every touch under way, focus and key listener (the end of a run).
  void clear();

  // Objects under a point, front to back, that could take a touch.
  std::vector<Handle<DisplayObject>> hitTest(double x, double y) const;

 private:
  struct Active {
    double xStart, yStart;
    double startTime;
    bool moved = false;  // beyond the tap slop
    std::vector<Handle<DisplayObject>> began;  // who got "began" (for cancel)
  };
  Stage& stage_;
  Loop& loop_;
  std::map<int, Active> active_;
  std::map<int, Handle<DisplayObject>> focus_;
  std::vector<std::pair<ListenerId, std::function<bool(const KeyEvent&)>>> keyListeners_;
  ListenerId nextId_ = 1;
  // Tap counting.
  double lastTapTime_ = -1e9;
  double lastTapX_ = 0, lastTapY_ = 0;
  int tapCount_ = 0;
};

}  // namespace engine
