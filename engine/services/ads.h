#pragma once
// Stand-ins for the outside ad networks and the analytics service, which cannot be reached here.
// They answer with events as the real clients would, and draw their adverts on the stage.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Runtime;

// How a run's stand-in ad network behaves (flags --ads-init and --ads-loaded).
struct AdsBehaviour {
  std::string init = "ok";  // "ok", "fail" or "never"
  bool loaded = true;
};

using AdListener = std::function<void(const nlohmann::json& event)>;  // carries "phase" and "isError"

// The first ad network's client.
class AdNetworkClient {
 public:
  AdNetworkClient(Runtime& rt, AdsBehaviour behaviour);
  ~AdNetworkClient();
  // options: appKey, testMode, supportedAdTypes, hasUserConsent (optional), childDirectedTreatment.
  void init(AdListener listener, const nlohmann::json& options);
  // adType "banner" (options: yAlign "top"/"bottom", placement), "interstitial", "rewardedVideo".
  void show(const std::string& adType, const nlohmann::json& options = nlohmann::json::object());
  void hide(const std::string& adType);
  bool isLoaded(const std::string& adType) const;
  void load(const std::string& adType);

  // What was asked of the client, for tests and scripts: {"request": "...", ...}.
  const std::vector<nlohmann::json>& requests() const;
  // Whether the start has succeeded (its "init" event has been sent).
  bool started() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The second ad network's client (used only by a wrapper the app never loads).
class SecondAdNetworkClient {
 public:
  SecondAdNetworkClient(Runtime& rt, AdsBehaviour behaviour);
  ~SecondAdNetworkClient();
  // options: sdkKey, testMode, verboseLogging.
  void init(AdListener listener, const nlohmann::json& options);
  void setHasUserConsent(bool consent);
  void show(const std::string& adType, const nlohmann::json& options = nlohmann::json::object());
  void hide(const std::string& adType);
  bool isLoaded(const std::string& adType) const;
  void load(const std::string& adType);
  const std::vector<nlohmann::json>& requests() const;
  bool started() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The analytics service's client.
class AnalyticsClient {
 public:
  explicit AnalyticsClient(Runtime& rt);
  ~AnalyticsClient();
  // options: apiKey, crashReportingEnabled. Answers with an "init" event carrying "provider".
  void init(AdListener listener, const nlohmann::json& options);
  bool started() const;  // its "init" event has been sent
  const std::vector<nlohmann::json>& requests() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
