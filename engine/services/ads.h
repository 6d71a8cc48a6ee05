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

// What an ad wrapper asks of an ad network's client, whichever network it is.
class AdClient {
 public:
  virtual ~AdClient() = default;
  // Starts the network; the listener gets every event from then on.
  virtual void init(AdListener listener, const nlohmann::json& options) = 0;
  // adType "banner" (options: yAlign "top"/"bottom", placement), "interstitial", "rewardedVideo".
  virtual void show(const std::string& adType, const nlohmann::json& options) = 0;
  void show(const std::string& adType) { show(adType, nlohmann::json::object()); }
  virtual void hide(const std::string& adType) = 0;
  virtual bool isLoaded(const std::string& adType) const = 0;
  virtual void load(const std::string& adType) = 0;

  // What was asked of the client, for tests and scripts: {"request": "...", ...}.
  virtual const std::vector<nlohmann::json>& requests() const = 0;
  // Whether the start has succeeded (its "init" event has been sent).
  virtual bool started() const = 0;
};

// A stand-in for an outside ad network: requests on record, answers on the loop, adverts on the stage.
class StandInAdClient : public AdClient {
 public:
  ~StandInAdClient() override;
  void init(AdListener listener, const nlohmann::json& options) override;
  using AdClient::show;
  void show(const std::string& adType, const nlohmann::json& options) override;
  void hide(const std::string& adType) override;
  bool isLoaded(const std::string& adType) const override;
  void load(const std::string& adType) override;
  const std::vector<nlohmann::json>& requests() const override;
  bool started() const override;

  struct Impl;

 protected:
  // provider: the network's name, carried by every event and written on its adverts.
  StandInAdClient(Runtime& rt, AdsBehaviour behaviour, std::string provider);
  void record(nlohmann::json request);

 private:
  std::unique_ptr<Impl> impl_;
};

// The first ad network's client.
// Start options: appKey, testMode, supportedAdTypes, hasUserConsent (optional), childDirectedTreatment.
class AdNetworkClient final : public StandInAdClient {
 public:
  AdNetworkClient(Runtime& rt, AdsBehaviour behaviour);
};

// The second ad network's client (used only by a wrapper the app never loads).
// Start options: sdkKey, testMode, verboseLogging; the consent comes apart, after the start.
class SecondAdNetworkClient final : public StandInAdClient {
 public:
  SecondAdNetworkClient(Runtime& rt, AdsBehaviour behaviour);
  void setHasUserConsent(bool consent);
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
