#pragma once
// The app's globals, one set per run (the original kept them as process globals).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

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
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;
  ~AppContext();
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

  // A module of the run, reached by its type (`ctx.module<easy::Utils>()`): made on first use from
  // the context, once per run. A module with a `loaded()` step runs it right after it is kept here,
  // so that what it loads in turn can already reach it.
  template <class T>
  std::shared_ptr<T> module() {
    for (auto& [type, m] : modules_)
      if (type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(m);
    auto m = std::make_shared<T>(*this);
    modules_.emplace_back(std::type_index(typeid(T)), m);
    if constexpr (requires { m->loaded(); }) m->loaded();
    return m;
  }
  // The module when it has been made in this run; nothing otherwise (and nothing is made).
  template <class T>
  std::shared_ptr<T> findModule() const {
    for (auto& [type, m] : modules_)
      if (type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(m);
    return nullptr;
  }
  template <class T>
  bool hasModule() const {
    return findModule<T>() != nullptr;
  }
  // Drops every module, the last made first (the end of a run).
  void dropModules() {
    while (!modules_.empty()) modules_.pop_back();
  }

 private:
  // Keyed by the type that made each entry, so the one cast above is always to the right type.
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> modules_;
};

// The run ends before the context: the scenes, their factories and every callback that refers
// to the context go first, then the modules, the last made first.
inline AppContext::~AppContext() {
  rt.endRun();
  dropModules();
}

// Registers every scene of the app and runs the start-up script; returns what must live for the run.
std::shared_ptr<AppContext> start(engine::Runtime& rt);

}  // namespace app
