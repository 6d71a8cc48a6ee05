/*
 * Feeds touches, taps and keys into Input and checks which listeners hear them. Input works over a
 * Stage, whose objects carry the touch and tap listeners, and a Loop, whose clock decides whether
 * taps belong together. A listener's return value steers delivery: true ends the walk, false lets
 * the next candidate have the event. Touch ids link the phases of one touch, so a gesture keeps
 * one id from Began to Ended.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/display/stage.h"
#include "engine/loop/loop.h"
#include "engine/system/console.h"

using namespace engine;

namespace {
// Input is built on the stage and loop, so both must be declared before it; members are
// initialised in declaration order and destroyed in reverse.
struct InputRig {
  Console console;
  Stage stage{DeviceProfile{}, console};
  Loop loop;
  Input input{stage, loop};
  void tap(double x, double y) {
    input.touch(1, engine::TouchPhase::Began, x, y);
    loop.advance(50);
    input.touch(1, engine::TouchPhase::Ended, x, y);
  }
};
}  // namespace

TEST(Input, HitTestWalksFromTheTopmostDownUntilHandled) {
  InputRig r;
  std::vector<std::string> got;
  auto below = newRect(r.stage.root(), 100, 100, 100, 100);
  below->addTouchListener([&](TouchEvent& e) {
    got.push_back(std::string("below:") + engine::text(e.phase));
    return true;
  });
  auto above = newRect(r.stage.root(), 100, 100, 40, 40);
  bool aboveHandles = false;
  above->addTouchListener([&](TouchEvent& e) {
    got.push_back(std::string("above:") + engine::text(e.phase));
    return aboveHandles;
  });
  r.input.touch(1, engine::TouchPhase::Began, 100, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"above:began", "below:began"}));
  got.clear();
  // The listener captured aboveHandles by reference, so this changes its answer for the next event
  // without a new listener.
  aboveHandles = true;
  r.input.touch(1, engine::TouchPhase::Ended, 120, 120);  // the edge belongs to the object
  EXPECT_EQ(got, (std::vector<std::string>{"above:ended"}));
  got.clear();
  above->isVisible = false;
  r.input.touch(2, engine::TouchPhase::Began, 100, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"below:began"}));
}

TEST(Input, FocusSendsEveryLaterEventOfTheTouchToItsTaker) {
  InputRig r;
  std::vector<std::string> got;
  auto btn = newRect(r.stage.root(), 50, 50, 20, 20);
  btn->addTouchListener([&, h = Handle<DisplayObject>(btn)](TouchEvent& e) {
    got.push_back(std::string("btn:") + engine::text(e.phase));
    // Focus is tied to this touch id; the later events land at 300, 300, over other, yet go to the
    // button.
    if (e.phase == engine::TouchPhase::Began) r.input.setFocus(h, e.id);
    return true;
  });
  auto other = newRect(r.stage.root(), 300, 300, 100, 100);
  other->addTouchListener([&](TouchEvent& e) {
    got.push_back(std::string("other:") + engine::text(e.phase));
    return true;
  });
  r.input.touch(7, engine::TouchPhase::Began, 50, 50);
  r.input.touch(7, engine::TouchPhase::Moved, 300, 300);
  r.input.touch(7, engine::TouchPhase::Ended, 300, 300);
  EXPECT_EQ(got, (std::vector<std::string>{"btn:began", "btn:moved", "btn:ended"}));
  got.clear();
  r.input.touch(8, engine::TouchPhase::Began, 300, 300);  // focus ended with its touch
  EXPECT_EQ(got, (std::vector<std::string>{"other:began"}));
}

TEST(Input, RemovingTheTouchedObjectInsideItsHandlerIsSafe) {
  InputRig r;
  auto a = newRect(r.stage.root(), 50, 50, 20, 20);
  a->addTouchListener([&, h = Handle<DisplayObject>(a)](TouchEvent& e) {
    r.input.setFocus(h, e.id);
    // The object dies while its own event is being delivered, and the focus taken for it is left
    // on a dead handle; the Moved and Ended below must cope with that.
    h->removeSelf();
    return false;
  });
  r.input.touch(1, engine::TouchPhase::Began, 50, 50);
  r.input.touch(1, engine::TouchPhase::Moved, 55, 55);
  r.input.touch(1, engine::TouchPhase::Ended, 55, 55);
  EXPECT_FALSE(a.valid());
}

TEST(Input, TapsInQuickSuccessionCountUp) {
  InputRig r;
  std::vector<int> counts;
  auto tray = newRect(r.stage.root(), 160, 240, 320, 480);
  tray->addTapListener([&](TapEvent& e) {
    counts.push_back(e.numTaps);
    return true;
  });
  r.tap(100, 100);
  r.loop.advance(100);
  r.tap(102, 101);
  r.loop.advance(1000);
  r.tap(100, 100);
  // The second tap comes 100 ms after the first and about two units away, so it counts as 2; after
  // a 1000 ms pause the count starts again at 1.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
  // A touch that moved is no tap.
  r.input.touch(1, engine::TouchPhase::Began, 100, 100);
  r.input.touch(1, engine::TouchPhase::Moved, 100, 130);
  r.input.touch(1, engine::TouchPhase::Ended, 100, 130);
  EXPECT_EQ(counts.size(), 3u);
}

TEST(Input, ModalOverlayKeepsTouchesFromTheAppBelow) {
  InputRig r;
  int app = 0, dialog = 0;
  auto a = newRect(r.stage.root(), 160, 240, 320, 480);
  a->addTouchListener([&](TouchEvent&) {
    ++app;
    return true;
  });
  auto backdrop = newRect(r.stage.overlay(), 160, 240, 320, 480);
  backdrop->addTouchListener([&](TouchEvent&) {
    ++dialog;
    return true;
  });
  r.tap(10, 10);
  EXPECT_EQ(app, 0);
  // A tap is two events, Began and Ended, hence 2 for one tap.
  EXPECT_EQ(dialog, 2);
  backdrop->removeSelf();
  r.tap(10, 10);
  EXPECT_EQ(app, 2);
}

TEST(Input, KeysGoNewestFirstAndAnUnhandledBackLeaves) {
  InputRig r;
  int exits = 0;
  r.input.onUnhandledBack = [&] { ++exits; };
  std::vector<std::string> got;
  r.input.addKeyListener([&](const KeyEvent& e) {
    got.push_back("old:" + e.keyName);
    return false;
  });
  ListenerId newer = r.input.addKeyListener([&](const KeyEvent& e) {
    got.push_back("new:" + e.keyName + std::string(":") + e.phase);
    return e.keyName == "volumeUp";
  });
  EXPECT_TRUE(r.input.key("volumeUp", "down"));
  EXPECT_FALSE(r.input.key("back", "down"));
  // The newer listener consumes volumeUp, so the older one hears only back, which neither handles
  // and which therefore reaches onUnhandledBack.
  EXPECT_EQ(got, (std::vector<std::string>{"new:volumeUp:down", "new:back:down", "old:back"}));
  EXPECT_EQ(exits, 1);
  r.input.removeKeyListener(newer);
  r.input.addKeyListener([](const KeyEvent&) { return true; });
  EXPECT_TRUE(r.input.key("back", "down"));
  EXPECT_EQ(exits, 1);
}
