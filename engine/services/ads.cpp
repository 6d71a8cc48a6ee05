/*
 * Plays the part of an ad network without reaching one: requests are put on record, adverts are
 * drawn as stage groups, and answers go back to a listener as JSON events. A successful init must
 * come first, since show draws nothing until the start timer has set started_. From then on show
 * either posts an error or draws a banner or a panel and posts "displayed"; a panel's own close
 * button later posts "hidden". These answers run through timers kept in timers_, which the
 * destructor cancels. The public client classes forward to this shared part.
 */
#include "engine/services/ads.h"

#include <set>

#include "engine/runtime.h"

namespace engine {

namespace detail {

// How the stand-in adverts look: a dark-blue strip or panel with white "Sample advert" texts, so
// that nobody takes them for the app's own grey simulated adverts.
namespace look {
const Color kTray{0.06, 0.13, 0.38, 1};
const Color kEdge{0.35, 0.75, 1, 1};
const Color kTitle{1, 1, 1, 1};
const Color kNote{0.7, 0.85, 1, 1};
constexpr double kBannerHeight = 50;
constexpr double kStartDelay = 50;  // ms from a start request to its answer
}  // namespace look

// What both stand-in ad networks share: requests on record, answers on the loop, adverts on the stage.
class StandInNetwork {
 public:
  StandInNetwork(Runtime& rt, AdsBehaviour behaviour, std::string provider)
      : rt_(rt), behaviour_(std::move(behaviour)), provider_(std::move(provider)) {}
  virtual ~StandInNetwork() {
    // Pending callbacks hold a bare this, so one left in the loop would run on a destroyed object.
    for (TimerId t : timers_) rt_.loop.cancel(t);
  }
  StandInNetwork(const StandInNetwork&) = delete;
  StandInNetwork& operator=(const StandInNetwork&) = delete;

  void init(AdListener listener, const nlohmann::json& options) {
    // The options may hold the application key: they are kept for inspection, never printed.
    record({{"request", "init"}, {"options", options}});
    listener_ = std::move(listener);
    // With "never" the listener is stored but hears nothing from init, and started_ stays as it
    // was, so a show after a first such init answers with the "has not started" error.
    if (behaviour_.init == "never") return;
    // A value other than "fail" or "never" counts as success.
    bool ok = behaviour_.init != "fail";
    later(look::kStartDelay, [this, ok] {
      // Set before the event goes out, so a listener that calls show from inside it gets past the
      // started check.
      if (ok) started_ = true;
      nlohmann::json e = event("init", "", !ok);
      if (!ok) e["response"] = "the network could not start";
      deliver(e);
    });
  }

  void show(const std::string& adType, const nlohmann::json& options) {
    record({{"request", "show"}, {"adType", adType}, {"options", options}});
    bool panel = adType == "interstitial" || adType == "rewardedVideo";
    // Another ad type stays on record but draws nothing and gets no event.
    if (adType != "banner" && !panel) return;
    // A real network shows nothing before its start has succeeded.
    if (!started_) {
      // A refused show carries the ad type in "phase" as well as in "type"; isError tells it from
      // "displayed".
      nlohmann::json e = event(adType, adType, true);
      e["response"] = "the network has not started";
      post(e);
      return;
    }
    // This flag is fixed when the client is made: calling load does not change it.
    if (!behaviour_.loaded) {
      nlohmann::json e = event(adType, adType, true);
      e["response"] = "no advert loaded";
      post(e);
      return;
    }
    if (adType == "banner") {
      std::string yAlign = "bottom";
      // A const lookup of a missing key is undefined in nlohmann::json, and reading a non-string
      // as a string throws, so both are ruled out first; such options leave the banner at the
      // bottom.
      if (options.is_object() && options.contains("yAlign") && options["yAlign"].is_string())
        yAlign = options["yAlign"].get<std::string>();
      showBanner(yAlign);
    } else {
      showPanel(adType);
    }
    post(event("displayed", adType, false));
  }

  void hide(const std::string& adType) {
    record({{"request", "hide"}, {"adType", adType}});
    // Panels are left alone here: they go when their button is used or a new one of their kind
    // replaces them.
    if (adType == "banner") removeBanner();
  }

  // Even a query is recorded, which is why requests_ is mutable.
  bool isLoaded(const std::string& adType) const {
    record({{"request", "isLoaded"}, {"adType", adType}});
    return behaviour_.loaded;
  }

