#pragma once
// The build configuration: the logical content area and the frame rate every screen is laid out in.
#include <string>
#include <vector>

#include "engine/display/stage.h"

namespace app::config {

struct ImageSuffix {
  std::string suffix;
  double scale;
};

struct Content {
  double width = 320;
  double height = 480;
  std::string scale = "letterbox";
  std::string xAlign = "center";
  std::string yAlign = "center";
  int fps = 60;
  std::vector<ImageSuffix> imageSuffix{{"@2x", 2}, {"@4x", 4}};
};

// Build metadata; nothing in the app reads it.
struct Metadata {
  std::string displayName = "Moravique";
  std::string version;
  std::string mode = "release";
  std::string build;
  std::string packageId;
};

struct Application {
  Content content;
  Metadata metadata;
};

// The configuration the engine applies before start-up.
const Application& application();

// The content settings in the engine's terms, for the host to hand to the runtime.
engine::ContentConfig engineContent();

}  // namespace app::config
