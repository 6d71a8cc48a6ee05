/*
 * Answers an analytics start request with a successful "init" event after a 50 ms timer on the
 * run's loop, keeping the request for inspection.
 */
#include <set>

#include "engine/runtime.h"
#include "engine/services/ads.h"

namespace engine {

struct AnalyticsClient::Impl {
  explicit Impl(Runtime& r) : rt(r) {}
  Runtime& rt;
  AdListener listener;
  std::vector<nlohmann::json> requests;
  std::set<TimerId> timers;
  bool started = false;
};

AnalyticsClient::AnalyticsClient(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {}

AnalyticsClient::~AnalyticsClient() {
  // The timer callback holds a bare Impl pointer, so it must not outlive this object.
  for (TimerId t : impl_->timers) impl_->rt.loop.cancel(t);
}

void AnalyticsClient::init(AdListener listener, const nlohmann::json& options) {
  // The options hold the access key: kept for inspection, never printed.
  impl_->requests.push_back({{"request", "init"}, {"options", options}});
  impl_->listener = std::move(listener);
  Impl* impl = impl_.get();
  auto id = std::make_shared<TimerId>(0);
  *id = impl->rt.loop.performWithDelay(50, [impl, id] {
    impl->timers.erase(*id);
    impl->started = true;
    // Calling a copy keeps the running function alive if the listener calls init again and so
    // replaces the stored one.
    auto fn = impl->listener;
    if (fn) fn({{"name", "analyticsRequest"}, {"phase", "init"}, {"provider", "flurry"}, {"isError", false}});
  });
  impl->timers.insert(*id);
}

bool AnalyticsClient::started() const { return impl_->started; }

const std::vector<nlohmann::json>& AnalyticsClient::requests() const { return impl_->requests; }

}  // namespace engine
