#pragma once
// A run of the app on the virtual clock, with folders of its own, driven by taps, keys and time.
//
//   class MyTest : public apptest::AppFixture {};
//   TEST_F(MyTest, X) {
//     launch({.device = "sim-mac", .language = "es"});
//     advance(600);
//     EXPECT_TRUE(tap("YES, I AGREE"));
//   }
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "engine/runtime.h"
#include "tests/support/damage_guard.h"

namespace apptest {

struct LaunchOptions {
  std::string device = "phone";  // a built-in device profile: "phone", "sim-mac", "sim-win", ...
  std::string language = "en";   // the device's locale language code
  engine::AdsBehaviour ads;      // the stand-in ad network: init "ok", "fail" or "never"
  std::uint64_t seed = 1;
  // Changes the chosen profile before the run starts (e.g. another platform name).
  std::function<void(engine::DeviceProfile&)> adjustDevice;
  // Runs on the new Runtime before the app starts (e.g. to store a preference or a file).
  std::function<void(engine::Runtime&)> beforeStart;
  // A resources folder of the test's own; empty: the built one.
  std::string resources;
  // Draws every frame from what changed, as the hosts do, and after every step (advance, tap,
  // drag, key, shot) checks the kept frame against a full redraw.
  bool guardDamage = false;
};

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<unsigned> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "." + info->name() + "." +
                       std::to_string(::getpid()) + "." + std::to_string(++counter);
    for (char& c : leaf)
      if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() / "moravique-tests" / leaf;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(documentsDir());
    std::filesystem::create_directories(dataDir());
    std::filesystem::create_directories(temporaryDir());
  }

  void TearDown() override {
    stop();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // A Runtime with this test's folders, and an app context without start-up (for module tests).
  app::AppContext& bare(LaunchOptions options = {}) {
    stop();
    options_ = std::move(options);
    rt_ = makeRuntime(options_);
    ctx_ = std::make_shared<app::AppContext>(*rt_);
    return *ctx_;
  }

  // Starts the app as a launch does.
  app::AppContext& launch(LaunchOptions options = {}) {
    stop();
    options_ = std::move(options);
    rt_ = makeRuntime(options_);
    if (options_.guardDamage) guard_ = std::make_unique<testsupport::DamageGuard>(*rt_);
    ctx_ = app::start(*rt_);
    checkFrame("the launch");
    return *ctx_;
  }

  // Ends this run and launches again on the same folders, with the same options.
  app::AppContext& relaunch() { return launch(options_); }

  void stop() {
    ctx_.reset();
    guard_.reset();
    rt_.reset();
  }

  engine::Runtime& rt() const { return *rt_; }
  app::AppContext& ctx() const { return *ctx_; }
  const LaunchOptions& options() const { return options_; }

  void advance(double ms) {
    rt_->advance(ms);
    checkFrame("advancing " + std::to_string(ms) + " ms");
  }

  // A touch that begins and ends at one point (content units). Two within 350 ms count as a double tap.
  void tap(double x, double y, int id = 1) {
    rt_->input.touch(id, engine::TouchPhase::Began, x, y);
    rt_->input.touch(id, engine::TouchPhase::Ended, x, y);
    checkFrame("a tap at " + std::to_string(x) + "," + std::to_string(y));
  }
  // Taps the centre of the topmost shown object with that name or text; false when there is none.
  bool tap(const std::string& nameOrText) {
    auto p = centreOf(nameOrText);
    if (!p) return false;
    tap(p->x, p->y);
    return true;
  }
  void drag(double x0, double y0, double x1, double y1, int steps = 10, double msPerStep = 16) {
    rt_->input.touch(1, engine::TouchPhase::Began, x0, y0);
    for (int i = 1; i <= steps; ++i) {
      advance(msPerStep);
      rt_->input.touch(1, engine::TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    rt_->input.touch(1, engine::TouchPhase::Ended, x1, y1);
    checkFrame("a drag");
  }
  // A key press: "down" then "up". Returns whether the "down" was handled.
  bool key(const std::string& name) {
    bool handled = rt_->input.key(name, "down");
    rt_->input.key(name, "up");
    checkFrame("the key " + name);
    return handled;
  }
  // Presses button i (from 1) of the topmost open alert.
  bool answerAlert(int index) { return rt_->alerts.answerTopmost(index); }

  std::optional<engine::Point> centreOf(const std::string& nameOrText) const {
    auto h = rt_->stage.find(nameOrText);
    if (!h) return std::nullopt;
    auto b = rt_->stage.visibleBounds(*h);
    if (!b) return std::nullopt;
    return engine::Point{b->centerX(), b->centerY()};
  }
  bool shown(const std::string& nameOrText) const { return rt_->stage.find(nameOrText).valid(); }

  const std::vector<std::string>& console() const { return rt_->console.lines(); }
  bool printed(const std::string& fragment) const { return rt_->console.contains(fragment); }
  std::size_t countPrinted(const std::string& line) const {
    std::size_t n = 0;
    for (auto& l : console())
      if (l == line) ++n;
    return n;
  }
  std::string consoleText() const {
    std::string s;
    for (auto& l : console()) s += l + "\n";
    return s;
  }

  std::string currentScene() const { return rt_->scenes.currentName(); }
  const std::vector<std::string>& sceneRequests() const { return rt_->scenes.requests(); }

  std::filesystem::path documentsDir() const { return root_ / "documents"; }
  std::filesystem::path dataDir() const { return root_ / "data"; }
  std::filesystem::path temporaryDir() const { return root_ / "tmp"; }
  std::filesystem::path folder() const { return root_; }

  // A resources folder of this test's own: the built one with data/ holding only the settings
  // file's starting copy and the given files (name -> text).
  std::string resourcesWith(const std::map<std::string, std::string>& data) const {
    std::filesystem::path res = root_ / "resources";
    std::filesystem::remove_all(res / "data");
    std::filesystem::create_directories(res / "data");
    for (auto& entry : std::filesystem::directory_iterator(MORAVIQUE_RESOURCES_DIR))
      if (entry.path().filename() != "data" && !std::filesystem::exists(res / entry.path().filename()))
        std::filesystem::create_symlink(entry.path(), res / entry.path().filename());
    std::ofstream(res / "data" / "settings.json") << "[\"nonset\"]";
    for (auto& [name, text] : data) std::ofstream(res / "data" / name) << text;
    return res.string();
  }

  void writeDocument(const std::string& name, const std::string& text) const {
    std::ofstream(documentsDir() / name, std::ios::binary) << text;
  }
  std::optional<std::string> readDocument(const std::string& name) const {
    std::ifstream in(documentsDir() / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Writes the current stage as PNG; false when it could not be written.
  bool shoot(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    bool ok = rt_->graphics->writePng(rt_->stage, file.string());
    checkFrame("the screenshot " + file.filename().string());
    return ok;
  }

  // With guardDamage: the kept frame, brought up to date, equals a full redraw.
  void checkFrame(const std::string& step) {
    if (guard_) guard_->check(step);
  }

 private:
  std::unique_ptr<engine::Runtime> makeRuntime(const LaunchOptions& o) const {
    engine::RuntimeConfig cfg;
    cfg.content = app::config::engineContent();
    auto profile = engine::DeviceProfile::named(o.device);
    EXPECT_TRUE(profile.has_value()) << "no device profile " << o.device;
    if (profile) cfg.device = *profile;
    cfg.device.language = o.language;
    if (o.adjustDevice) o.adjustDevice(cfg.device);
    cfg.seed = o.seed;
    cfg.documentsDir = documentsDir().string();
    cfg.dataDir = dataDir().string();
    cfg.temporaryDir = temporaryDir().string();
    cfg.ads = o.ads;
    if (!o.resources.empty()) cfg.resourcesDir = o.resources;
    auto rt = std::make_unique<engine::Runtime>(cfg);
    if (o.beforeStart) o.beforeStart(*rt);
    return rt;
  }

  std::filesystem::path root_;
  LaunchOptions options_;
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<testsupport::DamageGuard> guard_;
  std::shared_ptr<app::AppContext> ctx_;
};

}  // namespace apptest
