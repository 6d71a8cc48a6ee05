#pragma once
// The one test fixture: a run on the virtual clock with folders of its own (documents, data,
// temporary), driven by taps, drags, keys, time and alert answers, with or without the app.
//
//   class MyTest : public testsupport::RunFixture {};
//   TEST_F(MyTest, X) {
//     launch({.device = "sim-mac", .language = "es"});  // the app, started as a launch does
//     advance(600);
//     EXPECT_TRUE(tap("YES, I AGREE"));
//   }
//   TEST_F(MyTest, Y) {
//     auto b = engine::widget::newButton(root(), {...});  // a run without the app: rt() starts one
//     tap(160, 240);
//   }
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "engine/runtime.h"
#include "host/script.h"
#include "tests/support/damage_guard.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

struct RunOptions {
  // A built-in device profile ("phone", "sim-mac", ...) and the locale's language code. Absent: the
  // engine's default device for a bare run, a "phone" in "en" for the app.
  std::optional<std::string> device;
  std::optional<std::string> language;
  engine::AdsBehaviour ads;  // the stand-in ad network: init "ok", "fail" or "never"
  std::uint64_t seed = 1;
  std::string resources;  // a resources folder of the test's own; empty: the built one
  // Draws every frame from what changed, as the hosts do, and after every step (advance, tap,
  // drag, key, shot) checks the kept frame against a full redraw.
  bool guardDamage = false;
  // Changes the chosen profile before the run starts (e.g. another platform name).
  std::function<void(engine::DeviceProfile&)> adjustDevice;
  // Runs on the new Runtime before the app starts (e.g. to store a preference or a file).
  std::function<void(engine::Runtime&)> beforeStart;
};

class RunFixture : public ::testing::Test {
 protected:
  RunFixture() {
    for (const auto& d : {documentsDir(), dataDir(), temporaryDir()}) std::filesystem::create_directories(d);
  }
  ~RunFixture() override { stop(); }

  // --- Runs ---------------------------------------------------------------------------------

  // A run of the engine alone.
  engine::Runtime& start(RunOptions options = {}) {
    stop();
    options_ = std::move(options);
    rt_ = makeRuntime(options_);
    if (options_.guardDamage) guard_ = std::make_unique<DamageGuard>(*rt_);
    return *rt_;
  }
  // A Runtime and an app context without start-up (for module tests).
  app::AppContext& bare(RunOptions options = {}) {
    start(forApp(std::move(options)));
    auto ctx = std::make_shared<app::AppContext>(*rt_);
    ctx_ = ctx.get();
    app_ = std::move(ctx);
    return *ctx_;
  }
  // Starts the app as a launch does.
  app::AppContext& launch(RunOptions options = {}) {
    start(forApp(std::move(options)));
    auto ctx = app::start(*rt_);
    ctx_ = ctx.get();
    app_ = std::move(ctx);
    checkFrame("the launch");
    return *ctx_;
  }
  // Ends this run and launches again on the same folders, with the same options.
  app::AppContext& relaunch() { return launch(options_); }
  // Ends the app's part of the run as the hosts do (the context goes); the runtime stays to be looked at.
  void endApp() {
    app_.reset();
    ctx_ = nullptr;
  }
  // Ends the run: the app first, then the runtime.
  void stop() {
    endApp();
    guard_.reset();
    rt_.reset();
  }

  // The run; one of the engine alone is started on first use when none is running.
  engine::Runtime& rt() {
    if (!rt_) start();
    return *rt_;
  }
  engine::Runtime& rt() const { return *rt_; }
  app::AppContext& ctx() const { return *ctx_; }
  const RunOptions& options() const { return options_; }
  engine::Group& root() { return rt().stage.root(); }

  // --- Driving it ---------------------------------------------------------------------------

