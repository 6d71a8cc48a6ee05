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

}  // namespace app::config