  void load(const std::string& adType) { record({{"request", "load"}, {"adType", adType}}); }

  void record(nlohmann::json request) const { requests_.push_back(std::move(request)); }
  const std::vector<nlohmann::json>& requests() const { return requests_; }
  bool started() const { return started_; }

 private:
  struct Shown {
    Handle<Group> group;
  };

  nlohmann::json event(const std::string& phase, const std::string& type, bool isError) const {
    nlohmann::json e = {{"name", "adsRequest"}, {"provider", provider_}, {"phase", phase}, {"isError", isError}};
    if (!type.empty()) e["type"] = type;
    return e;
  }

  void later(double ms, std::function<void()> fn) {
    // The callback has to know its own timer id, which exists only once performWithDelay returns,
    // so both share a box filled in afterwards. The loop must not run the callback before that
    // return, or the insert below would leave a spent id in timers_.
    auto id = std::make_shared<TimerId>(0);
    *id = rt_.loop.performWithDelay(ms, [this, id, fn = std::move(fn)] {
      // Taken off the list before fn runs, so the timer now firing is no longer among those to
      // cancel.
      timers_.erase(*id);
      fn();
    });
    timers_.insert(*id);
  }

  // Networks answer asynchronously: events arrive on a later tick of the loop, in order.
  void post(nlohmann::json e) {
    later(0, [this, e = std::move(e)] { deliver(e); });
  }

  void deliver(const nlohmann::json& e) {
    auto listener = listener_;  // the listener may start the client anew
    if (listener) listener(e);
  }

  // Keeps a stage-level group above every scene, as the real adverts' native views are.
  Shown keepInFront(Group& group) {
    Shown s;
    s.group = group.handleAs<Group>();
    rt_.stage.keepInFront(group);  // on every change of the stage's top-level order, not every frame
    return s;
  }

  void addText(Group& group, const std::string& text, double x, double y, double size, const Color& color) {
    TextOptions o;
    o.text = text;
    o.x = x;
    o.y = y;
    o.fontSize = size;
    auto t = newText(group, o);
    t->setFillColor(color);
  }

  void showBanner(const std::string& yAlign) {
    removeBanner();
    const ContentMetrics& m = rt_.metrics();
    Group& group = *newGroup(rt_.stage.root());
    group.name = "adBanner";
    double cx = m.screenOriginX + m.actualContentWidth / 2;
    double h = look::kBannerHeight;
    // The y is the strip's centre. With a safe top of 20 a top banner sits at 20 + 25 = 45; on a
    // screen from 0 to 480 a bottom one sits at 480 - 25 = 455, measured from the full screen
    // edge, not the safe one.
    double cy = yAlign == "top" ? m.safeScreenOriginY + h / 2 : m.screenOriginY + m.actualContentHeight - h / 2;
    auto tray = newRect(group, cx, cy, m.actualContentWidth, h);
    tray->name = "adBannerTray";
    tray->setFillColor(look::kTray);
    tray->setStrokeColor(look::kEdge);
    tray->strokeWidth = 1;
    // The advert takes every touch on it, as a native view over the app does.
    tray->addTouchListener([](TouchEvent&) { return true; });
    tray->addTapListener([](TapEvent&) { return true; });
    addText(group, "Sample advert", cx, cy - 7, 16, look::kTitle);
    addText(group, provider_ + " stand-in banner", cx, cy + 13, 10, look::kNote);
    banner_ = keepInFront(group);
  }

  void removeBanner() {
    // The handle gives null once the group is gone, so a banner already removed elsewhere is not
    // removed again.
    if (auto* g = banner_.group.get()) g->removeSelf();
    banner_ = Shown{};
  }

