/*
 * Steps a Loop by hand with advance and runUntil and checks when timers, transitions, frame
 * listeners and app events run. Time is simulated, so the expected times can be exact and the
 * tests do not wait for them. Work can be bound to a display object through a handle, and then
 * stops when the object goes. A Runtime passes removals on to its loop at once, while a bare Loop
 * has to notice the dead handle itself.
 */
#include "engine/loop/loop.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/display/stage.h"
#include "engine/runtime.h"
#include "engine/system/console.h"
#include "tests/support/temp_dir.h"

using namespace engine;

TEST(Loop, DueTimersFireInDueOrderAtTheirOwnTime) {
  Loop loop;
  std::vector<std::pair<std::string, double>> fired;
  loop.performWithDelay(30, [&] { fired.push_back({"c", loop.now()}); });
  loop.performWithDelay(1, [&] { fired.push_back({"a", loop.now()}); });
  loop.performWithDelay(15, [&] { fired.push_back({"b", loop.now()}); });
  loop.performWithDelay(15, [&] { fired.push_back({"b2", loop.now()}); });  // same time: creation order
  // One long advance still runs each timer with now() at its own due time, as the recorded times
  // 1, 15, 15 and 30 show.
  loop.advance(100);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[0], (std::pair<std::string, double>{"a", 1}));
  EXPECT_EQ(fired[1], (std::pair<std::string, double>{"b", 15}));
  EXPECT_EQ(fired[2], (std::pair<std::string, double>{"b2", 15}));
  EXPECT_EQ(fired[3], (std::pair<std::string, double>{"c", 30}));
}

TEST(Loop, TimerAddedDuringATickWaitsForTheNextTick) {
  Loop loop;
  std::vector<std::string> order;
  loop.performWithDelay(10, [&] {
    order.push_back("outer");
    // Even a delay of 0 waits: added while the tick at 10 is running, it runs a frame later, after
    // the sibling.
    loop.performWithDelay(0, [&] { order.push_back("inner"); });
  });
  loop.performWithDelay(10, [&] { order.push_back("sibling"); });
  loop.runUntil(10);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "sibling"}));
  loop.runUntil(10 + Loop::kFrameMs);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "sibling", "inner"}));
}

TEST(Loop, CancelledTimerNeverFiresEvenWhenDue) {
  Loop loop;
  int fired = 0;
  TimerId late = loop.performWithDelay(20, [&] { ++fired; });
  // Cancelled by a timer of the same tick that runs first.
  loop.performWithDelay(20, [&] { ++fired; });
  TimerId a = loop.performWithDelay(5, [&] { loop.cancel(late); });
  (void)a;
  TimerId b = loop.performWithDelay(7, [&] { ++fired; });
  loop.cancel(b);
  loop.advance(50);
  // Only the plain 20 ms timer counts: late is cancelled at 5 ms and b before the clock moves at
  // all.
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(loop.isPending(late));
}

TEST(Loop, RepeatingTimerRunsItsIterations) {
  Loop loop;
  std::vector<double> at;
  loop.performWithDelay(100, [&] { at.push_back(loop.now()); }, 3);
  // An iteration count of 0 repeats until cancelled. Its times are stored negated to tell the two
  // timers apart: 250 and 500 fit into 600 ms, then the cancel ends it.
  TimerId forever = loop.performWithDelay(250, [&] { at.push_back(-loop.now()); }, 0);
  loop.advance(600);
  loop.cancel(forever);
  loop.advance(1000);
  EXPECT_EQ(at, (std::vector<double>{100, 200, -250, 300, -500}));
}

TEST(Loop, TransitionLandsExactlyOnItsEndValueAndCallsBack) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto rect = newRect(stage.root(), 0, 0, 10, 10);
  Loop loop;
  int done = 0;
  double midScale = 0;
  loop.transitionTo(rect, {.xScale = 0.9, .yScale = 0.9, .time = 100, .delay = 0, .onComplete = [&] { ++done; }});
  // This one waits until 100, when the first has finished, and then runs from 100 to 300 back to
  // 1.
  loop.transitionTo(rect, {.xScale = 1, .yScale = 1, .time = 200, .delay = 100});
  loop.runUntil(50);
  midScale = rect->xScale;
  loop.runUntil(100);
  EXPECT_GT(midScale, 0.9);
  EXPECT_LT(midScale, 1.0);
  // Compared exactly: the last step has to leave the end value itself, not a rounded result of
  // interpolation.
  EXPECT_EQ(rect->xScale, 0.9);
  EXPECT_EQ(done, 1);
  loop.runUntil(1000);
  EXPECT_EQ(rect->xScale, 1.0);
  EXPECT_EQ(rect->yScale, 1.0);
  EXPECT_EQ(loop.activeTransitions(), 0u);
}

TEST(Loop, TimersAndTransitionsBoundToARemovedObjectStop) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto rect = newRect(stage.root(), 0, 0, 10, 10);
  Loop loop;
  int fired = 0;
  loop.performWithDelay(10, [&] { ++fired; }, 1, rect);
  loop.transitionTo(rect, {.alpha = 0, .time = 100});
  // No Runtime links this stage to the loop, so stopping rests on the loop finding the handle
  // dead.
  rect->removeSelf();
  loop.advance(200);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(loop.activeTransitions(), 0u);
  EXPECT_FALSE(rect.valid());
}

