/*
 * Describes one ad network to the wrapper core as a row of data and small functions: which client
 * to use, the settings to begin with, the fields to read and how to build the start options. The
 * class adds only the constructor that hands this row to its base.
 */
#include "app/easy/ads/appodealAds.h"

#include "app/context.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace app::easy::ads {

using nlohmann::json;

namespace {


AdWrapperRow row() {
  AdSettings before;
  before.androidID = build_settings::appodealAndroidKey;  // the record's `androidID` is not read
  before.supportedAdTypes = {"banner", "interstitial", "rewardedVideo"};
  return {
      .network = "appodeal",
      .verboseLabel = "appodeal listener",
      .client = [](engine::Runtime& rt) -> engine::AdClient& { return rt.ads; },
      .before = before,
      .fieldsRead = {"testMode", "verbose", "iosID", "initDelay", "supportedAdTypes", "isCOPPACompliant",
                     "hasGDPRConsent", "bannerAfterInit", "interstitialAfterInit"},
      .startOptions =
          [](const AdSettings& s, const std::string& appKey) {
            json options{{"appKey", appKey},
                         {"testMode", s.testMode},
                         {"supportedAdTypes", s.supportedAdTypes},
                         {"childDirectedTreatment", s.isCOPPACompliant}};
            // Consent has three states: while no answer is known the key is left out, so that an
            // unknown answer is not sent as a refusal.
            if (s.hasGDPRConsent) options["hasUserConsent"] = *s.hasGDPRConsent;
            return options;
          },
      .consentStep = {},  // the consent goes with the start options
  };
}

}  // namespace

AppodealAds::AppodealAds(AppContext& ctx) : AdWrapper(ctx, row()) {}

}  // namespace app::easy::ads
