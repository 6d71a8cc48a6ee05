#include "app/easy/ads/appodealAds.h"

#include "app/easy/ads/fake.h"
#include "app_fixture.h"
#include "build_settings.h"

namespace {

using app::easy::ads::AppodealAds;
using app::easy::ads::Fake;
using nlohmann::json;

class AppodealAdsTest : public apptest::AppFixture {
 protected:
  std::shared_ptr<AppodealAds> wrapper(apptest::LaunchOptions o = {}) {
    bare(std::move(o));
    return ctx().module<AppodealAds>();
  }
  std::vector<json> requestsOf(const std::string& kind) const {
    std::vector<json> out;
    for (auto& r : rt().ads.requests())
      if (r.value("request", "") == kind) out.push_back(r);
    return out;
  }
  // Hands the stand-in network's next answers out: they come on the next tick of the loop.
  void settle() { advance(engine::Loop::kFrameMs + 1); }
  // Closes the stand-in network's advert on show, as its user would.
  void closeNetworkAdvert() {
    ASSERT_TRUE(tap("adClose"));
    settle();
  }
};

// Every operation in every state: what reaches the network, what the simulated adverts show.
TEST_F(AppodealAdsTest, StatesTable) {
  enum State { Unprepared, Disabled, Simulated, Live };
  const char* stateNames[] = {"unprepared", "disabled", "simulated", "live"};
  struct Op {
    const char* name;
    std::function<void(AppodealAds&)> setup;
    std::function<std::string(AppodealAds&)> run;  // what the call answered, if anything
    const char* expected[4];
  };
  auto none = [](AppodealAds&) {};
  auto answer = [](std::optional<bool> v) { return std::string("answer ") + (v ? (*v ? "true" : "false") : "none"); };
  const std::vector<Op> ops = {
      {"prepare", none, [](AppodealAds& a) { a.prepare(true, json::object()); return ""; },
       {"prepared", "", "", ""}},
      {"showBanner", none, [](AppodealAds& a) { a.showBanner(); return ""; },
       {"", "", "fake banner", "show banner"}},
      {"hideBanner", [](AppodealAds& a) { a.showBanner(); }, [](AppodealAds& a) { a.hideBanner(); return ""; },
       {"", "", "fake banner gone", "hide banner"}},
      {"showInterstitial", none, [](AppodealAds& a) { a.showInterstitial(); return ""; },
       {"", "", "fake interstitial", "show interstitial listeners+1"}},
      {"showRewarded", none, [](AppodealAds& a) { a.showRewarded(); return ""; },
       {"", "", "fake rewarded", "show rewardedVideo listeners+1"}},
      {"isLoaded", none, [&](AppodealAds& a) { return answer(a.isLoaded("rewardedVideo")); },
       {"answer none", "answer none", "answer true", "isLoaded answer true"}},
      {"load", none, [](AppodealAds& a) { a.load("interstitial"); return ""; }, {"", "", "", "load"}},
      {"listen", none, [](AppodealAds& a) { a.listen("mine", [](const json&) {}); return ""; },
       {"", "", "listeners+1", "listeners+1"}},
      {"ignore", [](AppodealAds& a) { a.listen("mine", [](const json&) {}); },
       [](AppodealAds& a) { a.ignore("mine"); return ""; }, {"", "", "listeners-1", "listeners-1"}},
      {"ignoreAll", [](AppodealAds& a) { a.listen("mine", [](const json&) {}); },
       [](AppodealAds& a) { a.ignoreAll(); return ""; }, {"", "", "listeners-1", "listeners-1"}},
      {"disableModule", none, [](AppodealAds& a) { a.disableModule(); return ""; },
       {"", "", "disabled", "disabled"}},
  };

  for (int s = Unprepared; s <= Live; ++s) {
    for (const auto& op : ops) {
      SCOPED_TRACE(std::string(stateNames[s]) + " / " + op.name);
      auto ads = wrapper({.device = s == Simulated ? "sim-mac" : "phone"});
      auto fake = ctx().module<Fake>();
      if (s == Disabled) ads->prepare();
      if (s == Simulated || s == Live) ads->prepare(true, json::object());
      op.setup(*ads);

      const std::size_t requestsBefore = rt().ads.requests().size();
      const std::size_t listenersBefore = ads->listenerCount();
      const bool bannerBefore = fake->banner().valid();
      const auto stateBefore = ads->state();
      std::string answered = op.run(*ads);

      std::vector<std::string> seen;
      for (std::size_t i = requestsBefore; i < rt().ads.requests().size(); ++i) {
        const json& r = rt().ads.requests()[i];
        std::string line = r["request"].get<std::string>();
        if (line == "show" || line == "hide") line += " " + r["adType"].get<std::string>();
        seen.push_back(line);
      }
      if (fake->banner().valid() && !bannerBefore) seen.push_back("fake banner");
      if (!fake->banner().valid() && bannerBefore) seen.push_back("fake banner gone");
      if (fake->interstitial().valid()) seen.push_back("fake interstitial");
      if (fake->rewarded().valid()) seen.push_back("fake rewarded");
      if (!answered.empty()) seen.push_back(answered);
      const auto listeners = static_cast<long>(ads->listenerCount()) - static_cast<long>(listenersBefore);
      if (listeners != 0) seen.push_back(std::string("listeners") + (listeners > 0 ? "+" : "") + std::to_string(listeners));
      if (ads->state() != stateBefore)
        seen.push_back(ads->state() == AppodealAds::State::Disabled ? "disabled" : "prepared");

      std::string observed;
      for (auto& p : seen) observed += (observed.empty() ? "" : " ") + p;
      EXPECT_EQ(observed, op.expected[s]);
    }
  }
}

TEST_F(AppodealAdsTest, NetworkStartsAfterTheDelayWithTheStartOptions) {
  struct Case {
    const char* what;
    json params;
    double delay;
    json options;  // what the start asks of the network
  };
  const std::string key = build_settings::appodealAndroidKey;
  const std::vector<Case> cases = {
      {"empty record: defaults", json::object(), 30,
       {{"appKey", key},
        {"testMode", true},
        {"supportedAdTypes", {"banner", "interstitial", "rewardedVideo"}},
        {"childDirectedTreatment", false}}},
      {"the app's record",
       {{"testMode", false},
        {"verbose", false},
        {"initDelay", 15},
        {"androidID", "ignored"},
        {"supportedAdTypes", {"banner", "interstitial"}},
        {"isCOPPACompliant", false},
        {"hasGDPRConsent", true},
        {"enableFakeAds", false},
        {"bannerAfterInit", {{"position", "bottom"}}}},
       15,
       {{"appKey", key},
        {"testMode", false},
        {"supportedAdTypes", {"banner", "interstitial"}},
        {"childDirectedTreatment", false},
        {"hasUserConsent", true}}},
      {"consent false is a value", {{"hasGDPRConsent", false}, {"isCOPPACompliant", true}}, 30,
       {{"appKey", key},
        {"testMode", true},
        {"supportedAdTypes", {"banner", "interstitial", "rewardedVideo"}},
        {"childDirectedTreatment", true},
        {"hasUserConsent", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto ads = wrapper();
    ads->prepare(true, c.params);
    advance(c.delay - 1);
    EXPECT_TRUE(requestsOf("init").empty());
    advance(1);
    auto inits = requestsOf("init");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0]["options"], c.options);
    EXPECT_TRUE(ads->hasListener("init"));
  }
}

TEST_F(AppodealAdsTest, OnOtherPlatformsTheStartUsesTheIosId) {
  auto iphone = [](engine::DeviceProfile& d) {
    d.platformName = "iPhone OS";
    d.targetPlatform = "ios";
  };
  auto ads = wrapper({.adjustDevice = iphone});
  ads->prepare(true);
  advance(30);
  ASSERT_EQ(requestsOf("init").size(), 1u);
  EXPECT_EQ(requestsOf("init")[0]["options"]["appKey"], "IOS_ID_HERE");

  ads = wrapper({.adjustDevice = iphone});
  ads->prepare(true, json{{"iosID", "my-ios-id"}});
  advance(30);
  EXPECT_EQ(requestsOf("init")[0]["options"]["appKey"], "my-ios-id");
}

TEST_F(AppodealAdsTest, SecondPrepareChangesNothing) {
  auto ads = wrapper();
  ads->prepare();
  ads->prepare(true, json{{"initDelay", 1}});
  advance(100);
  EXPECT_TRUE(rt().ads.requests().empty());
  EXPECT_EQ(ads->state(), AppodealAds::State::Disabled);

  ads = wrapper();
  ads->prepare(true, json{{"initDelay", 5}});
  ads->prepare(true, json{{"initDelay", 1}, {"testMode", false}});
  advance(5);
  ASSERT_EQ(requestsOf("init").size(), 1u);
  EXPECT_EQ(requestsOf("init")[0]["options"]["testMode"], true);
}

TEST_F(AppodealAdsTest, AfterASuccessfulStartTheBannerShowsOnlyTheBanner) {
  auto ads = wrapper();
  ads->prepare(true, json{{"initDelay", 15},
                          {"bannerAfterInit", {{"position", "top"}, {"placement", "home"}}},
                          {"interstitialAfterInit", json::object()}});
  advance(15);
  EXPECT_TRUE(requestsOf("show").empty());
  advance(50);  // the stand-in network answers its start after 50 ms
  auto shows = requestsOf("show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0]["adType"], "banner");
  EXPECT_EQ(shows[0]["options"], (json{{"yAlign", "top"}, {"placement", "home"}}));
  EXPECT_FALSE(ads->hasListener("init"));
  EXPECT_TRUE(shown("adBanner"));
}

TEST_F(AppodealAdsTest, AfterAFailedStartEverythingIsOffAndTheRegistryEmpty) {
  auto ads = wrapper({.ads = {.init = "fail"}});
  ads->prepare(true, json{{"bannerAfterInit", {{"position", "bottom"}}}});
  int done = 0;
  ads->showInterstitial([&] { ++done; });  // live before the start: it goes to the network
  ASSERT_EQ(requestsOf("show").size(), 1u);
  ads->listen("mine", [](const json&) {});
  advance(30 + 50);
  EXPECT_EQ(ads->state(), AppodealAds::State::Disabled);
  EXPECT_EQ(ads->listenerCount(), 0u);
  closeNetworkAdvert();
  EXPECT_EQ(done, 0);  // the pending completion went with the registry

  ads->showInterstitial();
  ads->showBanner();
  EXPECT_EQ(requestsOf("show").size(), 1u);
  EXPECT_FALSE(ads->isLoaded("banner"));
}

TEST_F(AppodealAdsTest, DisablingLeavesAScheduledStartWithoutItsAfterStartAdvert) {
  auto ads = wrapper();
  ads->prepare(true, json{{"bannerAfterInit", json::object()}});
  int heard = 0;
  ads->listen("mine", [&](const json&) { ++heard; });
  ads->disableModule();
  advance(30 + 50);
  EXPECT_EQ(requestsOf("init").size(), 1u);  // started all the same
  EXPECT_TRUE(requestsOf("show").empty());
  EXPECT_EQ(heard, 1);  // the start's event reached the listener that disabling left
}

TEST_F(AppodealAdsTest, TwoInterstitialsBeforeTheFirstEnds) {
  auto ads = wrapper();
  ads->prepare(true);
  advance(30 + 50);
  int first = 0, second = 0;
  ads->showInterstitial([&] { ++first; });
  ads->showInterstitial([&] { ++second; });
  settle();
  closeNetworkAdvert();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(ads->hasListener("interstitial"));
  // A later close event finds no listener.
  ads->showInterstitial();
  settle();
  closeNetworkAdvert();
  EXPECT_EQ(second, 1);
}

TEST_F(AppodealAdsTest, AnyCloseEndsEveryPendingAdvertAndAFailedOneCallsNoCompletion) {
  auto ads = wrapper();
  ads->prepare(true);
  advance(30 + 50);
  int interstitialDone = 0, rewardedOk = 0, rewardedFailed = 0;
  ads->showRewarded([&] { ++rewardedOk; }, [&] { ++rewardedFailed; });
  ads->showInterstitial([&] { ++interstitialDone; });
  settle();
  closeNetworkAdvert();  // closes the interstitial; the rewarded listener hears it too
  EXPECT_EQ(interstitialDone, 1);
  EXPECT_EQ(rewardedOk, 1);
  EXPECT_EQ(rewardedFailed, 0);
  EXPECT_EQ(ads->listenerCount(), 0u);

  // No advert to show: the network reports an error of that ad type.
  auto unloaded = wrapper({.ads = {.loaded = false}});
  unloaded->prepare(true);
  advance(30 + 50);
  int done = 0, ok = 0, failed = 0;
  unloaded->showInterstitial([&] { ++done; });
  unloaded->showRewarded([&] { ++ok; }, [&] { ++failed; });
  settle();
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(unloaded->listenerCount(), 0u);
}

TEST_F(AppodealAdsTest, VerboseDumpComesBeforeAnyListenerAndShowsNoKey) {
  auto ads = wrapper();
  ads->prepare(true, json{{"verbose", true}});
  std::vector<bool> dumpedFirst;
  ads->listen("mine", [&](const json&) { dumpedFirst.push_back(printed("appodeal listener")); });
  advance(30 + 50);
  ASSERT_EQ(dumpedFirst.size(), 1u);
  EXPECT_TRUE(dumpedFirst[0]);
  EXPECT_TRUE(printed("phase (string)"));
  EXPECT_FALSE(printed(build_settings::appodealAndroidKey));
}

TEST_F(AppodealAdsTest, OnTheSimulatorEveryTypeIsLoadedAndNoEventArrives) {
  auto ads = wrapper({.device = "sim-mac"});
  ads->prepare(true, json{{"supportedAdTypes", {"banner"}}, {"bannerAfterInit", json::object()}});
  int heard = 0;
  ads->listen("mine", [&](const json&) { ++heard; });
  EXPECT_TRUE(ctx().module<Fake>()->banner().valid());  // at once
  EXPECT_EQ(ads->isLoaded("rewardedVideo"), true);
  advance(1000);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(rt().ads.requests().empty());
}

}  // namespace
