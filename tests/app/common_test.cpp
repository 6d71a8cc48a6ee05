// Screen metrics: `common` (edges, rounding, platform flags, the Android key and system-bar
// routines) and `easy.globals` (the same metrics rounded, as plain values).
#include <gtest/gtest.h>

#include <cmath>

#include "app/common.h"
#include "app/context.h"
#include "app/easy/globals.h"
#include "tests/support/run_fixture.h"
#include "engine/runtime.h"

namespace {

using app::Common;

// Each call of on() starts another bare run, so tables, contexts and listeners taken from an
// earlier run must be fetched again.
class CommonTest : public testsupport::RunFixture {
 protected:
  // A bare run on a device of this many pixels (no insets), optionally on another platform.
  app::AppContext& on(int pw, int ph, std::string platform = "Android", std::string version = "11") {
    testsupport::RunOptions o;
    o.adjustDevice = [=](engine::DeviceProfile& d) {
      d.pixelWidth = pw;
      d.pixelHeight = ph;
      // Without insets the whole pixel size counts as visible, so the expected edges follow from
      // width and height alone.
      d.insetTop = d.statusBarHeight = 0;
      d.platformName = platform;
      d.platformVersion = version;
    };
    return bare(o);
  }
  std::size_t requestsOf(const std::string& kind) {
    std::size_t n = 0;
    for (auto& r : rt().platform.requests()) n += r.kind == kind;
    return n;
  }
};

struct AreaCase {
  int pw, ph;
  double fullw, fullh, left, top, right, bottom;
};

TEST_F(CommonTest, EdgesOfTheVisibleArea) {
  // 320 x 601 leaves 121 units over, 60.5 on each side: the top -60.5 rounds up to -60 and the
  // bottom 540.5 to 541. 360 x 480 leaves 40 in width, so left is -20 and right 340.
  const AreaCase cases[] = {
      {640, 960, 320, 480, 0, 0, 320, 480},    // the content area exactly
      {320, 601, 320, 601, 0, -60, 320, 541},  // exact halves round up; fullh stays unrounded
      {360, 480, 360, 480, -20, 0, 340, 480},  // wider
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
    auto common = app::common::load(on(c.pw, c.ph));
    EXPECT_EQ(common->w, 320);
    EXPECT_EQ(common->h, 480);
    EXPECT_EQ(common->centerX, 160);
    EXPECT_EQ(common->centerY, 240);
    EXPECT_EQ(common->fullw, c.fullw);
    EXPECT_EQ(common->fullh, c.fullh);
    EXPECT_EQ(common->unusedWidth, c.fullw - 320);
    EXPECT_EQ(common->unusedHeight, c.fullh - 480);
    EXPECT_EQ(common->left, c.left);
    EXPECT_EQ(common->top, c.top);
    EXPECT_EQ(common->right, c.right);
    EXPECT_EQ(common->bottom, c.bottom);
  }
}

TEST_F(CommonTest, OnlyTheEdgesAreRounded) {
  // The scale is 1080 / 320 = 3.375, which leaves 88.88... units of unused height. Half of it,
  // 44.44..., rounds to the edges -44 and 524, while fullh and unusedHeight keep their fractions.
  auto common = app::common::load(on(1080, 1920));  // 320 x 568.88...
  EXPECT_DOUBLE_EQ(common->fullh, 1920 / 3.375);
  EXPECT_DOUBLE_EQ(common->unusedHeight, 1920 / 3.375 - 480);
  EXPECT_EQ(common->top, -44);
  EXPECT_EQ(common->bottom, 524);
}

TEST_F(CommonTest, Round) {
  struct Case {
    double n;
    std::optional<int> places;
    double expected;
  };
  // Halves go up towards plus infinity, not away from zero: -2.5 gives -2, and -7.25 to one place
  // goes by way of -72.5 to -72, so -7.2.
  const Case cases[] = {{2.5, {}, 3}, {-2.5, {}, -2}, {-0.5, {}, 0}, {1.25, 1, 1.3}, {2.4, {}, 2}, {-7.25, 1, -7.2}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Common::round(c.n, c.places), c.expected) << c.n;
}

TEST_F(CommonTest, ComputedOncePublishedUnderItsName) {
  auto& ctx = on(360, 480);
  EXPECT_EQ(ctx.common, nullptr);
  auto first = app::common::load(ctx);
  EXPECT_EQ(ctx.common, first);
  EXPECT_EQ(app::common::load(ctx), first);  // the same table, not measured again
}

TEST_F(CommonTest, PlatformFlags) {
  struct Case {
    const char* device;
    const char* platform;  // empty: the profile's own
    bool sim, ios, android, osx, win;
  };
  // The simulator flag is set together with the flag of the desktop it runs on. The last case
  // keeps the phone and changes the platform name alone, which is enough to switch iOS on and
  // Android off.
  const Case cases[] = {
      {"phone", "", false, false, true, false, false},
      {"sim-mac", "", true, false, false, true, false},
      {"sim-win", "", true, false, false, false, true},
      {"phone", "iPhone OS", false, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.platform);
    testsupport::RunOptions o;
    o.device = c.device;
    std::string platform = c.platform;
    if (!platform.empty()) o.adjustDevice = [platform](engine::DeviceProfile& d) { d.platformName = platform; };
    auto common = app::common::load(bare(o));
    EXPECT_EQ(common->onSimulator, c.sim);
    EXPECT_EQ(common->oniOS, c.ios);
    EXPECT_EQ(common->onAndroid, c.android);
    EXPECT_EQ(common->onOSX, c.osx);
    EXPECT_EQ(common->onWin, c.win);
  }
}

TEST_F(CommonTest, CaptureBackButtonOnAndroid) {
  auto common = app::common::load(on(640, 960));
  int no = 0, yes = 0;
  common->captureBackButton([&] { ++no; }, [&] { ++yes; });
  EXPECT_EQ(rt().input.keyListeners(), 1u);

  // The volume keys are left to the system; everything else is handled, "back" going up included.
  EXPECT_FALSE(rt().input.key("volumeUp", "down"));
  EXPECT_FALSE(rt().input.key("volumeDown", "up"));
  // Letting go of "back" is handled too but opens no alert, so one press asks one question.
  EXPECT_TRUE(rt().input.key("back", "up"));
  EXPECT_TRUE(rt().input.key("a", "down"));
  EXPECT_EQ(rt().alerts.openCount(), 0u);

  EXPECT_TRUE(rt().input.key("back", "down"));
  ASSERT_EQ(rt().alerts.openCount(), 1u);
  auto alert = rt().alerts.open().front();
  EXPECT_EQ(alert.title, "EXIT");
  EXPECT_EQ(alert.message, "ARE YOU SURE?");
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"NO", "YES"}));
  // Answers are numbered from 1 in button order: 1 is "NO", 2 is "YES".
  answerAlert(1);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(rt().alerts.openCount(), 0u);
  EXPECT_FALSE(rt().platform.exitRequested());

  rt().input.key("back", "down");
  answerAlert(2);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 1);
  // "YES" runs the given action and also asks the platform to exit; "NO" runs only its own.
  EXPECT_TRUE(rt().platform.exitRequested());

  // Each call adds one more listener; without actions "NO" only closes the alert.
  common->captureBackButton();
  EXPECT_EQ(rt().input.keyListeners(), 2u);
  rt().input.key("back", "down");
  ASSERT_EQ(rt().alerts.openCount(), 1u);  // the newest listener handled it
  answerAlert(1);
  EXPECT_EQ(rt().alerts.openCount(), 0u);
  // The older listener did not get the key, so its "NO" action has not run again.
  EXPECT_EQ(no, 1);
}

