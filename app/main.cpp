// The entry script: starts the platform services the screens rely on, makes sure the settings file
// exists and holds a language, and opens the first scene.
#include <memory>

#include "app/context.h"
#include "app/gdpr.h"
#include "app/loadsave.h"
#include "app/mainOriginal.h"
#include "app/scenes/locus.h"
#include "app/scenes/registry.h"
#include "build_settings.h"
#include "engine/ui/ui.h"

namespace app {

namespace {

using nlohmann::json;

constexpr const char* kSettings = "settings.json";
constexpr const char* kStartingCopy = "data/settings.json";

void registerStartScenes(AppContext& ctx) {
  auto& scenes = ctx.rt.scenes;
  scenes.registerScene("gdpr", [&ctx] { return std::make_unique<Gdpr>(ctx); });
  scenes.registerScene("mainOriginal", [&ctx] { return std::make_unique<MainOriginal>(ctx); });
  scenes.registerScene("scenes.locus", [&ctx] { return std::make_unique<scenes::Locus>(ctx); });
}

// Usable settings hold an array whose first element is a language code.
bool usable(const std::optional<json>& settings) {
  return settings && settings->is_array() && !settings->empty() && (*settings)[0].is_string();
}

void copyStartingCopy(AppContext& ctx) {
  loadsave::copyFile(ctx, kStartingCopy, std::nullopt, kSettings, engine::Folder::Documents, true);
}

void startAnalytics(AppContext& ctx) {
  engine::Console& console = ctx.rt.console;
  ctx.rt.analytics.init(
      [&console](const json& event) {
        if (event.value("phase", "") != "init") return;
        auto provider = event.find("provider");
        if (provider == event.end()) return;
        console.print(provider->is_string() ? provider->get<std::string>() : provider->dump());
      },
      json{{"apiKey", build_settings::flurryKey}, {"crashReportingEnabled", true}});
}

// What an unusable settings file held is never lost: it is moved aside before the starting copy
// replaces it. False when it could not be, so nothing may replace it.
bool keepAside(AppContext& ctx, const std::string& path) {
  engine::Runtime& rt = ctx.rt;
  if (rt.files.kind(path).empty()) return true;
  auto aside = rt.files.keepAside(path);
  if (!aside) {
    rt.console.print("settings.json is unusable and could not be kept aside, so it stays: " + rt.files.lastError());
    return false;
  }
  rt.console.print("settings.json kept aside as " + *aside);
  return true;
}

void ensureSettings(AppContext& ctx) {
  engine::Runtime& rt = ctx.rt;
  auto path = rt.files.pathForFile(kSettings, engine::Folder::Documents);
  if (!path) return;
  if (!rt.files.read(*path).ok && keepAside(ctx, *path)) copyStartingCopy(ctx);

  auto settings = loadsave::loadTable(ctx, kSettings);
  if (!usable(settings)) {
    // An empty, truncated or foreign file is treated as missing: start again from the shipped copy.
    rt.console.print("settings.json holds no language: replacing it with the starting copy");
    if (!keepAside(ctx, *path)) return;
    copyStartingCopy(ctx);
    settings = loadsave::loadTable(ctx, kSettings);
  }
  // Even a broken starting copy ends with the device's language stored, as on a first launch.
  if (!usable(settings) || (*settings)[0] == "nonset") {
    loadsave::saveTable(ctx, json::array({rt.device().language}), kSettings);
  }
}

}  // namespace

std::shared_ptr<AppContext> start(engine::Runtime& rt) {
  auto ctx = std::make_shared<AppContext>(rt);
  registerStartScenes(*ctx);
  scenes::registerScreens(*ctx);

  loadsave::install(*ctx);
  rt.platform.setStatusBar("dark");
  engine::ui::start(rt, false);
  startAnalytics(*ctx);
  ensureSettings(*ctx);

  const bool answered = rt.prefs.get("app", "myString").has_value();
  rt.scenes.gotoScene(answered ? "mainOriginal" : "gdpr");
  return ctx;
}

}  // namespace app
