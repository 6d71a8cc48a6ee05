// The settings file and the preference store written by a process that is killed at each step of
// the write: afterwards the file is absent, the old content or the new, and the next start works.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "app/loadsave.h"
#include "engine/system/atomic_file.h"
#include "tests/support/run_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::detail::WriteStep;

WriteStep armedStep = WriteStep::BeforeOpen;

void killHere(WriteStep step, const std::string&) {
  if (step == armedStep) ::raise(SIGKILL);
}

enum class Target { Settings, Preferences };

using Case = std::tuple<Target, int, bool>;  // what is written, the step it dies at, an old file there

class KillDuringWrite : public testsupport::RunFixture, public ::testing::WithParamInterface<Case> {
 protected:
  fs::path file(Target t) const {
    return t == Target::Settings ? documentsDir() / "settings.json" : dataDir() / "preferences.json";
  }
  // What the stored value reads as now: the language of the settings file, or the preference.
  std::optional<std::string> stored(Target t) {
    auto& ctx = bare();
    std::optional<std::string> value;
    if (t == Target::Settings) {
      auto table = app::loadsave::loadTable(ctx, "settings.json");
      if (table && table->is_array() && !table->empty() && (*table)[0].is_string())
        value = (*table)[0].get<std::string>();
    } else {
      value = rt().prefs.get("app", "language");
    }
    stop();
    return value;
  }
  void write(Target t, const std::string& value) {
    auto& ctx = bare();
    if (t == Target::Settings)
      app::loadsave::saveTable(ctx, nlohmann::json::array({value}), "settings.json");
    else
      rt().prefs.set("app", "language", value);
    stop();
  }
  bool temporaryLeft(Target t) const {
    for (const auto& e : fs::directory_iterator(file(t).parent_path()))
      if (e.path().filename().string().find(".tmp.") != std::string::npos) return true;
    return false;
  }
};

TEST_P(KillDuringWrite, LeavesTheOldOrTheNewAndTheNextStartWorks) {
  auto [target, stepIndex, oldThere] = GetParam();
  const auto step = static_cast<WriteStep>(stepIndex);
  if (oldThere) write(target, "es");

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    armedStep = step;
    engine::detail::setWriteFaultPoint(killHere);
    write(target, "pt");
    ::_exit(0);  // the fault point was never reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer was not killed " << engine::detail::writeStepName(step);

  // Only a rename puts the new content in place; until then the old one (or nothing) stays whole.
  auto value = stored(target);
  if (step == WriteStep::Renamed)
    EXPECT_EQ(value, "pt");
  else if (oldThere)
    EXPECT_EQ(value, "es");
  else
    EXPECT_FALSE(fs::exists(file(target)));

  launch();
  advance(3000);
  EXPECT_FALSE(currentScene().empty());
  EXPECT_FALSE(temporaryLeft(target)) << "the killed write's temporary file outlived the next start";
  EXPECT_FALSE(printed("unreadable")) << consoleText();
  EXPECT_FALSE(printed("kept aside")) << consoleText();
  if (target == Target::Preferences && (oldThere || step == WriteStep::Renamed)) {
    EXPECT_EQ(rt().prefs.get("app", "language"), step == WriteStep::Renamed ? "pt" : "es");
  }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const steps[] = {"BeforeOpen", "Opened", "HalfWritten", "Written", "Synced", "Closed", "Renamed"};
  return std::string(std::get<0>(info.param) == Target::Settings ? "Settings" : "Preferences") + "_" +
         steps[std::get<1>(info.param)] + (std::get<2>(info.param) ? "_OverOld" : "_First");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, KillDuringWrite,
                         ::testing::Combine(::testing::Values(Target::Settings, Target::Preferences),
                                            ::testing::Range(0, engine::detail::kWriteSteps), ::testing::Bool()),
                         caseName);

}  // namespace
