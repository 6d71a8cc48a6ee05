#pragma once
// What every ad wrapper is: keeps its network's settings, starts the network shortly after `prepare`,
// shows the after-start advert after a successful start, hands every network event to named
// listeners, and on the desktop simulator shows simulated adverts in place of real ones.
//
// States: unprepared (until `prepare`), disabled, simulated and live. Until `prepare` every operation
// does nothing; `prepare` acts only on its first call; once disabled, every operation does nothing.
//
// A wrapper for one network is this core and its row of differences (AdWrapperRow).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class AdClient;
class Runtime;
}  // namespace engine

namespace app {
struct AppContext;
}

namespace app::easy {
class Utils;
}

namespace app::easy::ads {

class Fake;

using AdEventListener = std::function<void(const nlohmann::json& event)>;

// A wrapper's settings, each under the name of the ad parameter that replaces it. A wrapper uses
// the ones its row reads and its start options name; the rest keep their values.
struct AdSettings {
  bool testMode = true;
  bool verbose = false;
  bool verboseLogging = false;  // the network client's own logging
  std::string androidID;        // the application key on Android
  std::string iosID = "IOS_ID_HERE";
  double initDelay = 30;  // ms from `prepare` to the network start
  std::vector<std::string> supportedAdTypes;
  bool isCOPPACompliant = false;
  std::optional<bool> hasGDPRConsent;    // taken unchanged: absent stays absent
  nlohmann::json bannerAfterInit;        // null: none
  nlohmann::json interstitialAfterInit;  // null: none
};

// Where one ad wrapper differs from another.
struct AdWrapperRow {
  std::string network;       // given to the simulated adverts
  std::string verboseLabel;  // the label of the verbose print of each event
  std::function<engine::AdClient&(engine::Runtime&)> client;
  AdSettings before;                    // the settings before `prepare`
  std::vector<std::string> fieldsRead;  // the ad parameters that `prepare` reads, by field name
  // The network start's options, from the settings and the application key in use.
  std::function<nlohmann::json(const AdSettings&, const std::string& appKey)> startOptions;
  // After a successful start, before the after-start advert (none when empty).
  std::function<void(engine::Runtime&, const AdSettings&)> consentStep;
};

class AdWrapper : public std::enable_shared_from_this<AdWrapper> {
 public:
  AdWrapper(AppContext& ctx, AdWrapperRow row);
  virtual ~AdWrapper() = default;
  AdWrapper(const AdWrapper&) = delete;
  AdWrapper& operator=(const AdWrapper&) = delete;

  // `enable` absent counts as false; `params` (the ad parameters record) absent counts as {}.
  void prepare(std::optional<bool> enable = std::nullopt, std::optional<nlohmann::json> params = std::nullopt);

  void showBanner(std::optional<std::string> position = std::nullopt,
                  std::optional<std::string> placement = std::nullopt);
  void hideBanner();
  void showInterstitial(std::function<void()> onDone = {}, std::optional<std::string> placement = std::nullopt);
  void showRewarded(std::function<void()> onSuccess = {}, std::function<void()> onFail = {},
                    std::optional<std::string> placement = std::nullopt);
  // No answer while unprepared or disabled; true for every type when simulated.
  std::optional<bool> isLoaded(const std::string& adType);
  void load(const std::string& adType);

  void listen(const std::string& listenerName, AdEventListener fn);
  void ignore(const std::string& listenerName);
  void ignoreAll();
  // Offered from `prepare` on (does nothing before it). `clearListeners` absent counts as false.
  void disableModule(std::optional<bool> clearListeners = std::nullopt);

  // Inspection, for tests and the tour.
  enum class State { Unprepared, Disabled, Prepared };
  State state() const { return state_; }
  bool hasListener(const std::string& name) const { return registry_.count(name) != 0; }
  std::size_t listenerCount() const { return registry_.size(); }

 private:
  bool live() const { return state_ == State::Prepared; }
  bool onSim() const;
  engine::AdClient& client() const;
  void takeSettings(const nlohmann::json& params);
  void startNetwork();
  void onStartEvent(const nlohmann::json& event);
  void onNetworkEvent(const nlohmann::json& event);
  void afterStart();

  AppContext& ctx_;
  const AdWrapperRow row_;
  std::shared_ptr<Utils> utils_;
  std::shared_ptr<Fake> fake_;
  State state_ = State::Unprepared;
  bool prepared_ = false;
  AdSettings settings_;
  std::string appKey_;  // the application key in use
  std::map<std::string, AdEventListener> registry_;
};

}  // namespace app::easy::ads
