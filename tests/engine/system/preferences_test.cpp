#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/system/console.h"
#include "engine/system/system.h"
#include "tests/engine/system/run_fixture.h"

using namespace engine;
using svctest::readText;
using svctest::writeText;

namespace {
class PreferencesTest : public svctest::RunFixture {};
}  // namespace

TEST_F(PreferencesTest, ValuesSurviveIntoTheNextRunAndLiveInTheDataFolder) {
  {
    Runtime& r = start();
    EXPECT_EQ(r.prefs.get("app", "myString"), std::nullopt);
    EXPECT_TRUE(r.prefs.set("app", "myString", "true"));
    EXPECT_TRUE(r.prefs.set("app", "other", "x y"));
    EXPECT_TRUE(r.prefs.set("app", "myString", "false"));
    EXPECT_EQ(r.prefs.file(), (tmp / "data" / "preferences.json").string());
    stop();
  }
  Runtime& again = start();
  EXPECT_EQ(again.prefs.get("app", "myString"), "false");
  EXPECT_EQ(again.prefs.get("app", "other"), "x y");
  EXPECT_EQ(again.prefs.get("other", "myString"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(tmp / "docs" / "preferences.json"));
  EXPECT_TRUE(again.console.lines().empty());
}

TEST_F(PreferencesTest, AnUnreadableStoreReadsAsEmptyWithOneLineAndIsKeptUntilTheNextChange) {
  const auto file = tmp / "data" / "preferences.json";
  for (const char* bad : {"{\"app\": {\"myString\": \"tr", "", "[1, 2]", "{\"app\": \"true\"}",
                          "{\"app\": {\"myString\": true}}"}) {
    SCOPED_TRACE(bad);
    writeText(file, bad);
    Runtime& r = start();
    EXPECT_EQ(r.prefs.get("app", "myString"), std::nullopt);
    ASSERT_EQ(r.console.lines().size(), 1u);
    EXPECT_NE(r.console.lines()[0].find(file.string()), std::string::npos) << r.console.lines()[0];
    EXPECT_EQ(readText(file), bad);

    EXPECT_TRUE(r.prefs.set("app", "myString", "true"));
    EXPECT_EQ(nlohmann::json::parse(readText(file)), (nlohmann::json{{"app", {{"myString", "true"}}}}));
    stop();
  }
}

TEST_F(PreferencesTest, ALeftoverTornTemporaryFileNeverReplacesTheStore) {
  {
    Runtime& r = start();
    r.prefs.set("app", "myString", "true");
    stop();
  }
  // What a crash between writing the temporary file and renaming it leaves behind.
  writeText(tmp / "data" / "preferences.json.tmp.12345.1", "{\"app\": {\"myStr");
  Runtime& r = start();
  EXPECT_EQ(r.prefs.get("app", "myString"), "true");
  EXPECT_TRUE(r.console.lines().empty());
  EXPECT_TRUE(r.prefs.set("app", "myString", "false"));
  stop();
  EXPECT_EQ(start().prefs.get("app", "myString"), "false");
}

// A process that dies in the middle of writing the store (here: killed by the system when its
// file-size limit stops the write part-way) leaves the store as it was before.
TEST_F(PreferencesTest, AProcessThatDiesMidWriteLeavesTheOldStore) {
  const std::string dataDir = (tmp / "data").string();
  {
    Console console;
    Preferences seed(dataDir, console);
    ASSERT_TRUE(seed.set("app", "myString", "v0"));
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    Console console;
    Preferences prefs(dataDir, console);
    prefs.set("app", "padding", std::string(100000, 'p'));
    prefs.set("app", "myString", "v1");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut short";

  Console console;
  Preferences after(dataDir, console);
  EXPECT_TRUE(console.lines().empty()) << (console.lines().empty() ? "" : console.lines()[0]);
  EXPECT_EQ(after.get("app", "myString"), "v0");
  EXPECT_EQ(after.get("app", "padding"), std::nullopt);
  EXPECT_TRUE(after.set("app", "myString", "v2"));
  Preferences again(dataDir, console);
  EXPECT_EQ(again.get("app", "myString"), "v2");
}
