#pragma once
// Simulated adverts for the desktop simulator: a banner tray, a full-screen interstitial panel and
// a full-screen rewarded-video panel, one of each kind at most, on the stage above every screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/handle.h"
#include "engine/display/object.h"
#include "engine/loop/loop.h"

namespace app {
struct AppContext;
}

namespace app::easy {
class Utils;
}

namespace app::easy::ads {

class Fake : public std::enable_shared_from_this<Fake> {
 public:
  static constexpr double kCloseDelay = 1;  // ms from the double tap to the close
  static constexpr double kTextSize = 28;
  static constexpr double kTrayHeight = 72;

  // Made once per run through `ctx.module<Fake>()`.
  explicit Fake(AppContext& ctx);
  ~Fake();
  Fake(const Fake&) = delete;
  Fake& operator=(const Fake&) = delete;

  // `position` "top" or "bottom" ("bottom" when absent); any other leaves the tray where it was built.
  void showBanner(const std::string& network, std::optional<std::string> id = std::nullopt,
                  std::optional<std::string> position = std::nullopt,
                  std::optional<std::string> placement = std::nullopt, double trayHeight = kTrayHeight);
  void hideBanner();
  void showInterstitial(const std::string& network, std::optional<std::string> id, std::function<void()> onDone,
                        std::optional<std::string> placement = std::nullopt);
  void showRewarded(const std::string& network, std::optional<std::string> id = std::nullopt,
                    std::function<void()> onSuccess = {}, std::function<void()> onFail = {},
                    std::optional<std::string> placement = std::nullopt);

 private:
  // What a panel leaves running (keeping it in front, its close) is bound to its group.
  struct Slot {
    engine::Handle<engine::Group> group;
    bool closing = false;
  };
  void clear(Slot& slot);
  void keepInFront(Slot& slot);
  void showPanel(Slot& slot, const std::string& title, const std::optional<std::string>& id,
                 const std::optional<std::string>& placement, std::function<void()> onClosed);

  AppContext& ctx_;
  std::shared_ptr<Utils> utils_;
  double topInset_ = 0;  // the safe area's top inset, content units, read once at load
  Slot banner_, interstitial_, rewarded_;
};

}  // namespace app::easy::ads
