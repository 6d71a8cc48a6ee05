#include "engine/system/device.h"

namespace engine {

namespace {
std::vector<DeviceProfile> builtIn() {
  std::vector<DeviceProfile> list;
  DeviceProfile phone;  // a common 16:9 Android phone with a status bar
  list.push_back(phone);

  DeviceProfile tall = phone;  // 19.5:9 with a notch and a gesture bar
  tall.name = "phone-tall";
  tall.platformVersion = "13";
  tall.pixelWidth = 1080;
  tall.pixelHeight = 2340;
  tall.insetTop = 110;
  tall.insetBottom = 60;
  tall.statusBarHeight = 110;
  list.push_back(tall);

  DeviceProfile small = phone;  // a small 2:3 screen, the content area exactly
  small.name = "phone-small";
  small.platformVersion = "4.4.2";
  small.pixelWidth = 640;
  small.pixelHeight = 960;
  small.insetTop = 0;
  small.statusBarHeight = 0;
  list.push_back(small);

  DeviceProfile mac = phone;  // the engine's desktop simulator on macOS, showing an Android phone
  mac.name = "sim-mac";
  mac.platformName = "Mac OS X";
  mac.environment = "simulator";
  mac.platformVersion = "10.15";
  mac.pixelWidth = 640;
  mac.pixelHeight = 1136;
  mac.insetTop = 40;
  mac.statusBarHeight = 40;
  list.push_back(mac);

  DeviceProfile win = mac;
  win.name = "sim-win";
  win.platformName = "Win";
  win.platformVersion = "10.0";
  list.push_back(win);
  return list;
}
}  // namespace

std::optional<DeviceProfile> DeviceProfile::named(const std::string& name) {
  for (auto& p : builtIn())
    if (p.name == name) return p;
  return std::nullopt;
}

std::vector<std::string> DeviceProfile::names() {
  std::vector<std::string> n;
  for (auto& p : builtIn()) n.push_back(p.name);
  return n;
}

}  // namespace engine
