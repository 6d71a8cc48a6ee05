/*
 * Builds the configuration once, on first use, by filling the struct defaults with the build
 * settings' metadata, and copies its content part field by field into the engine's own type. Later
 * calls share that one constant object.
 */
#include "app/config.h"

#include "build_settings.h"

namespace app::config {

const Application& application() {
  static const Application app = [] {
    Application a;
    a.metadata.version = build_settings::version;
    a.metadata.build = build_settings::build;
    a.metadata.packageId = build_settings::packageId;
    return a;
  }();
  return app;
}

engine::ContentConfig engineContent() {
  const Content& c = application().content;
  engine::ContentConfig e;
  e.width = c.width;
  e.height = c.height;
  e.scale = c.scale;
  e.xAlign = c.xAlign;
  e.yAlign = c.yAlign;
  e.fps = c.fps;
  for (const auto& s : c.imageSuffix) e.imageSuffix.push_back({s.suffix, s.scale});
  return e;
}

}  // namespace app::config
