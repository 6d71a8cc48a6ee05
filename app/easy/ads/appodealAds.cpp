#include "app/easy/ads/appodealAds.h"

#include "app/context.h"
#include "app/easy/ads/fake.h"
#include "app/easy/utils.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace app::easy::ads {

using nlohmann::json;

namespace {

constexpr const char* kNetwork = "appodeal";

std::optional<std::string> textField(const json& record, const char* field) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(field);
  if (it == record.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool flag(const json& event, const char* field) {
  auto it = event.find(field);
  return it != event.end() && it->is_boolean() && it->get<bool>();
}

std::string phaseOf(const json& event) {
  auto it = event.find("phase");
  return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

json placementOptions(const std::optional<std::string>& placement) {
  json options = json::object();
  if (placement) options["placement"] = *placement;
  return options;
}

}  // namespace

AppodealAds::AppodealAds(AppContext& ctx) : ctx_(ctx), utils_(ctx.module<Utils>()), fake_(ctx.module<Fake>()) {}

bool AppodealAds::onSim() const { return utils_->onSim().first; }

void AppodealAds::prepare(std::optional<bool> enable, std::optional<json> params) {
  if (prepared_) return;
  prepared_ = true;

  const json p = params && params->is_object() ? *params : json::object();
  // A field replaces its setting only when present; false is a value.
  auto take = [&p](const char* field, auto& setting, auto isType) {
    auto it = p.find(field);
    json v = Utils::fnn({it != p.end() ? *it : json(), json(setting)});
    if (isType(v)) setting = v.get<std::decay_t<decltype(setting)>>();
  };
  take("testMode", settings_.testMode, [](const json& v) { return v.is_boolean(); });
  take("verbose", settings_.verbose, [](const json& v) { return v.is_boolean(); });
  take("iosID", settings_.iosID, [](const json& v) { return v.is_string(); });
  take("initDelay", settings_.initDelay, [](const json& v) { return v.is_number(); });
  take("isCOPPACompliant", settings_.isCOPPACompliant, [](const json& v) { return v.is_boolean(); });
  if (auto it = p.find("supportedAdTypes"); it != p.end() && it->is_array()) {
    std::vector<std::string> types;
    for (auto& t : *it)
      if (t.is_string()) types.push_back(t.get<std::string>());
    settings_.supportedAdTypes = types;
  }
  if (auto it = p.find("hasGDPRConsent"); it != p.end() && it->is_boolean()) settings_.hasGDPRConsent = it->get<bool>();
  if (auto it = p.find("bannerAfterInit"); it != p.end() && it->is_object()) settings_.bannerAfterInit = *it;
  if (auto it = p.find("interstitialAfterInit"); it != p.end() && it->is_object())
    settings_.interstitialAfterInit = *it;

  registry_.clear();
  state_ = State::Prepared;
  if (!enable.value_or(false)) {
    disableModule();
    return;
  }

  appKey_ = utils_->os() == "android" ? std::string(build_settings::appodealAndroidKey) : settings_.iosID;

  if (!onSim()) {
    std::weak_ptr<AppodealAds> self = weak_from_this();
    ctx_.rt.loop.performWithDelay(settings_.initDelay, [self] {
      if (auto ads = self.lock()) ads->startNetwork();
    });
    return;
  }
  afterStart();
}

void AppodealAds::afterStart() {
  if (!settings_.bannerAfterInit.is_null()) {
    showBanner(textField(settings_.bannerAfterInit, "position"), textField(settings_.bannerAfterInit, "placement"));
  } else if (!settings_.interstitialAfterInit.is_null()) {
    showInterstitial({}, textField(settings_.interstitialAfterInit, "placement"));
  }
}

void AppodealAds::startNetwork() {
  json options{{"appKey", appKey_},
               {"testMode", settings_.testMode},
               {"supportedAdTypes", settings_.supportedAdTypes},
               {"childDirectedTreatment", settings_.isCOPPACompliant}};
  if (settings_.hasGDPRConsent) options["hasUserConsent"] = *settings_.hasGDPRConsent;

  std::weak_ptr<AppodealAds> self = weak_from_this();
  // Does nothing once disabled: a start already scheduled then brings no after-start advert.
  listen("init", [self](const json& event) {
    if (auto ads = self.lock()) ads->onStartEvent(event);
  });
  ctx_.rt.ads.init(
      [self](const json& event) {
        if (auto ads = self.lock()) ads->onNetworkEvent(event);
      },
      options);
}

void AppodealAds::onStartEvent(const json& event) {
  if (phaseOf(event) != "init") return;
  registry_.erase("init");
  if (flag(event, "isError")) {
    disableModule(true);
    return;
  }
  afterStart();
}

void AppodealAds::onNetworkEvent(const json& event) {
  if (settings_.verbose) utils_->dump(event, "appodeal listener");
  // Changes that a listener makes to the registry apply from the next event on.
  auto listeners = registry_;
  for (auto& [name, fn] : listeners)
    if (fn) fn(event);
}

void AppodealAds::showBanner(std::optional<std::string> position, std::optional<std::string> placement) {
  if (!live()) return;
  if (onSim()) {
    fake_->showBanner(kNetwork, appKey_, position, placement);
    return;
  }
  json options{{"yAlign", position.value_or("bottom")}};
  if (placement) options["placement"] = *placement;
  ctx_.rt.ads.show("banner", options);
}

void AppodealAds::hideBanner() {
  if (!live()) return;
  if (onSim()) {
    fake_->hideBanner();
    return;
  }
  ctx_.rt.ads.hide("banner");
}

void AppodealAds::showInterstitial(std::function<void()> onDone, std::optional<std::string> placement) {
  if (!live()) return;
  if (!onDone) onDone = [] {};
  if (onSim()) {
    fake_->showInterstitial(kNetwork, appKey_, onDone, placement);
    return;
  }
  std::weak_ptr<AppodealAds> self = weak_from_this();
  listen("interstitial", [self, onDone](const json& event) {
    auto ads = self.lock();
    if (!ads) return;
    const std::string phase = phaseOf(event);
    if (flag(event, "isError") && phase == "interstitial") {
      ads->ignore("interstitial");
    } else if (phase == "hidden" || phase == "playbackEnded") {
      ads->ignore("interstitial");
      onDone();
    }
  });
  ctx_.rt.ads.show("interstitial", placementOptions(placement));
}

void AppodealAds::showRewarded(std::function<void()> onSuccess, std::function<void()> onFail,
                               std::optional<std::string> placement) {
  if (!live()) return;
  if (!onSuccess) onSuccess = [] {};
  if (!onFail) onFail = [] {};
  if (onSim()) {
    fake_->showRewarded(kNetwork, appKey_, onSuccess, onFail, placement);
    return;
  }
  std::weak_ptr<AppodealAds> self = weak_from_this();
  listen("rewarded", [self, onSuccess, onFail](const json& event) {
    auto ads = self.lock();
    if (!ads) return;
    const std::string phase = phaseOf(event);
    if (flag(event, "isError") && phase == "rewardedVideo") {
      ads->ignore("rewarded");
      onFail();
    } else if (phase == "hidden" || phase == "playbackEnded") {
      ads->ignore("rewarded");
      onSuccess();
    }
  });
  ctx_.rt.ads.show("rewardedVideo", placementOptions(placement));
}

std::optional<bool> AppodealAds::isLoaded(const std::string& adType) {
  if (!live()) return std::nullopt;
  if (onSim()) return true;
  return ctx_.rt.ads.isLoaded(adType);
}

void AppodealAds::load(const std::string& adType) {
  if (!live() || onSim()) return;
  ctx_.rt.ads.load(adType);
}

void AppodealAds::listen(const std::string& listenerName, AdEventListener fn) {
  if (!live()) return;
  registry_[listenerName] = std::move(fn);
}

void AppodealAds::ignore(const std::string& listenerName) {
  if (!live()) return;
  registry_.erase(listenerName);
}

void AppodealAds::ignoreAll() {
  if (!live()) return;
  registry_.clear();
}

void AppodealAds::disableModule(std::optional<bool> clearListeners) {
  if (!live()) return;
  if (clearListeners.value_or(false)) registry_.clear();
  state_ = State::Disabled;
}

}  // namespace app::easy::ads