TEST_F(CommonTest, CaptureVolumeButtonsOnAndroid) {
  auto common = app::common::load(on(640, 960));
  int up = 0, down = 0;
  // The first argument says whether the volume keys are consumed; left open, it counts as yes.
  common->captureVolumeButtons(std::nullopt, [&] { ++up; }, [&] { ++down; });
  EXPECT_TRUE(key("volumeUp"));  // consumed when the flag is not given
  // key() sends "down" and "up", and the action runs for both.
  EXPECT_EQ(up, 2);              // "down" and "up" alike
  EXPECT_EQ(down, 0);
  EXPECT_TRUE(key("volumeDown"));
  EXPECT_EQ(down, 2);
  EXPECT_TRUE(key("back"));  // every other key is handled

  // A new run drops the listeners of the first one; otherwise the old listener, which consumes the
  // volume keys, would still be there.
  auto& ctx = on(640, 960);
  common = app::common::load(ctx);
  up = 0;
  common->captureVolumeButtons(false, [&] { ++up; });
  EXPECT_FALSE(key("volumeUp"));  // the system changes the volume
  // The action runs even when the key is passed on to the system.
  EXPECT_EQ(up, 2);
  EXPECT_FALSE(key("volumeDown"));  // no action given: still the flag's answer
  EXPECT_TRUE(key("escape"));
}

