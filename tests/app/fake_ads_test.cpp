/*
 * Drives the simulated ad panels as a user would, with taps and a clock the tests move by hand,
 * and reads the result back from the display tree. A test starts either a bare run, taking the
 * Fake module from its context, or the whole app, then shows a panel, finds it by a name such as
 * "fake.banner" and compares its text lines and bounds. Closing a panel takes time: the double tap
 * starts it, and the panel goes and its callback runs once the clock has moved on.
 */
#include "app/easy/ads/fake.h"

#include "app/easy/ads/appodealAds.h"
#include "tests/support/run_fixture.h"
#include "build_settings.h"

namespace {

using app::easy::ads::Fake;

class FakeAdsTest : public testsupport::RunFixture {
 protected:
  // The run must be started before the context can be asked for the module. Loops call this again
  // in each round, so each case has its own set-up.
  std::shared_ptr<Fake> fake(const std::string& device = "sim-mac") {
    bare({.device = device});
    return ctx().module<Fake>();
  }
  // The texts a panel shows, top to bottom.
  static std::vector<std::string> texts(const engine::Handle<engine::Group>& group) {
    std::vector<const engine::Text*> list;
    for (auto& child : group->children())
      if (auto* t = dynamic_cast<const engine::Text*>(child.get())) list.push_back(t);
    // The order of the children need not be the order on screen. Since y grows downwards, the
    // smallest yMin is the top line.
    std::sort(list.begin(), list.end(),
              [](auto* a, auto* b) { return a->contentBounds().yMin < b->contentBounds().yMin; });
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->text());
    return out;
  }
  // A touch target under everything, counting what reaches it.
  int* floor() {
    // The listener and counters_ share ownership of the count, so the raw pointer given to the
    // test stays valid as long as the fixture, even if the rectangle goes earlier.
    auto counter = std::make_shared<int>(0);
    const auto& m = rt().metrics();
    auto rect = engine::newRect(rt().stage.scenes(), m.centerX(), m.centerY(), m.actualContentWidth,
                                m.actualContentHeight);
    rect->addTouchListener([counter](engine::TouchEvent& e) {
      // A touch has further phases after Began; counting this one alone makes one tap one count.
      if (e.phase == engine::TouchPhase::Began) ++*counter;
      return true;
    });
    counters_.push_back(counter);
    return counter.get();
  }
  std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(FakeAdsTest, TheAppShowsTheSimulatedBannerAtTheBottomAtOnce) {
  for (const char* device : {"sim-mac", "sim-win"}) {
    SCOPED_TRACE(device);
    launch({.device = device, .beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); }});
    auto banner = named("fake.banner");
    ASSERT_TRUE(banner);
    const auto& m = rt().metrics();
    auto b = banner->contentBounds();
    EXPECT_DOUBLE_EQ(b.yMax, m.screenOriginY + m.actualContentHeight);
    EXPECT_DOUBLE_EQ(b.height(), 72);
    EXPECT_DOUBLE_EQ(b.width(), m.actualContentWidth);
    EXPECT_EQ(texts(banner),
              (std::vector<std::string>{"FAKE appodeal BANNER ", std::string("id: ") + build_settings::appodealAndroidKey}));
    EXPECT_TRUE(rt().ads.requests().empty());  // the network is never started on the simulator

    // The home screen's bottom 72 units take no touches while the banner shows.
    int* reached = floor();
    // Both probes lie one unit inside an edge, so with a height of 72 they are 70 units apart and
    // cover both ends of the strip.
    tap(m.centerX(), b.yMax - 1);
    tap(m.centerX(), b.yMin + 1);
    EXPECT_EQ(*reached, 0);
    advance(400);
    // Two units above the top edge the same rectangle does get the touch, which shows that the
    // zero above came from the banner and not from a listener that hears nothing.
    tap(m.centerX(), b.yMin - 2);
    EXPECT_EQ(*reached, 1);
  }
}