  void advance(double ms) {
    rt().advance(ms);
    checkFrame("advancing " + std::to_string(ms) + " ms");
  }
  void touch(engine::TouchPhase phase, double x, double y, int id = 1) { rt().input.touch(id, phase, x, y); }
  // A touch that begins and ends at one point (content units). Two within 350 ms count as a double tap.
  void tap(double x, double y, int id = 1) {
    touch(engine::TouchPhase::Began, x, y, id);
    touch(engine::TouchPhase::Ended, x, y, id);
    checkFrame("a tap at " + std::to_string(x) + "," + std::to_string(y));
  }
  // Taps the middle of the visible part of the topmost shown object with that name or text; false
  // when there is none, or none of it shows.
  bool tap(const std::string& nameOrText) {
    auto p = centreOf(nameOrText);
    if (!p) return false;
    tap(p->x, p->y);
    return true;
  }
  // A drag in `steps` moves, `ms` apart, released `holdMs` after the last move (a finger that rests
  // before it lifts throws nothing).
  void drag(double x0, double y0, double x1, double y1, int steps = 10, double ms = 16, double holdMs = 0) {
    touch(engine::TouchPhase::Began, x0, y0);
    for (int i = 1; i <= steps; ++i) {
      advance(ms);
      touch(engine::TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    if (holdMs > 0) advance(holdMs);
    touch(engine::TouchPhase::Ended, x1, y1);
    checkFrame("a drag");
  }
  // A key press: "down" then "up". Returns whether the "down" was handled.
  bool key(const std::string& name) {
    bool handled = rt().input.key(name, "down");
    rt().input.key(name, "up");
    checkFrame("the key " + name);
    return handled;
  }
  // Presses button i (from 1) of the topmost open alert.
  bool answerAlert(int index) { return rt().alerts.answerTopmost(index); }
  // Runs a script; its status, with what it printed in `scriptOut` and `scriptErr`.
  int script(const std::string& text) {
    scriptOut.str("");
    scriptErr.str("");
    std::istringstream in(text);
    return host::runScript(rt(), in, scriptOut, scriptErr);
  }
  std::ostringstream scriptOut, scriptErr;

  // --- Looking at it ------------------------------------------------------------------------

  std::optional<engine::Point> centreOf(const std::string& nameOrText) const {
    auto h = rt_->stage.find(nameOrText);
    if (!h) return std::nullopt;
    auto b = rt_->stage.visibleBounds(*h);
    if (!b) return std::nullopt;
    return engine::Point{b->centerX(), b->centerY()};
  }
  bool shown(const std::string& nameOrText) const { return rt_->stage.find(nameOrText).valid(); }
  // The topmost shown object with that name (or text), as a T; empty when there is none.
  template <class T = engine::Group>
  engine::Handle<T> named(const std::string& name) const {
    return rt_->stage.find(name).template as<T>();
  }

  const std::vector<std::string>& console() const { return rt_->console.lines(); }
  bool printed(const std::string& fragment) const { return rt_->console.contains(fragment); }
  // Lines that are exactly `line`.
  std::size_t countPrinted(const std::string& line) const {
    std::size_t n = 0;
    for (auto& l : console())
      if (l == line) ++n;
    return n;
  }
  // Lines that hold `fragment`.
  std::size_t linesWith(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& l : console())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }
  std::string consoleText() const {
    std::string s;
    for (auto& l : console()) s += l + "\n";
    return s;
  }

  std::string currentScene() const { return rt_->scenes.currentName(); }
  const std::vector<std::string>& sceneRequests() const { return rt_->scenes.requests(); }
  // How often the scene was asked for.
  int timesRequested(const std::string& scene) const {
    int n = 0;
    for (auto& s : sceneRequests()) n += s == scene;
    return n;
  }
  // How many interstitials were asked of the first ad network.
  int interstitials() const {
    int n = 0;
    for (auto& r : rt_->ads.requests())
      if (r.value("request", "") == "show" && r.value("adType", "") == "interstitial") ++n;
    return n;
  }

  // Writes the current stage as PNG; false when it could not be written.
  bool shoot(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    bool ok = rt().graphics->writePng(rt().stage, file.string());
    checkFrame("the screenshot " + file.filename().string());
    return ok;
  }
  // With guardDamage: the kept frame, brought up to date, equals a full redraw.
  void checkFrame(const std::string& step) {
    if (guard_) guard_->check(step);
  }

  // --- Its folders --------------------------------------------------------------------------

  std::filesystem::path folder() const { return dir_.path(); }
  std::filesystem::path documentsDir() const { return dir_ / "documents"; }
  std::filesystem::path dataDir() const { return dir_ / "data"; }
  std::filesystem::path temporaryDir() const { return dir_ / "tmp"; }
  void writeDocument(const std::string& name, const std::string& text) const {
    writeText(documentsDir() / name, text);
  }
  std::optional<std::string> readDocument(const std::string& name) const {
    if (!std::filesystem::exists(documentsDir() / name)) return std::nullopt;
    return readText(documentsDir() / name);
  }

  // A resources folder of this test's own: the built one's images and fonts, and in data/ either
  // only the settings file's starting copy and these files, or the shipped content files with
  // these in their place (an empty text there leaves the file out). Made anew on every call.
  enum class Data { OnlyThese, ShippedAndThese };
  std::string resourcesWith(const std::map<std::string, std::string>& files, Data data = Data::OnlyThese) const {
    namespace fs = std::filesystem;
    const fs::path built = MORAVIQUE_RESOURCES_DIR, res = folder() / "resources";
    fs::remove_all(res);  // links only: never what they point at
    fs::create_directories(res / "data");
    for (auto& e : fs::directory_iterator(built))
      if (e.path().filename() != "data") fs::create_symlink(e.path(), res / e.path().filename());
    if (data == Data::ShippedAndThese) {
      for (auto& e : fs::directory_iterator(built / "data"))
        if (!files.count(e.path().filename().string())) fs::create_symlink(e.path(), res / "data" / e.path().filename());
    } else {
      writeText(res / "data" / "settings.json", "[\"nonset\"]");
    }
    for (auto& [name, text] : files)
      if (data == Data::OnlyThese || !text.empty()) writeText(res / "data" / name, text);
    return res.string();
  }

 private:
  // The app runs on a "phone" in English unless told otherwise.
  static RunOptions forApp(RunOptions o) {
    if (!o.device) o.device = "phone";
    if (!o.language) o.language = "en";
    return o;
  }
  std::unique_ptr<engine::Runtime> makeRuntime(const RunOptions& o) const {
    engine::RuntimeConfig cfg;
    cfg.content = app::config::engineContent();  // as the app runs: its image variants too
    if (o.device) {
      auto profile = engine::DeviceProfile::named(*o.device);
      EXPECT_TRUE(profile.has_value()) << "no device profile " << *o.device;
      if (profile) cfg.device = *profile;
    }
    if (o.language) cfg.device.language = *o.language;
    if (o.adjustDevice) o.adjustDevice(cfg.device);
    cfg.seed = o.seed;
    cfg.documentsDir = documentsDir().string();
    cfg.dataDir = dataDir().string();
    cfg.temporaryDir = temporaryDir().string();
    if (!o.resources.empty()) cfg.resourcesDir = o.resources;
    cfg.ads = o.ads;
    auto rt = std::make_unique<engine::Runtime>(cfg);
    if (o.beforeStart) o.beforeStart(*rt);
    return rt;
  }

  TempDir dir_;
  RunOptions options_;
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<DamageGuard> guard_;
  std::shared_ptr<void> app_;  // what the app's start returned; goes before the runtime
  app::AppContext* ctx_ = nullptr;
};

}  // namespace testsupport
