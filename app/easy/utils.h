#pragma once
// General operations for the ad wrappers and the other `easy` modules: platform and simulator
// queries, the first-present choice, alerts with callbacks, JSON files, console dumps, text and
// table operations, colours from hex text, shuffling, bounds tests, nine-slice images, runtime events.
// Loading the module reads the platform facts once and attaches the file utilities as `files`.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/geometry.h"
#include "engine/display/handle.h"
#include "engine/display/object.h"
#include "engine/loop/loop.h"
#include "engine/system/system.h"

namespace app {
struct AppContext;
}

namespace app::easy {

namespace files {
class Files;
}

// A label and an optional action called with no arguments.
using AlertButton = std::pair<std::string, std::function<void()>>;

// Something listening to runtime events by name: a member per event name holding its listener,
// and, for autoIgnore, the display object it belongs to.
struct EventListenerObject {
  engine::Handle<engine::DisplayObject> display;
  std::map<std::string, engine::ListenerId> members;
};

class Utils {
 public:
  static constexpr const char* kVersion = "180714";

  // Made once per run through `ctx.module<Utils>()`: reads the platform facts, then `loaded`
  // prepares the file utilities.
  explicit Utils(AppContext& ctx);
  void loaded();
  Utils(const Utils&) = delete;
  Utils& operator=(const Utils&) = delete;

  AppContext& context() const { return ctx_; }
  engine::Runtime& runtime() const;

  // The file and folder utilities, set while the module loads.
  std::shared_ptr<files::Files> files;

  // --- Platform and values ------------------------------------------------------------------
  std::string version() const;
  // The first value that is not null (false counts as a value); null when none.
  static nlohmann::json fnn(std::initializer_list<nlohmann::json> values);
  template <class T>
  static std::optional<T> fnn(std::initializer_list<std::optional<T>> values) {
    for (auto& v : values)
      if (v) return v;
    return std::nullopt;
  }
  // Whether this is the desktop simulator, and then "osx" or "win".
  std::pair<bool, std::optional<std::string>> onSim() const;
  bool onDevice() const;
  bool onDesktop() const;
  // "ios", "android", "tvos", "osx", "win" or nothing.
  std::optional<std::string> os() const;

  // --- Alerts and runtime events ------------------------------------------------------------
  engine::AlertId easyAlert(const std::string& title, const std::string& message,
                            std::vector<AlertButton> buttons = {});
  engine::ListenerId listen(const std::string& eventName, std::function<void(const engine::AppEvent&)> fn);
  // Listens on the object's behalf (its member of that name), bound to its display object: removing
  // that object stops the listener at once.
  void listen(const std::string& eventName, EventListenerObject& object,
              std::function<void(const engine::AppEvent&)> fn);
  void ignore(const std::string& eventName, engine::ListenerId listener);
  void ignoreList(const std::vector<std::string>& eventNames, EventListenerObject* object);
  bool autoIgnore(const std::string& eventName, EventListenerObject& object);
  void post(const std::string& eventName, const nlohmann::json& fields = nlohmann::json::object());
  static bool isValid(const engine::Handle<engine::DisplayObject>& object) { return object.valid(); }

  // --- JSON files, console output, text -------------------------------------------------------
  // Silent: false / nothing on any failure. `reason`, when given, receives the system's reason for
  // a failed save, for a caller that reports it itself.
  bool save(const nlohmann::json& table, const std::string& name, engine::Folder folder = engine::Folder::Documents,
            std::string* reason = nullptr) const;
  std::optional<nlohmann::json> load(const std::string& name, engine::Folder folder = engine::Folder::Documents) const;
  void dump(const nlohmann::json& table, int width = 30, std::optional<std::string> title = std::nullopt) const;
  void dump(const nlohmann::json& table, const std::string& title) const { dump(table, 30, title); }
  void print_r(const nlohmann::json& value) const;
  static std::string first_upper(const std::string& text);
  static std::string rpad(const std::string& text, int width, const std::string& fill = " ");
  static std::string triml(const std::string& text);
  static std::string trimr(const std::string& text);
  static std::string trim(const std::string& text);
  // Splits at a literal separator (see the .cpp for which empty pieces are kept).
  static std::vector<std::string> split(const std::string& text, const std::string& separator);
  static std::string repairPath(const std::string& path);

  // --- Numbers, tables, display -----------------------------------------------------------------
  static double round(double number, std::optional<int> places = std::nullopt);
  static nlohmann::json shallowCopy(const nlohmann::json& source, nlohmann::json target = nlohmann::json::object());
  static nlohmann::json deepCopy(const nlohmann::json& source, nlohmann::json target = nlohmann::json::object());
  template <class T>
  std::vector<T>& shuffle(std::vector<T>& list, int passes = 1) const {
    for (int p = 0; p < passes; ++p)
      for (int n = static_cast<int>(list.size()); n >= 2; --n) {
        int j = randomBetween(1, n);
        std::swap(list[static_cast<std::size_t>(n - 1)], list[static_cast<std::size_t>(j - 1)]);
      }
    return list;
  }
  // Width and height in content units; 0 and 0 when the image cannot be made.
  engine::Size getImageSize(const std::string& file) const;
  static engine::Color hexcolor(std::optional<std::string> hex = std::nullopt);
  static bool isInBounds(const engine::Point& point, const engine::Handle<engine::DisplayObject>& object);
  // A w x h nine-slice image from folder + "slice_1.png" ... "slice_9.png", in a new group at (x, y).
  engine::Handle<engine::Group> createSlicedImage(engine::Group* parent, const std::string& imageFolder, double x,
                                                  double y, double w, double h) const;
  // Desktop tool: writes the button preset source from the images in "images/buttons/".
  void generateButtonPresets() const;

  // Lower-cased platform facts, read once at load.
  const std::string& platformName() const { return platformName_; }
  const std::string& platform() const { return platform_; }
  const std::string& environment() const { return environment_; }

 private:
  int randomBetween(int lo, int hi) const;
  void print(const std::string& line) const;
  void printNested(const nlohmann::json& value, const std::string& indent) const;

  AppContext& ctx_;
  std::string platformName_, platform_, environment_;
};

}  // namespace app::easy