TEST_F(FakeAdsTest, BannerLines) {
  struct Case {
    const char* what;
    std::optional<std::string> id, placement, position;
    std::vector<std::string> lines;
  };
  // The last case gives a placement but no id and expects the title alone: the placement line
  // appears only along with an id line.
  const std::vector<Case> cases = {
      {"id only", "abc", std::nullopt, "top", {"FAKE appodeal BANNER ", "id: abc"}},
      {"id and placement", "abc", "home", "bottom", {"FAKE appodeal BANNER ", "id: abc", "placement: home"}},
      {"placement without id", std::nullopt, "home", std::nullopt, {"FAKE appodeal BANNER "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto ads = fake();
    // The position comes before the placement here, the reverse of their order in Case. Both are
    // optional strings, so a swap would still compile.
    ads->showBanner("appodeal", c.id, c.position, c.placement);
    EXPECT_EQ(texts(named("fake.banner")), c.lines);
  }
}

TEST_F(FakeAdsTest, BannerPlacesAndReplaces) {
  auto ads = fake();
  const auto& m = rt().metrics();
  ads->showBanner("appodeal", "x", "top");
  // A top banner starts at the safe area, whereas the bottom one in the first test reaches the
  // edge of the whole content area.
  EXPECT_DOUBLE_EQ(named("fake.banner")->contentBounds().yMin, m.safeScreenOriginY);
  ads->showBanner("appodeal", "x", "middle");
  EXPECT_DOUBLE_EQ(named("fake.banner")->contentBounds().centerY(), 0);  // where it was built
  std::size_t trays = 0;
  // A lookup by name gives one object however many carry that name, so the root's children are
  // counted to prove that the old tray went. Each match adds 1.
  for (auto& child : rt().stage.root().children()) trays += child->name == "fake.banner";
  EXPECT_EQ(trays, 1u);
  ads->hideBanner();
  EXPECT_FALSE(named("fake.banner"));
  ads->hideBanner();  // nothing on show: nothing happens
}

TEST_F(FakeAdsTest, LongLinesShrinkToTheTrayNotCut) {
  auto ads = fake();
  const std::string id(80, '7');
  ads->showBanner("appodeal", id);
  // The line keeps 10 units free on either side, hence the 20.
  const double room = rt().metrics().actualContentWidth - 20;
  // The expectations sit inside the loop and would be skipped if no child matched. As the match
  // asks for all 80 digits, a line that was cut short leaves this false.
  bool found = false;
  for (auto& child : named("fake.banner")->children())
    if (auto* t = dynamic_cast<engine::Text*>(child.get()); t && t->text() == "id: " + id) {
      found = true;
      EXPECT_NEAR(t->contentBounds().width(), room, 1e-6);
      EXPECT_LT(t->xScale, 1);
      EXPECT_DOUBLE_EQ(t->xScale, t->yScale);
    }
  EXPECT_TRUE(found);
}

// Only the id and placement lines shrink; the label, the title and "(DOUBLE-TAP TO CLOSE)" keep their
// size and stay inside their tray by the layout, on every device, without running into each other.
// (A banner with an id line has no room for a label on two lines: there the label may shrink.)
TEST_F(FakeAdsTest, OnlyTheIdAndPlacementLinesShrinkAndEveryLineStaysInItsTray) {
  for (const char* device : {"sim-mac", "sim-win", "phone", "phone-tall", "phone-small"}) {
    if (!engine::DeviceProfile::named(device)) continue;
    SCOPED_TRACE(device);
    auto ads = fake(device);
    const std::string id(60, '7');
    // Without an id this banner shows its title alone, so the long id and placement lines are
    // tried on the two panels below.
    ads->showBanner("appodeal", std::nullopt, "bottom", std::string(60, 'p'));
    ads->showInterstitial("appodeal", id, [] {}, std::string(60, 'q'));
    ads->showRewarded("appodeal", id, {}, {}, std::string(60, 'r'));
    for (auto group : {named<engine::Group>("fake.banner"), named<engine::Group>("fake.interstitial"),
                        named<engine::Group>("fake.rewarded")}) {
      ASSERT_TRUE(group);
      const engine::Rect* tray = nullptr;
      std::vector<const engine::Text*> lines;
      for (auto& child : group->children()) {
        // The first rectangle among the children is taken for the tray, so a panel must add its
        // tray before other rectangles.
        if (auto* r = dynamic_cast<const engine::Rect*>(child.get()); r && !tray) tray = r;
        if (auto* t = dynamic_cast<const engine::Text*>(child.get())) lines.push_back(t);
      }
      ASSERT_TRUE(tray);
      const auto room = tray->contentBounds();
      for (auto* t : lines) {
        SCOPED_TRACE(t->text());
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // prefix test.
        const bool shrinks = t->text().rfind("id: ", 0) == 0 || t->text().rfind("placement: ", 0) == 0;
        if (!shrinks) {
          EXPECT_DOUBLE_EQ(t->xScale, 1);
          EXPECT_DOUBLE_EQ(t->yScale, 1);
        }
        auto b = t->contentBounds();
        // A line shrunk to fit ends right on the 10 unit margin, so rounding needs the small
        // tolerance.
        EXPECT_GE(b.xMin, room.xMin + 10 - 1e-6);
        EXPECT_LE(b.xMax, room.xMax - 10 + 1e-6);
        EXPECT_GE(b.yMin, room.yMin - 1e-6);
        EXPECT_LE(b.yMax, room.yMax + 1e-6);
        for (auto* other : lines) {
          if (other == t) continue;
          auto o = other->contentBounds();
          // Lines are apart when one ends no lower than the other begins: 10 to 20 and 20 to 30
          // pass, 10 to 20 and 19 to 29 fail. Their places from left to right do not matter.
          EXPECT_TRUE(b.yMax <= o.yMin + 1e-6 || o.yMax <= b.yMin + 1e-6) << "runs into " << other->text();
        }
      }
    }
  }
}

TEST_F(FakeAdsTest, InterstitialClosesOnTheFirstDoubleTapOnly) {
  auto ads = fake();
  int* reached = floor();
  int done = 0;
  ads->showInterstitial("appodeal", "key", [&] { ++done; }, "menu");
  EXPECT_EQ(texts(named("fake.interstitial")), (std::vector<std::string>{"(DOUBLE-TAP TO CLOSE)", "FAKE appodeal INTERSTITIAL ",
                                                                   "id: key", "placement: menu"}));
  // These two taps are 500 apart and stay single, while the one that follows the second after 10
  // pairs with it.
  tap(100, 100);
  advance(500);
  tap(100, 100);
  advance(10);
  EXPECT_TRUE(named("fake.interstitial"));  // single taps never close it
  tap(100, 100);                     // the second of a double tap
  tap(100, 100);                     // a third: taken, nothing more
  // The pair has been seen, yet the panel and the callback wait for the next step of the clock.
  EXPECT_TRUE(named("fake.interstitial"));
  EXPECT_EQ(done, 0);
  advance(1);
  EXPECT_FALSE(named("fake.interstitial"));
  EXPECT_EQ(done, 1);
  // More time passes so that a second close started by the third tap would show in the count.
  advance(100);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(*reached, 0);
}

TEST_F(FakeAdsTest, ANewInterstitialDropsTheOpenOne) {
  auto ads = fake();
  int first = 0, second = 0;
  ads->showInterstitial("appodeal", std::nullopt, [&] { ++first; }, "p");
  EXPECT_EQ(texts(named("fake.interstitial")),
            (std::vector<std::string>{"(DOUBLE-TAP TO CLOSE)", "FAKE appodeal INTERSTITIAL ", "placement: p"}));
  tap(50, 50);
  tap(50, 50);  // the close has begun...
  ads->showInterstitial("appodeal", "id", [&] { ++second; });  // ...and the new panel replaces it at once
  // A close needs one step, so after five a leftover one from the first panel would have removed
  // the new panel or raised first.
  advance(5);
  EXPECT_TRUE(named("fake.interstitial"));
  EXPECT_EQ(first, 0);
  // The pause keeps the earlier taps from pairing with the next ones.
  advance(500);
  tap(50, 50);
  tap(50, 50);
  advance(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(FakeAdsTest, RewardedAndInterstitialTogetherAndTheResponseAlert) {
  auto ads = fake();
  int done = 0, success = 0, failure = 0;
  ads->showInterstitial("appodeal", "k", [&] { ++done; });
  ads->showRewarded("appodeal", "k", [&] { ++success; }, [&] { ++failure; });
  // Panels of different kinds stay open side by side; a new one replaces only its own kind.
  ASSERT_TRUE(named("fake.interstitial"));
  ASSERT_TRUE(named("fake.rewarded"));
  EXPECT_EQ(texts(named("fake.rewarded"))[1], "FAKE appodeal REWARDED VIDEO ");

  advance(20);  // the rewarded panel is in front
  tap(10, 10);
  tap(10, 10);
  advance(1);
  EXPECT_FALSE(named("fake.rewarded"));
  EXPECT_TRUE(named("fake.interstitial"));
  // Closing the rewarded panel calls neither callback by itself. The answer to this alert decides
  // between them.
  auto open = rt().alerts.open();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].title, "Select Rewarded Reponse");
  EXPECT_EQ(open[0].message, "Which rewardeded video response do you want to simulate?");
  EXPECT_EQ(open[0].buttons, (std::vector<std::string>{"Failure", "Success"}));
  // Buttons are counted from 1, so 2 is "Success".
  ASSERT_TRUE(answerAlert(2));
  EXPECT_EQ(success, 1);
  EXPECT_EQ(failure, 0);

  advance(500);
  tap(10, 10);
  tap(10, 10);
  advance(1);
  EXPECT_EQ(done, 1);
}

TEST_F(FakeAdsTest, TheWrapperShowsTheSimulatedInterstitialAndCallsTheCompletionOnce) {
  launch({.device = "sim-mac", .beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "false"); }});
  int done = 0;
  // The caller passes just the completion: the network name and the id come from the helper, and
  // with no placement there is no line for it.
  ctx().adsHelper->showInterstitial([&] { ++done; });
  auto panel = named("fake.interstitial");
  ASSERT_TRUE(panel);
  EXPECT_EQ(texts(panel), (std::vector<std::string>{"(DOUBLE-TAP TO CLOSE)", "FAKE appodeal INTERSTITIAL ",
                                                    std::string("id: ") + build_settings::appodealAndroidKey}));
  advance(20);
  tap(160, 240);
  tap(160, 240);
  advance(1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(named("fake.interstitial"));
}

}  // namespace
