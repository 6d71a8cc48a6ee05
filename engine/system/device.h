#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a device reports about itself. Sizes in device pixels.
struct DeviceProfile {
  std::string name = "phone";
  std::string platformName = "Android";  // "Android", "iPhone OS", "Mac OS X", "Win", ...
  std::string environment = "device";    // "device" or "simulator"
  std::string targetPlatform = "android";  // "android", "ios", "tvos"
  std::string platformVersion = "11";
  std::string language = "en";  // locale language code, as the device reports it
  int pixelWidth = 1080, pixelHeight = 1920;
  int insetTop = 63, insetBottom = 0, insetLeft = 0, insetRight = 0;  // safe-area insets
  int statusBarHeight = 63;

  // Built-in profiles: "phone" (default), "phone-tall", "phone-small", "sim-mac", "sim-win".
  static std::optional<DeviceProfile> named(const std::string& name);
  static std::vector<std::string> names();
};

}  // namespace engine