TEST(Loop, RemovingAnObjectDropsEverythingBoundToItAtOnce) {
  testsupport::TempDir dir;
  RuntimeConfig cfg;
  cfg.documentsDir = dir / "documents";
  cfg.dataDir = dir / "data";
  cfg.temporaryDir = dir / "tmp";
  Runtime rt(cfg);
  Loop& loop = rt.loop;
  auto group = newGroup(rt.stage.root());
  auto child = newRect(*group, 0, 0, 10, 10);
  auto other = newRect(rt.stage.root(), 0, 0, 10, 10);
  auto captured = std::make_shared<int>(0);  // held by every callback bound below
  int ran = 0;
  TimerId timer = loop.performWithDelay(10, [captured, &ran] { ++ran; }, 1, group);
  loop.addEnterFrame([captured, &ran](const FrameEvent&) { ++ran; }, child);
  loop.addEventListener("ping", [captured, &ran](const AppEvent&) { ++ran; }, group);
  loop.transitionTo(child, {.alpha = 0, .time = 100});
  int others = 0;
  loop.addEnterFrame([&others](const FrameEvent&) { ++others; }, other);
  EXPECT_TRUE(loop.isPending(timer));
  EXPECT_EQ(loop.enterFrameListeners(), 2u);

  group->removeSelf();  // the child goes with it
  // The shared_ptr count shows that the callbacks themselves were destroyed: one reference is
  // left, the test's own. Merely skipping them would keep the count higher.
  EXPECT_EQ(captured.use_count(), 1);  // nothing bound is kept
  EXPECT_FALSE(loop.isPending(timer));
  EXPECT_EQ(loop.enterFrameListeners(), 1u);
  EXPECT_EQ(loop.activeTransitions(), 0u);
  loop.dispatchEvent({"ping"});
  rt.advance(200);
  EXPECT_EQ(ran, 0);
  // 200 ms at 60 frames a second is 12 frames.
  EXPECT_EQ(others, 12);  // what is bound to another object runs on
}

TEST(Loop, WorkBoundToAnObjectGoneUnseenNeitherRunsNorCounts) {
  // No runtime tells this loop of removals, and the group is never on a stage.
  Loop loop;
  int ran = 0;
  TimerId timer;
  {
    auto made = std::make_shared<Group>();
    // The handle does not keep the group alive; made is its only owner, so the group dies at the
    // closing brace.
    Handle<DisplayObject> group(made);
    timer = loop.performWithDelay(10, [&] { ++ran; }, 0, group);
    loop.addEnterFrame([&](const FrameEvent&) { ++ran; }, group);
    loop.addEventListener("ping", [&](const AppEvent&) { ++ran; }, group);
    EXPECT_TRUE(loop.isPending(timer));
  }
  EXPECT_FALSE(loop.isPending(timer));
  EXPECT_EQ(loop.enterFrameListeners(), 0u);
  EXPECT_TRUE(std::isinf(loop.nextWakeTime(false)));
  loop.dispatchEvent({"ping"});
  loop.advance(100);
  EXPECT_EQ(ran, 0);
}

TEST(Loop, FramesAndAppEvents) {
  Loop loop;
  int frames = 0;
  ListenerId f = loop.addEnterFrame([&](const FrameEvent&) { ++frames; });
  loop.advance(1000);
  EXPECT_EQ(frames, 60);
  loop.removeEnterFrame(f);
  loop.advance(1000);
  EXPECT_EQ(frames, 60);

  std::vector<std::string> got;
  ListenerId a = loop.addEventListener("applicationSuspend", [&](const AppEvent& e) { got.push_back("a:" + e.name); });
  ListenerId b = 0;
  // The listener reads b through a reference when it runs, after the id has been assigned, and
  // removes itself while its own event is being delivered.
  b = loop.addEventListener("applicationSuspend", [&](const AppEvent&) {
    got.push_back("b");
    loop.removeEventListener(b);
  });
  loop.addEventListener("other", [&](const AppEvent&) { got.push_back("other"); });
  loop.dispatchEvent({"applicationSuspend"});
  loop.dispatchEvent({"applicationSuspend"});
  loop.removeEventListener(a);
  loop.dispatchEvent({"applicationSuspend"});
  EXPECT_EQ(got, (std::vector<std::string>{"a:applicationSuspend", "b", "a:applicationSuspend"}));
}

TEST(Loop, NextWakeTimeSleepsWhenNothingIsDue) {
  Loop loop;
  EXPECT_TRUE(std::isinf(loop.nextWakeTime(false)));
  loop.performWithDelay(500, [] {});
  EXPECT_EQ(loop.nextWakeTime(false), 500);
  // With true the next frame, due long before the timer at 500, sets the wake time.
  EXPECT_NEAR(loop.nextWakeTime(true), Loop::kFrameMs, 1e-9);
}