  void showPanel(const std::string& type) {
    closePanel(type);  // one panel of a kind at a time: the new one replaces it
    const ContentMetrics& m = rt_.metrics();
    Group& group = *newGroup(rt_.stage.root());
    group.name = type == "interstitial" ? "adInterstitial" : "adRewardedVideo";
    double cx = m.screenOriginX + m.actualContentWidth / 2;
    double cy = m.screenOriginY + m.actualContentHeight / 2;
    auto tray = newRect(group, cx, cy, m.actualContentWidth, m.actualContentHeight);
    tray->name = group.name + "Tray";
    tray->setFillColor(look::kTray);
    tray->addTouchListener([](TouchEvent&) { return true; });
    tray->addTapListener([](TapEvent&) { return true; });
    addText(group, "Sample advert", cx, cy - 20, 30, look::kTitle);
    addText(group, type == "interstitial" ? "Interstitial" : "Rewarded video", cx, cy + 16, 18, look::kNote);
    addText(group, provider_ + " stand-in", cx, cy + 40, 12, look::kNote);

    double bw = 92, bh = 32;
    // The button keeps 10 units from the safe area's right and top edges. With a safe area from 0
    // and 320 wide, bx is 320 - 10 - 46 = 264, so the button spans 218 to 310, and by is 10 + 16 =
    // 26.
    double bx = m.safeScreenOriginX + m.safeActualContentWidth - 10 - bw / 2;
    double by = m.safeScreenOriginY + 10 + bh / 2;
    auto close = newRoundedRect(group, bx, by, bw, bh, 16);
    close->name = "adClose";
    close->setFillColor({1, 1, 1, 0.92});
    addText(group, "Close ad", bx, by, 14, look::kTray);
    Handle<RoundedRect> self = close;
    Input* input = &rt_.input;
    close->addTouchListener([this, self, input, type](TouchEvent& e) {
      RoundedRect* b = self.get();
      if (!b) return true;
      if (e.phase == engine::TouchPhase::Began) input->setFocus(self, e.id);
      // Only a release inside the button closes the panel; a finger that slides off before lifting
      // leaves it open.
      if (e.phase == engine::TouchPhase::Ended && b->contentBounds().contains(e.x, e.y)) {
        closePanel(type);
        // A rewarded video counts as watched when it is closed.
        if (type == "rewardedVideo") post(event("playbackEnded", type, false));
        post(event("hidden", type, false));
      }
      return true;
    });
    panels_[type] = keepInFront(group);
  }

  // Posts no event itself, so a panel replaced by a newer one of its kind goes without a "hidden".
  // Panels are kept by type, so an interstitial and a rewarded video can be open together.
  void closePanel(const std::string& type) {
    auto it = panels_.find(type);
    if (it == panels_.end()) return;
    if (auto* g = it->second.group.get()) g->removeSelf();
    panels_.erase(it);
  }

  Runtime& rt_;
  AdsBehaviour behaviour_;
  std::string provider_;
  AdListener listener_;
  mutable std::vector<nlohmann::json> requests_;
  bool started_ = false;
  std::set<TimerId> timers_;
  Shown banner_;
  std::map<std::string, Shown> panels_;
};

}  // namespace detail

struct StandInAdClient::Impl : detail::StandInNetwork {
  using StandInNetwork::StandInNetwork;
};

StandInAdClient::StandInAdClient(Runtime& rt, AdsBehaviour behaviour, std::string provider)
    : impl_(std::make_unique<Impl>(rt, std::move(behaviour), std::move(provider))) {}
// Defined here, where Impl is complete, because unique_ptr must see the whole type to delete it.
StandInAdClient::~StandInAdClient() = default;
void StandInAdClient::init(AdListener listener, const nlohmann::json& options) {
  impl_->init(std::move(listener), options);
}
void StandInAdClient::show(const std::string& adType, const nlohmann::json& options) { impl_->show(adType, options); }
void StandInAdClient::hide(const std::string& adType) { impl_->hide(adType); }
bool StandInAdClient::isLoaded(const std::string& adType) const { return impl_->isLoaded(adType); }
void StandInAdClient::load(const std::string& adType) { impl_->load(adType); }
const std::vector<nlohmann::json>& StandInAdClient::requests() const { return impl_->requests(); }
bool StandInAdClient::started() const { return impl_->started(); }
void StandInAdClient::record(nlohmann::json request) { impl_->record(std::move(request)); }

AdNetworkClient::AdNetworkClient(Runtime& rt, AdsBehaviour behaviour)
    : StandInAdClient(rt, std::move(behaviour), "appodeal") {}

SecondAdNetworkClient::SecondAdNetworkClient(Runtime& rt, AdsBehaviour behaviour)
    : StandInAdClient(rt, std::move(behaviour), "applovin") {}
// Consent is only put on record; it changes neither the adverts nor the events.
void SecondAdNetworkClient::setHasUserConsent(bool consent) {
  record({{"request", "setHasUserConsent"}, {"consent", consent}});
}

}  // namespace engine