TEST_F(CommonTest, UIVisibilityByVersion) {
  struct Case {
    const char* version;
    const char* asked;  // empty: not given
    const char* set;
  };
  // From 4.4 on the asked mode is set, or "immersiveSticky" if none is given; below that it is
  // "lowProfile" whatever was asked. "4.10" counts as older, as the number 4.1 would, while "10"
  // counts as newer. A version that holds no number is treated as new enough.
  const Case cases[] = {
      {"4.4.2", "", "immersiveSticky"}, {"4.4.2", "immersive", "immersive"}, {"4.1.2", "immersive", "lowProfile"},
      {"10", "", "immersiveSticky"},    {"13", "immersive", "immersive"},    {"4.10", "", "lowProfile"},
      {"abc", "immersive", "immersive"}, {"", "", "immersiveSticky"},       {"R", "", "immersiveSticky"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    auto common = app::common::load(on(640, 960, "Android", c.version));
    std::size_t lines = console().size();
    // Tests the first character: an empty string means calling without an argument, so that the
    // routine's own default is used.
    if (*c.asked)
      common->easyAndroidUIVisibility(std::string(c.asked));
    else
      common->easyAndroidUIVisibility();
    EXPECT_EQ(rt().platform.androidSystemUiVisibility(), c.set);
    ASSERT_EQ(requestsOf("systemUI"), 1u);
    EXPECT_EQ(rt().platform.requests().back().style, c.set);
    EXPECT_EQ(console().size(), lines + 1);  // the platform's own line and nothing else
  }
}

TEST_F(CommonTest, AndroidRoutinesDoNothingElsewhere) {
  for (const char* platform : {"Mac OS X", "Win", "iPhone OS"}) {
    SCOPED_TRACE(platform);
    auto common = app::common::load(on(640, 960, platform));
    int calls = 0;
    common->captureBackButton([&] { ++calls; }, [&] { ++calls; });
    common->captureVolumeButtons(true, [&] { ++calls; }, [&] { ++calls; });
    common->easyAndroidUIVisibility("immersive");
    EXPECT_EQ(rt().input.keyListeners(), 0u);
    EXPECT_TRUE(rt().platform.requests().empty());
    // Unhandled although `true` was passed: off Android no listener is added, so the key goes to
    // the system.
    EXPECT_FALSE(rt().input.key("volumeUp", "down"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rt().alerts.openCount(), 0u);
  }
}

TEST_F(CommonTest, EasyGlobalsRoundsEverySizeAndEdge) {
  auto& ctx = on(1080, 1920);  // 320 x 568.88...: unused height 88.88...
  EXPECT_EQ(app::easy::globals::published(ctx), nullptr);
  app::easy::globals::load(ctx);
  auto g = app::easy::globals::published(ctx);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->w, 320);
  EXPECT_EQ(g->h, 480);
  EXPECT_EQ(g->fullw, 320);
  // Here the full height is rounded as well, 568.88... to 569, where `common` keeps the fraction.
  EXPECT_EQ(g->fullh, 569);
  EXPECT_DOUBLE_EQ(g->unusedHeight, 1920 / 3.375 - 480);  // from the unrounded sizes, kept unrounded
  EXPECT_EQ(g->unusedWidth, 0);
  EXPECT_EQ(g->centerX, 160);
  EXPECT_EQ(g->centerY, 240);
  EXPECT_EQ(g->top, -44);
  EXPECT_EQ(g->bottom, 524);
  EXPECT_EQ(g->left, 0);
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign bit is looked at separately.
  EXPECT_FALSE(std::signbit(g->left));  // a plain zero
  EXPECT_EQ(g->right, 320);
  EXPECT_EQ(ctx.common, nullptr);  // publishes nothing of `common`
}

TEST_F(CommonTest, EasyGlobalsHalvesAndZeros) {
  auto& ctx = on(320, 601);
  app::easy::globals::load(ctx);
  auto g = app::easy::globals::published(ctx);
  EXPECT_EQ(g->top, -60);
  EXPECT_EQ(g->bottom, 541);
  EXPECT_EQ(g->fullh, 601);
  EXPECT_FALSE(std::signbit(g->left));

  using app::easy::globals::roundHalfUp;
  // Values from -0.5 up to just under 0.5 round to zero, and the negative ones must not leave a
  // minus sign on it.
  for (double n : {-0.0, -0.4, -0.5, 0.0, 0.49}) {
    EXPECT_EQ(roundHalfUp(n), 0) << n;
    EXPECT_FALSE(std::signbit(roundHalfUp(n))) << n;
  }
  EXPECT_EQ(roundHalfUp(2.5), 3);
  EXPECT_EQ(roundHalfUp(-2.5), -2);
  // Below the half the value goes down: -2.6 gives -3, where -2.5 still gives -2.
  EXPECT_EQ(roundHalfUp(-2.6), -3);
}

TEST_F(CommonTest, NothingInTheAppLoadsEasyGlobals) {
  // Launches the whole app and gives it four seconds, so that loading during start-up would have
  // published the table by then.
  auto& ctx = launch();
  advance(4000);
  EXPECT_EQ(app::easy::globals::published(ctx), nullptr);
}

}  // namespace
