#include "app/easy/ads/applovinAds.h"

#include "app/context.h"
#include "engine/runtime.h"

namespace app::easy::ads {

using nlohmann::json;

namespace {


AdWrapperRow row() {
  AdSettings before;
  before.androidID = "ANDROID_ID_HERE";  // a placeholder until the record gives `androidID`
  return {
      .network = "applovin",
      .verboseLabel = "applovin listener",
      .client = [](engine::Runtime& rt) -> engine::AdClient& { return rt.ads2; },
      .before = before,
      // No ad types and no child-directed flag: this network is started without them.
      .fieldsRead = {"testMode", "verbose", "verboseLogging", "androidID", "iosID", "initDelay", "hasGDPRConsent",
                     "bannerAfterInit", "interstitialAfterInit"},
      .startOptions =
          [](const AdSettings& s, const std::string& appKey) {
            return json{{"sdkKey", appKey}, {"testMode", s.testMode}, {"verboseLogging", s.verboseLogging}};
          },
      // This network hears of the consent only once started, and only of a consent given.
      .consentStep =
          [](engine::Runtime& rt, const AdSettings& s) {
            if (s.hasGDPRConsent == true) rt.ads2.setHasUserConsent(true);
          },
  };
}

}  // namespace

ApplovinAds::ApplovinAds(AppContext& ctx) : AdWrapper(ctx, row()) {}

}  // namespace app::easy::ads
