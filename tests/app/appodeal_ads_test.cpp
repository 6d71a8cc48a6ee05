/*
 * Follows the first wrapper from its scheduled start, through the network's answer, to adverts
 * that are shown, closed or fail. The clock drives it all: the start comes after initDelay, 30 ms
 * by default, its answer 50 ms later, and advert events on a later tick, which settle() lets pass.
 * The state shared between the steps is the wrapper's listener registry: showing an interstitial
 * or rewarded advert adds a listener that holds the completions, a close or an error removes it,
 * and a failed start clears everything.
 */
#include "app/easy/ads/appodealAds.h"

#include "ad_wrapper_fixture.h"
#include "app/easy/ads/fake.h"
#include "build_settings.h"

namespace {

using app::easy::ads::AppodealAds;
using app::easy::ads::Fake;
using nlohmann::json;

class AppodealAdsTest : public apptest::AdWrapperFixture<AppodealAds> {};

TEST_F(AppodealAdsTest, StatesTable) { checkStatesTable(); }

TEST_F(AppodealAdsTest, NetworkStartsAfterTheDelayWithTheStartOptions) {
  struct Case {
    const char* what;
    json params;
    double delay;
    json options;  // what the start asks of the network
  };
  const std::string key = build_settings::appodealAndroidKey;
  // The options are compared whole. Without hasGDPRConsent the start must carry no hasUserConsent
  // field at all, whereas false is passed on as false. The key stays the built-in one even when
  // the record names an androidID.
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
    ASSERT_NO_FATAL_FAILURE(expectStartAfter(c.delay, c.options));
    // The start has been asked for but not answered, so the wrapper still listens for the result.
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

  // A new run with a log of its own, so index 0 below is this wrapper's start and not the earlier
  // one.
  ads = wrapper({.adjustDevice = iphone});
  ads->prepare(true, json{{"iosID", "my-ios-id"}});
  advance(30);
  EXPECT_EQ(requestsOf("init")[0]["options"]["appKey"], "my-ios-id");
}

TEST_F(AppodealAdsTest, SecondPrepareChangesNothing) {
  auto ads = wrapper();
  ads->prepare();
  // The first call, without arguments, has disabled the wrapper for good: 100 ms is far more than
  // the 1 ms asked for here, and still no start comes.
  ads->prepare(true, json{{"initDelay", 1}});
  advance(100);
  EXPECT_TRUE(rt().ads.requests().empty());
  EXPECT_EQ(ads->state(), AppodealAds::State::Disabled);

  ads = wrapper();
  ads->prepare(true, json{{"initDelay", 5}});
  // If this call counted, there would be a start after 1 ms or one with testMode false. The single
  // start at 5 ms, with the default testMode true, belongs to the first call.
  ads->prepare(true, json{{"initDelay", 1}, {"testMode", false}});
  advance(5);
  ASSERT_EQ(requestsOf("init").size(), 1u);
  EXPECT_EQ(requestsOf("init")[0]["options"]["testMode"], true);
}

TEST_F(AppodealAdsTest, AfterASuccessfulStartTheBannerShowsOnlyTheBanner) {
  auto ads = wrapper();
  // Both after-start adverts are requested; the banner wins and the interstitial is never asked
  // for.
  ads->prepare(true, json{{"initDelay", 15},
                          {"bannerAfterInit", {{"position", "top"}, {"placement", "home"}}},
                          {"interstitialAfterInit", json::object()}});
  // The start has only been asked for at this point. The banner waits for the answer at 15 + 50
  // ms.
  advance(15);
  EXPECT_TRUE(requestsOf("show").empty());
  advance(50);  // the stand-in network answers its start after 50 ms
  auto shows = requestsOf("show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0]["adType"], "banner");
  // The record's "position" reaches the network as "yAlign"; "placement" keeps its name.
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
  // The failed answer arrives at 80 ms. It disables the wrapper and removes the listener "mine"
  // together with the wrapper's own.
  advance(30 + 50);
  EXPECT_EQ(ads->state(), AppodealAds::State::Disabled);
  EXPECT_EQ(ads->listenerCount(), 0u);
  // The network draws nothing before its start has succeeded, so there is no advert to close.
  EXPECT_FALSE(shown("adClose"));
  settle();
  EXPECT_EQ(done, 0);  // the pending completion went with the registry

  ads->showInterstitial();
  ads->showBanner();
  // Still the one request made before the failure: the two calls above went nowhere.
  EXPECT_EQ(requestsOf("show").size(), 1u);
  // isLoaded gives an optional, and this checks that it is empty: a disabled wrapper does not
  // answer, which differs from answering false.
  EXPECT_FALSE(ads->isLoaded("banner"));
}

TEST_F(AppodealAdsTest, DisablingLeavesAScheduledStartWithoutItsAfterStartAdvert) {
  auto ads = wrapper();
  ads->prepare(true, json{{"bannerAfterInit", json::object()}});
  int heard = 0;
  ads->listen("mine", [&](const json&) { ++heard; });
  // Unlike a failed start, this neither cancels the scheduled start nor clears the registry; it
  // only keeps the banner from following.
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
  // Both calls register under the name "interstitial", so this one replaces the first, whose
  // completion is then never called.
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
  // The rewarded listener takes the interstitial's close for its own end and reports success, so
  // both completions run once and both listeners leave the registry.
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
  // Each listener reacts to the error of its own type and is removed. Only showRewarded was given
  // a failure callback; the interstitial ends silently, with its completion not called.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(unloaded->listenerCount(), 0u);
}

TEST_F(AppodealAdsTest, VerboseDumpComesBeforeAnyListenerAndShowsNoKey) {
  auto ads = wrapper();
  ads->prepare(true, json{{"verbose", true}});
  std::vector<bool> dumpedFirst;
  // Looks at the console at the moment the event arrives, so it proves the order and not merely
  // that the dump was printed at some time.
  ads->listen("mine", [&](const json&) { dumpedFirst.push_back(printed("appodeal listener")); });
  advance(30 + 50);
  ASSERT_EQ(dumpedFirst.size(), 1u);
  EXPECT_TRUE(dumpedFirst[0]);
  EXPECT_TRUE(printed("phase (string)"));
  EXPECT_FALSE(printed(build_settings::appodealAndroidKey));
}

TEST_F(AppodealAdsTest, OnTheSimulatorEveryTypeIsLoadedAndNoEventArrives) {
  auto ads = wrapper({.device = "sim-mac"});
  // Only "banner" is listed as supported, yet rewardedVideo counts as loaded below: on the
  // simulator the list does not limit the answer.
  ads->prepare(true, json{{"supportedAdTypes", {"banner"}}, {"bannerAfterInit", json::object()}});
  int heard = 0;
  ads->listen("mine", [&](const json&) { ++heard; });
  EXPECT_TRUE(named("fake.banner").valid());  // at once
  EXPECT_EQ(ads->isLoaded("rewardedVideo"), true);
  // Past the 30 ms delay and the 50 ms answer, so a network start or its event would have shown
  // up.
  advance(1000);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(rt().ads.requests().empty());
}

}  // namespace
