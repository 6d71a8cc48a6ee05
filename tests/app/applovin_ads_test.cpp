/*
 * Puts the second wrapper through the shared state table, then checks what is its own: the start
 * options, consent sent as a separate request, and the network name in prints and simulated
 * adverts. The start is asked for 30 ms after prepare unless initDelay says otherwise, and the
 * network's answer takes another 50 ms, which is why several tests advance by 30 + 50 before they
 * look. Some tests also read the first network's log, to show that the two wrappers do not share a
 * client.
 */
#include "app/easy/ads/applovinAds.h"

#include "ad_wrapper_fixture.h"
#include "app/easy/ads/fake.h"

namespace {

using app::easy::ads::ApplovinAds;
using app::easy::ads::Fake;
using nlohmann::json;

class ApplovinAdsTest : public apptest::AdWrapperFixture<ApplovinAds> {
 protected:
  // The kinds of what was asked of this network, in order.
  std::vector<std::string> requestKinds() const {
    // Kinds alone let one comparison check presence, number and order together.
    std::vector<std::string> out;
    for (auto& r : client().requests()) out.push_back(r["request"].get<std::string>());
    return out;
  }
};

TEST_F(ApplovinAdsTest, StatesTable) { checkStatesTable(); }

TEST_F(ApplovinAdsTest, NetworkStartsAfterTheDelayWithItsOwnStartOptions) {
  // Away from Android the wrapper reads iosID and ignores androidID; the fourth case below gives
  // only androidID and still gets the built-in iOS id.
  auto iphone = [](engine::DeviceProfile& d) {
    d.platformName = "iPhone OS";
    d.targetPlatform = "ios";
  };
  struct Case {
    const char* what;
    std::function<void(engine::DeviceProfile&)> device;
    json params;
    double delay;
    json options;  // what the start asks of the network
  };
  // The options are compared whole, so a field that should stay out fails the case if it is passed
  // on. A value of the wrong type counts as absent: androidID 7 gives the built-in id, and
  // verboseLogging "yes" gives false.
  const std::vector<Case> cases = {
      {"empty record: the placeholder id", {}, json::object(), 30,
       {{"sdkKey", "ANDROID_ID_HERE"}, {"testMode", true}, {"verboseLogging", false}}},
      {"the record's fields; ad types, child flag and consent stay out",
       {},
       {{"testMode", false},
        {"verboseLogging", true},
        {"androidID", "my-android-id"},
        {"initDelay", 15},
        {"supportedAdTypes", {"banner"}},
        {"isCOPPACompliant", true},
        {"hasGDPRConsent", true},
        {"enableFakeAds", true}},
       15,
       {{"sdkKey", "my-android-id"}, {"testMode", false}, {"verboseLogging", true}}},
      {"androidID of the wrong kind keeps the placeholder", {}, {{"androidID", 7}, {"verboseLogging", "yes"}}, 30,
       {{"sdkKey", "ANDROID_ID_HERE"}, {"testMode", true}, {"verboseLogging", false}}},
      {"another platform: the iOS id", iphone, {{"androidID", "my-android-id"}}, 30,
       {{"sdkKey", "IOS_ID_HERE"}, {"testMode", true}, {"verboseLogging", false}}},
      {"another platform: the iOS id given", iphone, {{"iosID", "my-ios-id"}}, 30,
       {{"sdkKey", "my-ios-id"}, {"testMode", true}, {"verboseLogging", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto ads = wrapper({.adjustDevice = c.device});
    ads->prepare(true, c.params);
    // A fatal failure inside the helper returns only from the helper; the macro ends the test here
    // as well.
    ASSERT_NO_FATAL_FAILURE(expectStartAfter(c.delay, c.options));
    EXPECT_TRUE(rt().ads.requests().empty());  // the first network is never asked
  }
}

// The consent goes to the network only after a successful start, only when given, and before the
// after-start advert.
TEST_F(ApplovinAdsTest, ConsentRequestFollowsASuccessfulStart) {
  struct Case {
    const char* what;
    std::string init;
    json consent;  // null: absent
    std::vector<std::string> requests;
  };
  const std::vector<Case> cases = {
      {"consent true", "ok", true, {"init", "setHasUserConsent", "show"}},
      {"consent false", "ok", false, {"init", "show"}},
      {"consent absent", "ok", nullptr, {"init", "show"}},
      {"consent true, failed start", "fail", true, {"init"}},
      {"consent true, no answer", "never", true, {"init"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto ads = wrapper({.ads = {.init = c.init}});
    // The banner supplies the "show" request that the consent has to precede.
    json params{{"bannerAfterInit", json::object()}};
    // A null consent leaves the key out of the record altogether, which is the "absent" case.
    if (!c.consent.is_null()) params["hasGDPRConsent"] = c.consent;
    ads->prepare(true, params);
    // The start is asked for at 30 ms and answered at 80 ms. With "never" no answer comes, so
    // "init" stays the only request.
    advance(30 + 50);
    EXPECT_EQ(requestKinds(), c.requests);
    for (const auto& consent : requestsOf("setHasUserConsent")) EXPECT_EQ(consent["consent"], true);
    // Disabled exactly when the start failed; a start without an answer leaves the wrapper
    // enabled.
    EXPECT_EQ(ads->state() == ApplovinAds::State::Disabled, c.init == "fail");
  }
}

TEST_F(ApplovinAdsTest, VerbosePrintCarriesItsOwnLabel) {
  auto ads = wrapper();
  ads->prepare(true, json{{"verbose", true}});
  advance(30 + 50);
  EXPECT_TRUE(printed("applovin listener"));
  EXPECT_FALSE(printed("appodeal listener"));
}

TEST_F(ApplovinAdsTest, OnTheSimulatorTheAdvertsNameThisNetwork) {
  auto ads = wrapper({.device = "sim-mac"});
  ads->prepare(true, json{{"bannerAfterInit", json::object()}});
  ads->showInterstitial();
  ads->showRewarded();
  EXPECT_TRUE(shown("FAKE applovin BANNER "));
  EXPECT_TRUE(shown("FAKE applovin INTERSTITIAL "));
  EXPECT_TRUE(shown("FAKE applovin REWARDED VIDEO "));
  EXPECT_TRUE(shown("id: ANDROID_ID_HERE"));
  EXPECT_FALSE(shown("FAKE appodeal BANNER "));
  // Far beyond the 30 ms delay, so a start scheduled on the simulator would be in the log by now.
  advance(1000);
  EXPECT_TRUE(client().requests().empty());
}

TEST_F(ApplovinAdsTest, TheAppNeverStartsTheSecondNetwork) {
  // The preference has to be stored before the app starts, hence the hook.
  launch({.beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); }});
  advance(5000);
  // Shows that the app did reach its ad start in this time; without it, an empty second log would
  // prove nothing.
  EXPECT_FALSE(rt().ads.requests().empty());
  EXPECT_TRUE(client().requests().empty());
}

}  // namespace
