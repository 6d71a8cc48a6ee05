#pragma once
// One run of the app on the virtual clock for the screen benchmarks: the "phone" profile with the
// app's own configuration (its image variants too), folders of its own, the consent answered, and
// standing on the home menu (or still on the splash).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/config.h"
#include "app/context.h"
#include "engine/runtime.h"

namespace bench {

struct AppRun {
  std::filesystem::path dir;
  std::unique_ptr<engine::Runtime> rt;
  std::shared_ptr<app::AppContext> ctx;

  explicit AppRun(bool toHome = true) {
    static int n = 0;
    dir = std::filesystem::temp_directory_path() / "moravique-bench" /
          (std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    engine::RuntimeConfig cfg;
    cfg.content = app::config::engineContent();
    cfg.device = *engine::DeviceProfile::named("phone");
    cfg.documentsDir = (dir / "documents").string();
    cfg.dataDir = (dir / "data").string();
    cfg.temporaryDir = (dir / "tmp").string();
    cfg.ads.loaded = false;  // interstitials are asked for; no panel covers the screens
    rt = std::make_unique<engine::Runtime>(cfg);
    rt->prefs.set("app", "myString", "true");
    ctx = app::start(*rt);
    rt->advance(toHome ? 4000 : 1000);  // the splash opens the home menu after 3000 ms
    draw();
  }
  ~AppRun() {
    ctx.reset();
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  void draw() { rt->graphics->draw(rt->stage); }
  // A plain scene change, as a tap's target change does.
  void go(const std::string& scene, nlohmann::json params = nlohmann::json::object()) {
    engine::GotoOptions o;
    o.params = std::move(params);
    rt->scenes.gotoScene(scene, o);
  }
};

}  // namespace bench
