/*
 * Tests Platform's requests to the system: what it prints and records, which addresses it agrees
 * to open, and how it starts other programs. Small shell scripts take the place of real programs
 * and write down the arguments they receive, so a test can see exactly what was passed, or that
 * nothing ran. Opened links run on their own and must be waited for, while run() returns once its
 * program has ended.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/system/console.h"
#include "engine/system/system.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

namespace {
// A stand-in program that writes how many arguments it got and each of them, one per line.
std::string makeArgumentRecorder(const TempDir& tmp, const std::string& name) {
  auto program = tmp / "bin" / name;
  // Output goes beside the script as "$0.out", so one argument x is recorded as "1\nx\n". The exit
  // status of 3 cannot be mistaken for success, a plain failure or the -1 of a failed start.
  writeText(program, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.out\"\nexit 3\n");
  ::chmod(program.c_str(), 0755);
  return program.string();
}

// Puts a folder first on PATH for one test.
class PathPrefix {
 public:
  explicit PathPrefix(const std::string& dir) {
    const char* old = std::getenv("PATH");
    // Copied before setenv runs, since changing the variable may invalidate the pointer getenv
    // returned.
    saved_ = old ? old : "";
    ::setenv("PATH", (dir + ":" + saved_).c_str(), 1);
  }
  ~PathPrefix() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// Full of characters a shell would act on: a space, &, ;, a pipe, quotes and two forms of command
// substitution. It arrives unchanged only if no shell reads it.
const std::string kTricky = "https://example.com/a b?q=1&r=$(touch pwned);`id`|cat 'x\"";
}  // namespace

TEST(Platform, EachRequestIsPrintedOnceAndRecorded) {
  Console console;
  Platform p(console, false);
  p.share("Quendral. Download the App >>>", "https://play.example.com/x");
  // Returns true although link opening is switched off here: the address was accepted, printed and
  // recorded.
  EXPECT_TRUE(p.openURL("https://moravique.example.com/privacy-policy/"));
  p.setStatusBar("dark");
  EXPECT_FALSE(p.exitRequested());
  p.requestExit();
  EXPECT_TRUE(p.exitRequested());
  EXPECT_EQ(p.statusBarStyle(), "dark");
  EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                 "[share] Quendral. Download the App >>> https://play.example.com/x",
                                 "[openURL] https://moravique.example.com/privacy-policy/",
                                 "[statusBar] dark",
                                 "[exit] the app asked to exit",
                             }));
  ASSERT_EQ(p.requests().size(), 4u);
  EXPECT_EQ(p.requests()[0].kind, "share");
  EXPECT_EQ(p.requests()[0].message, "Quendral. Download the App >>>");
  EXPECT_EQ(p.requests()[1].url, "https://moravique.example.com/privacy-policy/");
  EXPECT_EQ(p.requests()[2].style, "dark");
  EXPECT_EQ(p.requests()[3].kind, "exit");
}

TEST(Platform, OpenURLRefusesWhatIsNotAWebAddress) {
  TempDir tmp;
  std::string opener = makeArgumentRecorder(tmp, "xdg-open");
  PathPrefix path((tmp / "bin").string());
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", "--help https://x.example",
                          "ftp://example.com/", "http:", "https://exa\nmple.com", ""}) {
    Console console;
    Platform p(console, true);
    EXPECT_FALSE(p.openURL(url)) << url;
    EXPECT_TRUE(p.requests().empty());
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].rfind("[openURL] refused", 0), 0u);
  }
  // An opener would run separately from the test, so its output file gets time to appear before
  // its absence means anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(opener + ".out"));
}

TEST(Platform, OpenURLHandsTheAddressToTheOpenerAsOneArgumentOnlyWithOpenLinks) {
  TempDir tmp;
  std::string opener = makeArgumentRecorder(tmp, "xdg-open");
  PathPrefix path((tmp / "bin").string());
  {
    Console console;
    Platform off(console, false);
    EXPECT_TRUE(off.openURL("https://example.com/"));
  }
  Console console;
  Platform p(console, true);
  EXPECT_TRUE(p.openURL(kTricky));
  // The opener runs on its own; wait for what it wrote.
  for (int i = 0; i < 200 && readText(opener + ".out").find('\n', 2) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop above looks for a newline from index 2, past the count line "1\n", and so waits for
  // the end of the argument, for at most 200 rounds of 10 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(readText(opener + ".out"), "1\n" + kTricky + "\n");
  // The file that touch would have made in the working directory had a shell expanded the address.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Platform, RunStartsAProgramWithExactlyOneArgumentAndGivesItsExitStatus) {
  TempDir tmp;
  std::string program = makeArgumentRecorder(tmp, "recorder");
  Console console;
  Platform p(console, false);
  EXPECT_EQ(p.run(program, kTricky), 3);
  EXPECT_EQ(readText(program + ".out"), "1\n" + kTricky + "\n");
  // An empty argument is still passed on: the count stays 1 and an empty line follows.
  EXPECT_EQ(p.run(program, ""), 3);
  EXPECT_EQ(readText(program + ".out"), "1\n\n");

  // Bare names are found through PATH. A program that cannot be started, or an empty name, gives
  // -1, apart from the 1 that "false" itself returns.
  EXPECT_EQ(p.run("true", "x"), 0);
  EXPECT_EQ(p.run("false", "x"), 1);
  EXPECT_EQ(p.run((tmp / "no-such-program").string(), "x"), -1);
  EXPECT_EQ(p.run("", "x"), -1);
}

TEST(Platform, GetenvReadsTheEnvironment) {
  Console console;
  Platform p(console, false);
  ::setenv("MORAVIQUE_TEST_VARIABLE", "a b", 1);
  EXPECT_EQ(p.getenv("MORAVIQUE_TEST_VARIABLE"), "a b");
  ::unsetenv("MORAVIQUE_TEST_VARIABLE");
  // An unset variable gives nothing, not an empty string.
  EXPECT_EQ(p.getenv("MORAVIQUE_TEST_VARIABLE"), std::nullopt);
}
