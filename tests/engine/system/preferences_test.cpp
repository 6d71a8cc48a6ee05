#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/system/console.h"
#include "engine/system/system.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using testsupport::readText;
using testsupport::writeText;

namespace {
class PreferencesTest : public testsupport::RunFixture {};
}  // namespace

TEST_F(PreferencesTest, ValuesSurviveIntoTheNextRunAndLiveInTheDataFolder) {
  {
    Runtime& r = start();
    EXPECT_EQ(r.prefs.get("app", "myString"), std::nullopt);
    EXPECT_TRUE(r.prefs.set("app", "myString", "true"));
    EXPECT_TRUE(r.prefs.set("app", "other", "x y"));
    EXPECT_TRUE(r.prefs.set("app", "myString", "false"));
    EXPECT_EQ(r.prefs.file(), (dataDir() / "preferences.json").string());
    stop();
  }
  Runtime& again = start();
  EXPECT_EQ(again.prefs.get("app", "myString"), "false");
  EXPECT_EQ(again.prefs.get("app", "other"), "x y");
  EXPECT_EQ(again.prefs.get("other", "myString"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(documentsDir() / "preferences.json"));
  EXPECT_TRUE(again.console.lines().empty());
}

TEST_F(PreferencesTest, AnUnreadableStoreReadsAsEmptyWithOneLineAndIsKeptUntilTheNextChange) {
  const auto file = dataDir() / "preferences.json";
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
  writeText(dataDir() / "preferences.json.tmp.12345.1", "{\"app\": {\"myStr");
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
  const std::string data = dataDir().string();
  {
    Console console;
    Preferences seed(data, console);
    ASSERT_TRUE(seed.set("app", "myString", "v0"));
  }
  ASSERT_TRUE(testsupport::killedMidWrite([&] {
    Console console;
    Preferences prefs(data, console);
    prefs.set("app", "padding", std::string(100000, 'p'));
    prefs.set("app", "myString", "v1");
  })) << "the write was not cut short";

  Console console;
  Preferences after(data, console);
  EXPECT_TRUE(console.lines().empty()) << (console.lines().empty() ? "" : console.lines()[0]);
  EXPECT_EQ(after.get("app", "myString"), "v0");
  EXPECT_EQ(after.get("app", "padding"), std::nullopt);
  EXPECT_TRUE(after.set("app", "myString", "v2"));
  Preferences again(data, console);
  EXPECT_EQ(again.get("app", "myString"), "v2");
}

// What the store held is never lost: the first change moves the unreadable file aside, and a later
// unreadable one takes the next free name.
TEST_F(PreferencesTest, AnUnreadableStoreIsKeptAsideBeforeTheFirstChangeReplacesIt) {
  const auto file = dataDir() / "preferences.json";
  writeText(file, "{\"app\": {\"myString\": \"tr");
  {
    Runtime& r = start();
    EXPECT_NE(r.console.lines().at(0).find(file.string() + ".unreadable"), std::string::npos);
    EXPECT_TRUE(r.prefs.set("app", "myString", "true"));
    EXPECT_TRUE(r.console.contains("kept aside as " + file.string() + ".unreadable"));
    stop();
  }
  EXPECT_EQ(readText(file.string() + ".unreadable"), "{\"app\": {\"myString\": \"tr");
  writeText(file, "[1, 2]");
  Runtime& r = start();
  EXPECT_TRUE(r.prefs.set("app", "myString", "false"));
  EXPECT_EQ(readText(file.string() + ".unreadable"), "{\"app\": {\"myString\": \"tr");
  EXPECT_EQ(readText(file.string() + ".unreadable.2"), "[1, 2]");
  EXPECT_EQ(nlohmann::json::parse(readText(file)), (nlohmann::json{{"app", {{"myString", "false"}}}}));
}

// A named pipe would block a plain open for reading until some writer came; a folder cannot be
// replaced by a rename. Both are unreadable stores, with one line, and the run goes on.
TEST_F(PreferencesTest, AStoreThatIsNotARegularFileIsUnreadableAndNeverBlocks) {
  const auto file = dataDir() / "preferences.json";
  for (const char* kind : {"pipe", "folder"}) {
    SCOPED_TRACE(kind);
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directories(dataDir());
    if (std::string(kind) == "pipe")
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else
      std::filesystem::create_directories(file / "inside");
    Runtime& r = start();
    EXPECT_EQ(r.prefs.get("app", "myString"), std::nullopt);
    ASSERT_EQ(r.console.lines().size(), 1u);
    EXPECT_NE(r.console.lines()[0].find("unreadable"), std::string::npos) << r.console.lines()[0];
    EXPECT_TRUE(r.prefs.set("app", "myString", "true"));
    stop();
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_FALSE(std::filesystem::is_regular_file(file.string() + ".unreadable"));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable"));
    EXPECT_EQ(start().prefs.get("app", "myString"), "true");
  }
}

// Only names that our writes make, of processes no longer running, in the two stored files' folders.
TEST_F(PreferencesTest, TemporaryFilesLeftByAKilledRunAreRemovedAtStart) {
  const std::string dead = ".tmp.999999999.3";  // above any pid the system hands out
  const std::string alive = ".tmp." + std::to_string(::getppid()) + ".1";
  const std::vector<std::filesystem::path> gone = {dataDir() / ("preferences.json" + dead),
                                                   documentsDir() / ("settings.json" + dead)};
  const std::vector<std::filesystem::path> kept = {
      dataDir() / ("preferences.json" + alive), documentsDir() / "notes.tmp",
      documentsDir() / "settings.json.tmp.12x.1", documentsDir() / "settings.json.tmp.5", documentsDir() / "settings.json"};
  for (const auto& f : gone) writeText(f, "torn");
  for (const auto& f : kept) writeText(f, "mine");
  start();
  for (const auto& f : gone) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  for (const auto& f : kept) EXPECT_EQ(readText(f), "mine") << f;
}
