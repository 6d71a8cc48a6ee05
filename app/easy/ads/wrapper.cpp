/*
 * Runs one advert network, with row_ supplying what differs between networks. prepare() merges the
 * parameters into settings_, then disables the wrapper, shows the after-start advert at once on
 * the simulator, or schedules startNetwork(). From then on the client's events enter through
 * onNetworkEvent() and fan out to registry_, where the start and each full-screen advert keep a
 * listener that removes itself when finished. Callbacks given to the loop and the client hold weak
 * pointers, so a wrapper must be owned by a shared_ptr for them to reach it.
 */
#include "app/easy/ads/wrapper.h"

#include <cassert>
#include <variant>

#include "app/context.h"
#include "app/easy/ads/fake.h"
#include "app/easy/utils.h"
#include "engine/runtime.h"

namespace app::easy::ads {

using nlohmann::json;

namespace {

// Absent when the record is not an object, lacks the field or holds something other than text
// there. An empty text still counts as present.
std::optional<std::string> textField(const json& record, const char* field) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(field);
  if (it == record.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Only a real boolean true counts: a missing field, 1 or "true" all give false.
bool flag(const json& event, const char* field) {
  auto it = event.find(field);
  return it != event.end() && it->is_boolean() && it->get<bool>();
}

// A missing or non-text phase becomes an empty text, which matches none of the phases tested
// below.
std::string phaseOf(const json& event) {
  auto it = event.find("phase");
  return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Without a placement the key is left out altogether, not sent as null.
json placementOptions(const std::optional<std::string>& placement) {
  json options = json::object();
  if (placement) options["placement"] = *placement;
  return options;
}

// Every ad parameter a wrapper can read, with the setting it replaces.
using Member = std::variant<bool AdSettings::*, double AdSettings::*, std::string AdSettings::*,
                            std::vector<std::string> AdSettings::*, std::optional<bool> AdSettings::*,
                            json AdSettings::*>;

// Maps a parameter name to a pointer to its setting, so takeSettings() can fill fields of
// different types in one loop. A new ad parameter needs an entry here and, if its type is new, an
// alternative in Member and a take() overload.
const std::map<std::string, Member>& members() {
  static const std::map<std::string, Member> table = {
      {"testMode", &AdSettings::testMode},
      {"verbose", &AdSettings::verbose},
      {"verboseLogging", &AdSettings::verboseLogging},
      {"androidID", &AdSettings::androidID},
      {"iosID", &AdSettings::iosID},
      {"initDelay", &AdSettings::initDelay},
      {"supportedAdTypes", &AdSettings::supportedAdTypes},
      {"isCOPPACompliant", &AdSettings::isCOPPACompliant},
      {"hasGDPRConsent", &AdSettings::hasGDPRConsent},
      {"bannerAfterInit", &AdSettings::bannerAfterInit},
      {"interstitialAfterInit", &AdSettings::interstitialAfterInit},
  };
  return table;
}

// A field replaces its setting only when present (the first-present rule: false is a value) and
// of the setting's kind; anything else keeps the setting.
template <class T, class IsKind>
void takeScalar(const json& field, T& setting, IsKind isKind) {
  // For a setting of true, a field of false gives false, a null field gives true again, and a
  // field of "no" fails the kind test, so true stays.
  json v = Utils::fnn({field, json(setting)});
  if (isKind(v)) setting = v.get<T>();
}

void take(const json& field, bool& s) { takeScalar(field, s, [](const json& v) { return v.is_boolean(); }); }
void take(const json& field, double& s) { takeScalar(field, s, [](const json& v) { return v.is_number(); }); }
void take(const json& field, std::string& s) { takeScalar(field, s, [](const json& v) { return v.is_string(); }); }
// An array replaces the whole list instead of adding to it, and entries that are not text are
// dropped: ["banner", 5] leaves just "banner", and [] empties the list.
void take(const json& field, std::vector<std::string>& s) {
  if (!field.is_array()) return;
  s.clear();
  for (auto& t : field)
    if (t.is_string()) s.push_back(t.get<std::string>());
}
void take(const json& field, std::optional<bool>& s) {
  if (field.is_boolean()) s = field.get<bool>();
}
void take(const json& field, json& s) {  // the after-start adverts: records only
  if (field.is_object()) s = field;
}

}  // namespace

// settings_ copies from row_, not from the moved-from parameter. This relies on row_ being
// declared before settings_ in the class.
AdWrapper::AdWrapper(AppContext& ctx, AdWrapperRow row)
    : ctx_(ctx), row_(std::move(row)), utils_(ctx.module<Utils>()), fake_(ctx.module<Fake>()), settings_(row_.before) {
  for ([[maybe_unused]] const auto& name : row_.fieldsRead) assert(members().count(name) && "unknown ad parameter");
}

bool AdWrapper::onSim() const { return utils_->onSim().first; }

engine::AdClient& AdWrapper::client() const { return row_.client(ctx_.rt); }

void AdWrapper::takeSettings(const json& params) {
  for (const auto& name : row_.fieldsRead) {
    // Asserts vanish in builds with NDEBUG, so a name without an entry is skipped here as well.
    auto member = members().find(name);
    if (member == members().end()) continue;
    auto it = params.find(name);
    const json field = it != params.end() ? *it : json();
    // The type of the member pointer picks the take() overload, which decides what kinds of value
    // are accepted.
    std::visit([&](auto m) { take(field, settings_.*m); }, member->second);
  }
}

void AdWrapper::prepare(std::optional<bool> enable, std::optional<json> params) {
  // A flag apart from state_, so a disabled wrapper cannot be brought back by a second call.
  if (prepared_) return;
  prepared_ = true;

  takeSettings(params && params->is_object() ? *params : json::object());

  registry_.clear();
  // Set even when the wrapper is about to be disabled, because disableModule() does nothing unless
  // the state is Prepared.
  state_ = State::Prepared;
  if (!enable.value_or(false)) {
    disableModule();
    return;
  }

  // Read after takeSettings(), so a key from the parameters is the one used. Any system other than
  // "android" takes the iOS key.
  appKey_ = utils_->os() == "android" ? settings_.androidID : settings_.iosID;

  if (!onSim()) {
    std::weak_ptr<AdWrapper> self = weak_from_this();
    // The timer does not keep the wrapper alive; if it is gone when the delay ends, nothing
    // starts.
    ctx_.rt.loop.performWithDelay(settings_.initDelay, [self] {
      if (auto ads = self.lock()) ads->startNetwork();
    });
    return;
  }
  // The simulator has no network start to wait for, so the advert is shown before prepare()
  // returns and the consent step is not run.
  afterStart();
}

// At most one advert is shown: when both settings are present, the banner wins.
void AdWrapper::afterStart() {
  if (!settings_.bannerAfterInit.is_null()) {
    showBanner(textField(settings_.bannerAfterInit, "position"), textField(settings_.bannerAfterInit, "placement"));
  } else if (!settings_.interstitialAfterInit.is_null()) {
    showInterstitial({}, textField(settings_.interstitialAfterInit, "placement"));
  }
}

void AdWrapper::startNetwork() {
  const json options = row_.startOptions(settings_, appKey_);

  std::weak_ptr<AdWrapper> self = weak_from_this();
  // Does nothing once disabled: a start already scheduled then brings no after-start advert.
  listen("init", [self](const json& event) {
    if (auto ads = self.lock()) ads->onStartEvent(event);
  });
  // The "init" listener is registered before this call, so a start event is caught even if the
  // client sends it at once.
  client().init(
      [self](const json& event) {
        if (auto ads = self.lock()) ads->onNetworkEvent(event);
      },
      options);
}

void AdWrapper::onStartEvent(const json& event) {
  if (phaseOf(event) != "init") return;
  // The start is handled once. Erasing the listener while it runs does not destroy it, since
  // onNetworkEvent() is calling a copy.
  registry_.erase("init");
  if (flag(event, "isError")) {
    disableModule(true);
    return;
  }
  if (row_.consentStep) row_.consentStep(ctx_.rt, settings_);
  afterStart();
}

void AdWrapper::onNetworkEvent(const json& event) {
  if (settings_.verbose) utils_->dump(event, row_.verboseLabel);
  // Changes that a listener makes to the registry apply from the next event on.
  auto listeners = registry_;
  // Names are only keys for replacing and removing. Each event goes to every listener, in name
  // order, so a listener has to test the phase itself.
  for (auto& [name, fn] : listeners)
    if (fn) fn(event);
}

void AdWrapper::showBanner(std::optional<std::string> position, std::optional<std::string> placement) {
  if (!live()) return;
  if (onSim()) {
    fake_->showBanner(row_.network, appKey_, position, placement);
    return;
  }
  json options{{"yAlign", position.value_or("bottom")}};
  if (placement) options["placement"] = *placement;
  client().show("banner", options);
}

void AdWrapper::hideBanner() {
  if (!live()) return;
  if (onSim()) {
    fake_->hideBanner();
    return;
  }
  client().hide("banner");
}

void AdWrapper::showInterstitial(std::function<void()> onDone, std::optional<std::string> placement) {
  if (!live()) return;
  if (!onDone) onDone = [] {};
  if (onSim()) {
    fake_->showInterstitial(row_.network, appKey_, onDone, placement);
    return;
  }
  std::weak_ptr<AdWrapper> self = weak_from_this();
  // The name is a single slot: showing again before the end event replaces this listener together
  // with its onDone.
  listen("interstitial", [self, onDone](const json& event) {
    auto ads = self.lock();
    if (!ads) return;
    const std::string phase = phaseOf(event);
    // A failed interstitial drops its listener without calling onDone.
    if (flag(event, "isError") && phase == "interstitial") {
      ads->ignore("interstitial");
    } else if (phase == "hidden" || phase == "playbackEnded") {
      // Removed before onDone runs, because onDone may show the next interstitial and removing
      // afterwards would erase that one's listener. It also limits onDone to one call: if
      // "playbackEnded" comes first, a later "hidden" finds no listener.
      ads->ignore("interstitial");
      onDone();
    }
  });
  client().show("interstitial", placementOptions(placement));
}

void AdWrapper::showRewarded(std::function<void()> onSuccess, std::function<void()> onFail,
                             std::optional<std::string> placement) {
  if (!live()) return;
  if (!onSuccess) onSuccess = [] {};
  if (!onFail) onFail = [] {};
  if (onSim()) {
    fake_->showRewarded(row_.network, appKey_, onSuccess, onFail, placement);
    return;
  }
  std::weak_ptr<AdWrapper> self = weak_from_this();
  // The listener is named "rewarded", while the client's advert type and error phase are
  // "rewardedVideo". An error event with that phase leads to onFail, and either end phase leads to
  // onSuccess.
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
  client().show("rewardedVideo", placementOptions(placement));
}

std::optional<bool> AdWrapper::isLoaded(const std::string& adType) {
  if (!live()) return std::nullopt;
  if (onSim()) return true;
  return client().isLoaded(adType);
}

void AdWrapper::load(const std::string& adType) {
  if (!live() || onSim()) return;
  client().load(adType);
}

void AdWrapper::listen(const std::string& listenerName, AdEventListener fn) {
  if (!live()) return;
  registry_[listenerName] = std::move(fn);
}

void AdWrapper::ignore(const std::string& listenerName) {
  if (!live()) return;
  registry_.erase(listenerName);
}

void AdWrapper::ignoreAll() {
  if (!live()) return;
  registry_.clear();
}

void AdWrapper::disableModule(std::optional<bool> clearListeners) {
  if (!live()) return;
  // Without clearListeners the registry stays, and onNetworkEvent(), which does not test the
  // state, still passes events to it. ignoreAll() can no longer empty it once the state is
  // Disabled.
  if (clearListeners.value_or(false)) registry_.clear();
  state_ = State::Disabled;
}

}  // namespace app::easy::ads
