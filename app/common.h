#pragma once
// Screen metrics: the content area's size and centre, the visible area's edges rounded to whole
// units, flags for the platform the app runs on, and three Android-only routines for the back key,
// the volume keys and the system bars (on every other platform they do nothing). Computed once per
// run, when the module is first loaded, and published in the app context as `common`.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Runtime;
}

namespace app {

struct AppContext;

struct Common {
  // floor(n * 10^places + 0.5) / 10^places; without places, floor(n + 0.5). Halves go up.
  static double round(double n, std::optional<int> places = std::nullopt);

  double w = 0, h = 0;              // the content area, unrounded
  double centerX = 0, centerY = 0;  // its centre
  double fullw = 0, fullh = 0;      // the visible area, letterbox margins included; unrounded
  double unusedWidth = 0, unusedHeight = 0;
  double left = 0, top = 0, right = 0, bottom = 0;  // the visible area's edges, rounded

  bool onSimulator = false;
  bool oniOS = false;
  bool onAndroid = false;
  bool onOSX = false;
  bool onWin = false;

  using Action = std::function<void()>;

  // Android: adds a key listener for the rest of the run. The volume keys are left to the system;
  // "back" going down asks "EXIT" / "ARE YOU SURE?" with "NO" (runs onNo) and "YES" (runs onYes,
  // then asks to leave the app); every other key event is answered as handled.
  void captureBackButton(Action onNo = {}, Action onYes = {}) const;
  // Android: adds a key listener for the rest of the run. Either volume key, in any phase, runs its
  // action and answers `consume` (true when not given); every other key event is handled.
  void captureVolumeButtons(std::optional<bool> consume = std::nullopt, Action onUp = {}, Action onDown = {}) const;
  // Android: sets the system-UI visibility mode ("immersiveSticky" when not given); a platform
  // version below 4.4 gets "lowProfile" whatever the caller asked for.
  void easyAndroidUIVisibility(std::optional<std::string> mode = std::nullopt) const;

  // The mode easyAndroidUIVisibility sets for a platform version: its first three characters read
  // as a number; a version that does not read as one is taken as a current system.
  static std::string visibilityModeFor(const std::string& platformVersion, const std::string& mode);

  // The metrics of a run, as the module computes them when it loads.
  static Common measure(engine::Runtime& rt);

 private:
  engine::Runtime* rt_ = nullptr;
};

namespace common {
// The module: made on the first load of a run and published as `ctx.common`; a second load gives
// the same table.
std::shared_ptr<Common> load(AppContext& ctx);
}  // namespace common

}  // namespace app
