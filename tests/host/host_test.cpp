/*
 * Exercises the layer between the command line and the engine, in this process. One group of tests
 * advances a runtime on the virtual clock and counts the frames drawn when the stage changes.
 * Another turns argument lists into options and looks for the resources and data folders. The last
 * tests go through runMain as the program would, with a script file and an entry function, and
 * compare the exit status and the captured output. Files are made under the fixture's own folder,
 * while the "/x" paths are only parsed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/host.h"
#include "tests/support/run_fixture.h"

using namespace engine;

namespace {
class Host : public testsupport::RunFixture {};

// Takes the arguments without the program's name, which is passed separately. A rejected list
// gives an empty optional.
std::optional<host::Options> parse(std::vector<std::string> args, std::string& error) {
  return host::parseOptions(args, "moravique", error);
}
}  // namespace

TEST_F(Host, AnIdleRunDrawsNoFrameAndAChangeDrawsOne) {
  Runtime& r = start({.device = "phone-small"});
  // Installed before the rect is made, so the first frame and the rect's appearance are covered by
  // the single frame expected below.
  host::drawWhenChanged(r);
  auto box = newRect(r.stage.root(), 160, 240, 50, 50);
  r.advance(100);
  EXPECT_EQ(r.graphics->framesDrawn(), 1u);
  // Five seconds of idle time would show up as hundreds of extra frames if drawing followed the
  // clock instead of the changes.
  r.advance(5000);
  EXPECT_EQ(r.graphics->framesDrawn(), 1u) << "nothing changed, so nothing is drawn";

  box->setFillColor({1, 0, 0, 1});
  r.advance(1000);
  EXPECT_EQ(r.graphics->framesDrawn(), 2u);

  // A timer that changes nothing draws nothing either.
  r.loop.performWithDelay(100, [] {}, 0);
  r.advance(1000);
  EXPECT_EQ(r.graphics->framesDrawn(), 2u);

  // A transition draws each of its frames, then stops.
  TransitionParams p;
  p.x = 200;
  p.time = 100;
  r.loop.transitionTo(box, p);
  r.advance(1000);
  std::uint64_t afterMove = r.graphics->framesDrawn();
  // Two frames were drawn before the move. At roughly 17 ms a frame, 100 ms holds about six, so
  // the bounds of five and eight leave room for the first and last steps.
  EXPECT_GE(afterMove, 2u + 5u);
  EXPECT_LE(afterMove, 2u + 8u);
  r.advance(1000);
  EXPECT_EQ(r.graphics->framesDrawn(), afterMove);
}

// A timer that changes the stage (as a scene change does) is drawn when it fires, not a frame later;
// a second change soon after waits for the next frame.
TEST_F(Host, WhatATimerChangesIsDrawnAtOnce) {
  Runtime& r = start();
  std::vector<double> drawnAt;
  // The callback runs for each drawn frame and notes the virtual time, which lets the test check
  // when a frame came and not only how many there were.
  host::drawWhenChanged(r, [&] { drawnAt.push_back(r.loop.now()); });
  r.advance(100);
  ASSERT_EQ(drawnAt.size(), 1u);
  // The delays count from the current time of 100, so these timers fire at 310 and 315.
  r.loop.performWithDelay(210, [&] { newRect(r.stage.root(), 160, 240, 50, 50); });  // between two frames
  r.loop.performWithDelay(215, [&] { newRect(r.stage.root(), 100, 100, 10, 10); });
  r.advance(300);
  ASSERT_EQ(drawnAt.size(), 3u);
  // The change at 310 is drawn at that very time. The one at 315 follows too closely and is held
  // until frame 19, a little under 317.
  EXPECT_DOUBLE_EQ(drawnAt[1], 310);
  EXPECT_NEAR(drawnAt[2], 19 * Loop::kFrameMs, 1e-6);  // the next frame after 315
}

TEST_F(Host, FlagsMakeTheRunsConfiguration) {
  std::string error;
  // The locale replaces the language of the chosen device profile, while the profile's other
  // fields, such as its environment, stay.
  auto o = parse({"--device", "sim-mac", "--locale", "pt", "--seed", "42", "--documents", "/x/docs", "--data",
                  "/x/data", "--ads-init", "never", "--ads-loaded", "no", "--open-links", "--fresh"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->config.device.name, "sim-mac");
  EXPECT_EQ(o->config.device.environment, "simulator");
  EXPECT_EQ(o->config.device.language, "pt");
  EXPECT_EQ(o->config.seed, 42u);
  EXPECT_EQ(o->config.documentsDir, "/x/docs");
  EXPECT_EQ(o->config.dataDir, "/x/data");
  EXPECT_EQ(o->config.ads.init, "never");
  EXPECT_FALSE(o->config.ads.loaded);
  EXPECT_TRUE(o->config.openLinks);
  EXPECT_TRUE(o->fresh);
  EXPECT_FALSE(o->headless);
  EXPECT_TRUE(o->config.realClock);

  // The second parse shows the defaults: with no device named it is "phone", and a headless run
  // leaves the real clock off.
  o = parse({"--headless", "--script", "-"}, error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->config.openLinks);
  EXPECT_TRUE(o->headless);
  EXPECT_FALSE(o->config.realClock);
  EXPECT_EQ(o->script, "-");
  EXPECT_EQ(o->config.device.name, "phone");

  // Covers unknown names, numbers that are negative or have trailing letters, flags whose value is
  // absent, and a stray word. The last entry names one folder only, which is not enough for
  // --fresh.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--device", "toaster"}, {"--seed", "-1"}, {"--seed", "12abc"}, {"--ads-init", "maybe"},
      {"--ads-loaded", "perhaps"}, {"--device"}, {"--script"}, {"stray"},
      // --fresh deletes: never the default folders, only ones named on the command line.
      {"--fresh"}, {"--fresh", "--documents", "/x/docs"}};
  for (const auto& args : bad) EXPECT_FALSE(parse(args, error)) << args[0];
}

TEST_F(Host, OpenLinksIsForTheWindowOnly) {
  std::string error;
  // Either --headless or --script alone turns link opening off, whichever side of --open-links it
  // stands on. The flag is still accepted, so parsing succeeds.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--headless", "--open-links"}, {"--open-links", "--script", "-"}}) {
    auto o = parse(args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->config.openLinks) << args[0];
  }
}

// A build tree keeps "resources" beside the program; an installed copy keeps them in its data folder.
TEST_F(Host, TheResourcesAreFoundBesideTheProgramOrWhereItIsInstalled) {
  namespace fs = std::filesystem;
  // Only folders are created, never the program file, so the search has to work from the program's
  // path alone.
  fs::create_directories(folder() / "tree/resources");
  EXPECT_EQ(host::findResources((folder() / "tree/moravique").string()), (folder() / "tree/resources").string());
  fs::create_directories(folder() / "prefix/bin");
  fs::create_directories(folder() / "prefix/share/moravique/resources");
  // From prefix/bin the search goes up one level and down into share/moravique/resources.
  EXPECT_EQ(host::findResources((folder() / "prefix/bin/moravique").string()),
            (folder() / "prefix/share/moravique/resources").string());
  EXPECT_EQ(host::findResources((folder() / "nowhere/moravique").string()), std::nullopt);

  std::string error;
  auto o = parse({"--resources", "/x/res"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->resources, "/x/res");
  EXPECT_FALSE(parse({"--resources"}, error));
}

TEST_F(Host, FoldersDefaultToTheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/home/u/.data", 1);
  std::string error;
  auto o = parse({}, error);
  // The environment is restored before the first assertion, since a failing ASSERT returns from
  // the test and would leave the changed variable to later ones.
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->config.documentsDir, "/home/u/.data/moravique/documents");
  EXPECT_EQ(o->config.dataDir, "/home/u/.data/moravique/data");
}

TEST_F(Host, FreshEmptiesAFolderAndKeepsIt) {
  std::filesystem::create_directories(folder() / "docs/sub");
  std::ofstream(folder() / "docs/settings.json") << "{}";
  std::ofstream(folder() / "docs/sub/x") << "x";
  std::string error;
  // The nested folder and its file must go too, which makes this a recursive removal of the
  // contents with the top folder left standing.
  ASSERT_TRUE(host::emptyFolder((folder() / "docs").string(), error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "docs"));
  EXPECT_TRUE(std::filesystem::is_empty(folder() / "docs"));
  // A folder that does not exist yet is no error: it is created along with its parent.
  ASSERT_TRUE(host::emptyFolder((folder() / "new/folder").string(), error));
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "new/folder"));
}

TEST_F(Host, HeadlessRunExitsWithTheScriptsStatus) {
  // Performs one complete program run and returns its status. Extra flags are appended after the
  // common ones, and all runs share the same documents and data folders.
  auto run = [&](const std::string& scriptText, std::vector<std::string> extra = {}) {
    std::ofstream(folder() / "run.script") << scriptText;
    std::vector<std::string> args = {"moravique", "--headless", "--script", (folder() / "run.script").string(),
                                     "--documents", (folder() / "documents").string(), "--data", (folder() / "data").string(),
                                     "--resources", MORAVIQUE_RESOURCES_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers refer to the strings inside args, so args must be complete before this loop and
    // stay unchanged until runMain returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    int exits = 0;
    // The entry puts the device's language on the stage, which lets a script check that --locale
    // reached the app. It returns an empty pointer because there is no app object to keep alive.
    host::AppEntry entry = [&exits](Runtime& r) {
      newText(r.stage.root(), {"Hello, " + r.device().language, 160, 240, 0, 0, "", 14, "left"});
      r.loop.addEventListener("applicationExit", [&exits](const AppEvent&) { ++exits; });
      return std::shared_ptr<void>();
    };
    int status = host::runMain(static_cast<int>(argv.size()), argv.data(), entry, "moravique");
    // Status 2 means the flags were refused, so the entry never ran and no listener was there to
    // count. Every other run must announce its exit exactly once.
    EXPECT_EQ(exits, status == 2 ? 0 : 1) << "the run ends with applicationExit";
    return status;
  };
  // One capture spans all four runs, so the error text checked below holds both the failed
  // expectation and the usage message.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int ok = run("wait 100\nexpect \"Hello, es\"\n", {"--locale", "es"});
  int failed = run("wait 100\nexpect \"Goodbye\"\n");
  int badFlag = run("wait 100\n", {"--nope"});
  // Written after the three earlier runs, so its absence at the end is the work of the --fresh
  // run.
  std::ofstream(folder() / "documents/old.json") << "{}";
  int fresh = run("wait 1\n", {"--fresh"});
  testing::internal::GetCapturedStdout();
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(badFlag, 2);
  EXPECT_EQ(fresh, 0);
  EXPECT_FALSE(std::filesystem::exists(folder() / "documents/old.json"));
  EXPECT_NE(errors.find("script line 2: expect \"Goodbye\""), std::string::npos) << errors;
  EXPECT_NE(errors.find("Usage: moravique"), std::string::npos) << errors;
}

// The first lines come while the runtime is built (here: the preference store's warning).
TEST_F(Host, EveryConsoleLineFromTheFirstReachesStandardOutput) {
  std::filesystem::create_directories(folder() / "data");
  // This is valid JSON, but an array, which the store reports as unreadable. The file must be in
  // place before runMain builds the runtime.
  std::ofstream(folder() / "data/preferences.json") << "[1, 2]";
  std::ofstream(folder() / "run.script") << "wait 1\n";
  std::vector<std::string> args = {"moravique", "--headless", "--script", (folder() / "run.script").string(),
                                   "--documents", (folder() / "documents").string(), "--data", (folder() / "data").string(),
                                     "--resources", MORAVIQUE_RESOURCES_DIR};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  host::AppEntry entry = [](Runtime& r) {
    r.console.print("the app's first line");
    return std::shared_ptr<void>();
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(host::runMain(static_cast<int>(argv.size()), argv.data(), entry, "moravique"), 0);
  std::string printed = testing::internal::GetCapturedStdout();
  auto store = printed.find("Preference store " + (folder() / "data/preferences.json").string() + " is unreadable");
  EXPECT_NE(store, std::string::npos) << printed;
  // Comparing the two positions shows that the warning, raised before the entry is called, was not
  // lost or printed late.
  EXPECT_LT(store, printed.find("the app's first line")) << printed;
}
