#pragma once
// The app's globals, one set per run (the original kept them as process globals).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime.h"

namespace engine::widget {
struct SwitchEvent;
}

namespace app {

namespace easy::ads {
class AppodealAds;
}
struct Common;

struct AppContext {
  explicit AppContext(engine::Runtime& runtime) : rt(runtime) {}
  engine::Runtime& rt;

  // Published by mainOriginal.
  std::shared_ptr<easy::ads::AppodealAds> adsHelper;
  nlohmann::json adParams = nlohmann::json::object();
  std::optional<bool> hasUserConsentResult;

  // Published by loadsave when it loads: does the file open for reading.
  std::function<bool(const std::string& name, std::optional<engine::Folder> folder)> doesFileExist;

  // The options screen's consent switch handler, published when that screen is built.
  std::function<void(const engine::widget::SwitchEvent&)> onOffSwitchGDPR;

  // Screen metrics table, published when `common` is first loaded.
  std::shared_ptr<Common> common;

  // Selection globals of the tile menus.
  int quelo = 0;
  engine::Handle<engine::DisplayObject> quelo2;
  engine::Handle<engine::DisplayObject> zara;
  int IndexControlG1 = 0;
  int IndexControl1 = 0;
  engine::Handle<engine::DisplayObject> IndexControl2;

  // Modules loaded once per run, kept here by name (e.g. "easy.utils"); each module's own
  // accessor creates it on first use.
  std::map<std::string, std::shared_ptr<void>> modules;
};

// Registers every scene of the app and runs the start-up script; returns what must live for the run.
std::shared_ptr<AppContext> start(engine::Runtime& rt);

}  // namespace app
