/*
 * Runs the engine with simulated ad networks and analytics, and checks the events their listeners
 * get, the requests they record and what appears on the stage. A test picks how the start behaves
 * and whether ads are loaded, starts a run, and then advances its clock, since answers arrive as
 * the loop moves and not from the call itself. Events gather in one fixture vector, which tests
 * clear after the start so that index 0 is the first event of the step under test. Touches are
 * checked through app rectangles placed where an ad will cover them.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {
class StandInAds : public testsupport::RunFixture {
 protected:
  Runtime& startWith(const std::string& init, bool loaded) {
    testsupport::RunOptions o;
    o.ads.init = init;
    o.ads.loaded = loaded;
    return start(o);
  }
  AdListener recorder() {
    return [this](const json& e) { events.push_back(e); };
  }
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    // Marks an error with a trailing "!", so a failed start reads "init!" and a good one "init".
    // The defaults given to value() keep an event that lacks either key from throwing.
    for (const auto& e : events) out.push_back(e.value("phase", "") + (e.value("isError", false) ? "!" : ""));
    return out;
  }
  std::vector<json> events;
};

// The nested pairs become a JSON object because each inner list has two elements and begins with a
// string; the list of ad types holds plain strings and so becomes an array.
const json kStartOptions = {{"appKey", "0123456789abcdef0123456789abcdef0123456789abcdef"},
                            {"testMode", false},
                            {"supportedAdTypes", {"banner", "interstitial"}},
                            {"hasUserConsent", true},
                            {"childDirectedTreatment", false}};
}  // namespace

TEST_F(StandInAds, TheStartAnswersAsTheRunsBehaviourSays) {
  struct Case {
    const char* init;
    std::vector<std::string> phases;
    bool started;
  };
  for (const Case& c : {Case{"ok", {"init"}, true}, Case{"fail", {"init!"}, false}, Case{"never", {}, false}}) {
    SCOPED_TRACE(c.init);
    // The fixture's vector outlives each pass, so the last case's events must go before the next
    // run starts.
    events.clear();
    Runtime& r = startWith(c.init, true);
    r.ads.init(recorder(), kStartOptions);
    r.advance(10);
    EXPECT_TRUE(events.empty());  // the network takes a moment
    r.advance(1000);
    EXPECT_EQ(phases(), c.phases);
    EXPECT_EQ(r.ads.started(), c.started);
    // The "never" case leaves no event to index.
    if (!events.empty()) {
      EXPECT_EQ(events[0]["provider"], "appodeal");
    }
    ASSERT_EQ(r.ads.requests().size(), 1u);
    // The record keeps the options whole, app key included, while the loop below checks that no
    // console line shows the start of that key.
    EXPECT_EQ(r.ads.requests()[0], (json{{"request", "init"}, {"options", kStartOptions}}));
    for (const auto& line : r.console.lines()) EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
  }
}

TEST_F(StandInAds, AnInterstitialShowsAPanelAndSaysHiddenWhenClosed) {
  Runtime& r = startWith("ok", true);
  r.ads.init(recorder(), kStartOptions);
  r.advance(100);
  // Drops the init event, so that events[0] is "displayed" and events[1] is "hidden".
  events.clear();
  std::vector<std::string> appTouches;
  auto below = newRect(r.stage.scenes(), 160, 240, 320, 480);
  below->addTouchListener([&](TouchEvent& e) {
    appTouches.push_back(engine::text(e.phase));
    return true;
  });

  EXPECT_TRUE(r.ads.isLoaded("interstitial"));
  r.ads.show("interstitial");
  r.advance(20);
  EXPECT_EQ(phases(), std::vector<std::string>{"displayed"});
  EXPECT_EQ(events[0]["type"], "interstitial");
  EXPECT_TRUE(shown("adInterstitial"));
  EXPECT_TRUE(shown("Sample advert"));
  tap(160, 300);
  EXPECT_TRUE(appTouches.empty());  // the panel takes every touch
  EXPECT_TRUE(shown("adInterstitial"));

  ASSERT_TRUE(tap("Close ad"));
  // The panel is gone as soon as the tap returns, before the loop has moved; the hidden event is
  // looked for only after another 20 ms.
  EXPECT_FALSE(shown("adInterstitial"));
  r.advance(20);
  EXPECT_EQ(phases(), (std::vector<std::string>{"displayed", "hidden"}));
  EXPECT_EQ(events[1]["type"], "interstitial");
  tap(160, 300);
  EXPECT_EQ(appTouches, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(StandInAds, ARewardedVideoEndsItsPlaybackBeforeItIsHidden) {
  Runtime& r = startWith("ok", true);
  r.ads.init(recorder(), kStartOptions);
  r.advance(100);
  events.clear();
  r.ads.show("rewardedVideo", {{"placement", "bonus"}});
  r.advance(20);
  ASSERT_TRUE(tap("adClose"));
  r.advance(20);
  // An interstitial goes straight from displayed to hidden; a rewarded video reports playbackEnded
  // in between, although a single tap on the close button causes both.
  EXPECT_EQ(phases(), (std::vector<std::string>{"displayed", "playbackEnded", "hidden"}));
  EXPECT_EQ(r.ads.requests().back(),
            (json{{"request", "show"}, {"adType", "rewardedVideo"}, {"options", {{"placement", "bonus"}}}}));
}

TEST_F(StandInAds, WithNothingLoadedAShowFailsAndDrawsNothing) {
  Runtime& r = startWith("ok", false);
  r.ads.init(recorder(), kStartOptions);
  r.advance(100);
  events.clear();
  EXPECT_FALSE(r.ads.isLoaded("interstitial"));
  r.ads.show("interstitial");
  r.ads.show("rewardedVideo");
  r.ads.show("banner", {{"yAlign", "bottom"}});
  r.advance(20);
  // In a failed show the event's phase holds the ad type, which is how phases() comes to give
  // "interstitial!". The failures arrive in the order of the calls.
  EXPECT_EQ(phases(), (std::vector<std::string>{"interstitial!", "rewardedVideo!", "banner!"}));
  EXPECT_FALSE(shown("Sample advert"));
}

TEST_F(StandInAds, BeforeASuccessfulStartAShowFailsAndDrawsNothing) {
  for (const char* init : {"never", "fail"}) {
    SCOPED_TRACE(init);
    Runtime& r = startWith(init, true);
    r.ads.show("interstitial");  // before the start was even asked for
    r.ads.init(recorder(), kStartOptions);
    r.advance(1000);
    // The "fail" start has answered by now and the earlier show may have left an event too;
    // neither belongs to the three calls that follow.
    events.clear();
    r.ads.show("interstitial");
    r.ads.show("rewardedVideo");
    r.ads.show("banner", {{"yAlign", "bottom"}});
    r.advance(20);
    EXPECT_EQ(phases(), (std::vector<std::string>{"interstitial!", "rewardedVideo!", "banner!"}));
    EXPECT_EQ(events.at(0)["response"], "the network has not started");
    EXPECT_FALSE(shown("Sample advert"));
    EXPECT_FALSE(shown("adInterstitial"));
  }
}

TEST_F(StandInAds, TheBannerStaysInFrontAtItsEdgeAndTakesTouchesUntilHidden) {
  Runtime& r = startWith("ok", true);
  const ContentMetrics& m = r.metrics();
  r.ads.init(recorder(), kStartOptions);
  r.advance(100);
  events.clear();
  r.ads.show("banner", {{"yAlign", "bottom"}});
  r.advance(20);
  EXPECT_EQ(phases(), std::vector<std::string>{"displayed"});
  auto tray = r.stage.find("adBannerTray");
  ASSERT_TRUE(tray);
  Bounds b = tray->contentBounds();
  // The bottom banner reaches the very edge of the screen, whereas the top one checked further
  // down starts at the safe area's edge.
  EXPECT_DOUBLE_EQ(b.yMax, m.screenOriginY + m.actualContentHeight);
  EXPECT_DOUBLE_EQ(b.width(), m.actualContentWidth);

  // Something the app puts on the stage later still lies below the banner after a frame.
  std::vector<std::string> appTouches;
  // Added to the root after the banner, so it is the newer child until a frame passes; the advance
  // below gives the banner the chance to come to the front again.
  auto late = newRect(r.stage.root(), 160, b.centerY(), 320, 100);
  late->addTouchListener([&](TouchEvent& e) {
    appTouches.push_back(engine::text(e.phase));
    return true;
  });
  r.advance(20);
  tap(160, b.centerY());
  EXPECT_TRUE(appTouches.empty());

  r.ads.show("banner", {{"yAlign", "top"}});  // a second banner replaces the first
  r.advance(20);
  EXPECT_DOUBLE_EQ(r.stage.find("adBannerTray")->contentBounds().yMin, m.safeScreenOriginY);
  // Looks at the root's direct children, because a lookup by name would not reveal a first banner
  // left standing beside the second.
  std::size_t banners = 0;
  for (const auto& c : r.stage.root().children())
    if (c->name == "adBanner") ++banners;
  EXPECT_EQ(banners, 1u);

  r.ads.hide("banner");
  EXPECT_FALSE(shown("adBanner"));
  // b still holds the bounds of the first, bottom banner, so this tap lands on the late rectangle,
  // which now gets both phases.
  tap(160, b.centerY());
  EXPECT_EQ(appTouches, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(StandInAds, TheSecondNetworkRecordsConsentAndAnswersItsStart) {
  Runtime& r = startWith("ok", true);
  json options = {{"sdkKey", "ANDROID_ID_HERE"}, {"testMode", true}, {"verboseLogging", false}};
  r.ads2.init(recorder(), options);
  r.advance(100);
  r.ads2.setHasUserConsent(true);
  // Setting consent adds a request but no event: the one event is the answer to the start.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["phase"], "init");
  EXPECT_EQ(events[0]["isError"], false);
  EXPECT_EQ(events[0]["provider"], "applovin");
  EXPECT_EQ(r.ads2.requests(), (std::vector<json>{{{"request", "init"}, {"options", options}},
                                                  {{"request", "setHasUserConsent"}, {"consent", true}}}));
  // Each network keeps its own request record.
  EXPECT_TRUE(r.ads.requests().empty());
}

TEST_F(StandInAds, AnalyticsAnswersItsStartWithTheProviderAndPrintsNoKey) {
  Runtime& r = start();
  r.analytics.init(recorder(), {{"apiKey", "MORAVIQUE0KEY0000000"}, {"crashReportingEnabled", true}});
  // The init call alone does not count as started; that comes with the answer, once the loop has
  // advanced.
  EXPECT_FALSE(r.analytics.started());
  r.advance(100);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["phase"], "init");
  EXPECT_EQ(events[0]["provider"], "flurry");
  EXPECT_TRUE(r.analytics.started());
  EXPECT_EQ(r.analytics.requests()[0]["options"]["apiKey"], "MORAVIQUE0KEY0000000");
  EXPECT_FALSE(r.console.contains("MORAVIQUE0KEY"));
}
