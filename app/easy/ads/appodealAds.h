#pragma once
// The app's one way to the outside ad network: keeps the network's settings, starts it shortly after
// `prepare`, shows the banner after a successful start, hands every network event to named listeners,
// and on the desktop simulator shows simulated adverts in place of real ones.
//
// States: unprepared (until `prepare`), disabled, simulated and live. Until `prepare` every operation
// does nothing; `prepare` acts only on its first call; once disabled, every operation does nothing.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {
struct AppContext;
}

namespace app::easy {
class Utils;
}

namespace app::easy::ads {

class Fake;

using AdEventListener = std::function<void(const nlohmann::json& event)>;

class AppodealAds : public std::enable_shared_from_this<AppodealAds> {
 public:
  // Made once per run through `ctx.module<AppodealAds>()` (with the utility module and the
  // simulated adverts).
  explicit AppodealAds(AppContext& ctx);
  AppodealAds(const AppodealAds&) = delete;
  AppodealAds& operator=(const AppodealAds&) = delete;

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
  struct Settings {
    bool testMode = true;
    bool verbose = false;
    std::string iosID = "IOS_ID_HERE";
    double initDelay = 30;
    std::vector<std::string> supportedAdTypes{"banner", "interstitial", "rewardedVideo"};
    bool isCOPPACompliant = false;
    std::optional<bool> hasGDPRConsent;
    nlohmann::json bannerAfterInit;        // null: none
    nlohmann::json interstitialAfterInit;  // null: none
  };

  bool live() const { return state_ == State::Prepared; }
  bool onSim() const;
  void startNetwork();
  void onStartEvent(const nlohmann::json& event);
  void onNetworkEvent(const nlohmann::json& event);
  void afterStart();

  AppContext& ctx_;
  std::shared_ptr<Utils> utils_;
  std::shared_ptr<Fake> fake_;
  State state_ = State::Unprepared;
  bool prepared_ = false;
  Settings settings_;
  std::string appKey_;  // the application key in use
  std::map<std::string, AdEventListener> registry_;
};

}  // namespace app::easy::ads
