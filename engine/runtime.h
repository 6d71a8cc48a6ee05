#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/loop/clock.h"
#include "engine/loop/loop.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/services/ads.h"
#include "engine/system/console.h"
#include "engine/system/device.h"
#include "engine/system/system.h"

namespace engine {

class Audio;

struct RuntimeConfig {
  DeviceProfile device;
  ContentConfig content;  // the app's build configuration: content area, scaling, frame rate
  std::uint64_t seed = 1;
  std::string documentsDir;  // the app's documents folder (settings file)
  std::string dataDir;       // the app's own data folder (preference store)
  std::string resourcesDir = MORAVIQUE_RESOURCES_DIR;
  std::string temporaryDir;
  bool realClock = false;  // the window host; everything else runs on the virtual clock
  bool openLinks = false;  // open web addresses in the desktop's browser
  AdsBehaviour ads;
  // Where every console line goes as it is printed, from the first (the hosts: standard output).
  std::function<void(const std::string&)> echo;
};

// One run of the app: everything that the platform gives it, passed in explicitly.
// Nothing here is process-wide, so tests start many runs in one process.
class Runtime {
 public:
  explicit Runtime(RuntimeConfig config);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  RuntimeConfig config;
  Console console;
  std::unique_ptr<Clock> clock;
  Loop loop;
  Stage stage;
  std::unique_ptr<Graphics> graphics;
  Input input;
  SceneManager scenes;

  Files files;
  Preferences prefs;
  Alerts alerts;
  Platform platform;
  Random random;
  std::unique_ptr<Audio> audio;

  AdNetworkClient ads;
  SecondAdNetworkClient ads2;
  AnalyticsClient analytics;

  // Widget theme: "default" until the first scroll area of the run, then "android-dark".
  std::string widgetTheme = "default";
  bool uiStarted = false;

  const DeviceProfile& device() const { return config.device; }
  const ContentMetrics& metrics() const { return stage.metrics(); }

  // Steps the virtual clock (tests and scripts).
  void advance(double ms);
  // Dispatches "applicationSuspend" / "applicationExit" (the hosts call these).
  void suspend();
  void exit();
  // Ends what the app put into the run: its scenes and their factories, what is on the stage,
  // alerts, touches and key listeners, plays' completions, timers, transitions and listeners.
  // Whoever made the app calls it before what those refer to (the app context) goes.
  void endRun();
};

}  // namespace engine
