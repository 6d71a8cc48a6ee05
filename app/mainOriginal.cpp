/*
 * When shown, turns the stored consent answer into ad parameters, passes them to the helper set at
 * construction, and moves straight on to the next scene.
 */
#include "app/mainOriginal.h"

#include "app/context.h"
#include "app/easy/ads/appodealAds.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace app {

using nlohmann::json;

MainOriginal::MainOriginal(AppContext& ctx) : ctx_(ctx) { ctx_.adsHelper = ctx_.module<easy::ads::AppodealAds>(); }

void MainOriginal::willShow(engine::SceneEvent& e) {
  auto consent = ctx_.rt.prefs.get("app", "myString");
  // A missing answer or any other text leaves the context's earlier result unchanged.
  if (consent == "true")
    ctx_.hasUserConsentResult = true;
  else if (consent == "false")
    ctx_.hasUserConsentResult = false;

  json params{
      {"testMode", false},
      {"verbose", false},
      {"initDelay", 15},
      {"androidID", build_settings::appodealAndroidKey},
      {"supportedAdTypes", json::array({"banner", "interstitial"})},
      {"isCOPPACompliant", false},
      {"enableFakeAds", false},
      {"bannerAfterInit", json{{"position", "bottom"}}},
  };
  // The key is left out while there is no answer, which keeps "not asked" distinct from a refusal,
  // stored as false.
  if (ctx_.hasUserConsentResult) params["hasGDPRConsent"] = *ctx_.hasUserConsentResult;
  ctx_.adParams = params;

  ctx_.adsHelper->prepare(true, ctx_.adParams);

  engine::GotoOptions go;
  go.time = 500;
  ctx_.rt.scenes.gotoScene("scenes.locus", go);
}

}  // namespace app
