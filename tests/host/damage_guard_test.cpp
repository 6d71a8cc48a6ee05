// The end-to-end scripts of the demo and the app, run in this process with the frame drawn from
// what changed checked against a full redraw after every line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/context.h"
#include "host/script.h"
#include "tests/demo/demo.h"
#include "tests/support/damage_guard.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  std::string folder;  // under tests/e2e
  std::string script;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing case as "demo/name"
// rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.folder << "/" << c.script; }

// Runs while the suite is being instantiated, before any test body. A missing folder makes the
// directory iterator throw there.
std::vector<Case> scripts() {
  std::vector<Case> out;
  for (const char* folder : {"demo", "app"}) {
    fs::path dir = fs::path(MORAVIQUE_SOURCE_DIR) / "tests" / "e2e" / folder;
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".script") names.push_back(e.path().stem().string());
    // Directory iteration has no defined order, so sorting keeps the order of the tests the same
    // on every machine.
    std::sort(names.begin(), names.end());
    for (auto& n : names) out.push_back({folder, n});
  }
  return out;
}

class DamageGuardScript : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    static std::atomic<unsigned> counter{0};
    // The process id separates test programs running at the same time, and the counter separates
    // tests within one process.
    dir_ = fs::temp_directory_path() / "moravique-damage-tests" /
           (std::to_string(::getpid()) + "." + std::to_string(++counter));
    fs::create_directories(dir_);
    // Scripts write their screenshots relative to where they run.
    cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The working folder belongs to the whole process, so it is put back before the folder is
    // deleted.
    fs::current_path(cwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_, cwd_;
};

TEST_P(DamageGuardScript, EveryStepEqualsAFullRedraw) {
  const Case& c = GetParam();
  std::ifstream in(fs::path(MORAVIQUE_SOURCE_DIR) / "tests" / "e2e" / c.folder / (c.script + ".script"));
  ASSERT_TRUE(in);
  engine::RuntimeConfig cfg;
  cfg.documentsDir = (dir_ / "documents").string();
  cfg.dataDir = (dir_ / "data").string();
  cfg.temporaryDir = (dir_ / "tmp").string();
  engine::Runtime rt(cfg);
  testsupport::DamageGuard guard(rt);
  // Held as void so that either start function fits. Declared after the runtime and the guard, it
  // is released before them.
  std::shared_ptr<void> running = c.folder == "demo" ? demo::startDemo(rt)
                                                     : std::static_pointer_cast<void>(app::start(rt));
  guard.check("the start");
  std::ostringstream out, err;
  int status = host::runScript(rt, in, out, err, [&](const host::ScriptCommand& cmd) {
    guard.check("line " + std::to_string(cmd.line) + " (" + cmd.name + ")");
  });
  EXPECT_EQ(status, 0) << err.str();
  // The check at the start accounts for one, so a script whose commands never reach the callback
  // fails here.
  EXPECT_GT(guard.checks(), 1);
  rt.exit();
}

INSTANTIATE_TEST_SUITE_P(E2e, DamageGuardScript, ::testing::ValuesIn(scripts()), [](const auto& p) {
  return p.param.folder + "_" + p.param.script;
});

}  // namespace
