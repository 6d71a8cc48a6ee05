/*
 * Feeds short scripts to the script runner and checks what they do to a small running app. Each
 * test starts from a fresh runtime on the virtual clock, puts a few objects, listeners or scenes
 * on it, and runs one or more scripts in turn. Status 0 means the script succeeded and 1 that it
 * failed, with the line and the reason in the error text. Since time moves only as the script
 * demands, exact times can be compared. Later scripts in a test continue from the clock and stage
 * the earlier ones left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_fixture.h"

using namespace engine;

namespace {

class Script : public testsupport::RunFixture {
 protected:
  void SetUp() override { start({.device = "phone-small"}); }

  // A rect that counts its taps, named `name`, with `label` shown on it.
  Handle<Rect> button(const std::string& name, const std::string& label, double x, double y, int& taps) {
    auto r = newRect(rt().stage.root(), x, y, 80, 40);
    r->name = name;
    // The counter is captured by reference, so the caller's variable must outlive every tap.
    r->addTapListener([&taps](TapEvent&) {
      ++taps;
      return true;
    });
    // Without a label the rect can be found by its name only. The label is a separate object drawn
    // over the rect with no listener of its own, so a tap aimed at it has to reach the rect
    // beneath.
    if (!label.empty()) newText(rt().stage.root(), {label, x, y, 0, 0, "", 12, "left"});
    return r;
  }
};

}  // namespace

TEST_F(Script, MistakesNameTheirLineAndNothingRuns) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"wait 100\nfrobnicate 3\n", 2, "unknown command \"frobnicate\""},
      {"# a comment\n\nwait soon\n", 3, "wait needs a number"},
      {"wait -5\n", 1, "wait needs a number"},
      {"tap 10 20 30\n", 1, "tap needs a point"},
      {"wait 1\nexpect \"not closed\n", 2, "not closed"},
      {"alert 0\n", 1, "alert needs a button number"},
      {"drag 1 2 3\n", 1, "drag needs two points"},
      {"touch sideways 1 2\n", 1, "touch needs down, move, up"},
      {"dump now\n", 1, "dump takes nothing"},
      {"expect\n", 1, "expect needs one text"},
      {"open\n", 1, "open needs a scene name"},
      {"open scenes.chars 3\n", 1, "whole-number parameters"},
      {"open scenes.chars i=2.5\n", 1, "whole-number parameters"},
      {"open scenes.chars i=\n", 1, "whole-number parameters"},
      {"open \"scenes.chars\"\n", 1, "open needs a scene name"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(script(c.text), 1) << c.text;
    EXPECT_NE(scriptErr.str().find("line " + std::to_string(c.line) + ":"), std::string::npos) << scriptErr.str();
    EXPECT_NE(scriptErr.str().find(c.reason), std::string::npos) << scriptErr.str();
    // Several cases begin with a valid wait. The clock still at 0 shows that the whole text is
    // checked before its first command runs.
    EXPECT_EQ(rt().loop.now(), 0) << "a script with a mistake must not start: " << c.text;
  }
}

TEST_F(Script, TapsByNameByTextAndByPoint) {
  int a = 0, b = 0;
  button("first", "", 60, 100, a);
  button("second", "CALCULATE", 200, 300, b);
  // The three taps find their target by name, by shown text and by coordinates. The last two hit
  // the same button, so its count is 2, and the waits keep the taps apart.
  EXPECT_EQ(script("tap \"first\"\nwait 1000\ntap \"CALCULATE\"\nwait 1000\ntap 200 300\n"), 0) << scriptErr.str();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  // Hidden objects are not found; the failure names the line.
  rt().stage.find("first")->isVisible = false;
  // The script is well formed, so this failure arises only when the tap runs. The blank second
  // line still counts.
  EXPECT_EQ(script("wait 10\n\ntap \"first\"\n"), 1);
  EXPECT_NE(scriptErr.str().find("line 3:"), std::string::npos) << scriptErr.str();
  EXPECT_NE(scriptErr.str().find("no shown object has this text or name"), std::string::npos) << scriptErr.str();
  EXPECT_EQ(a, 1);
}

// Each tap presses at once and releases 50 ms later, so two taps without a wait are close enough
// to count as a double tap.
TEST_F(Script, ATapTakesFiftyMillisecondsAndTwoQuickTapsCountTogether) {
  std::vector<std::pair<std::string, double>> phases;
  std::vector<int> numTaps;
  auto r = newRect(rt().stage.root(), 160, 240, 100, 100);
  r->addTouchListener([&](TouchEvent& e) {
    phases.emplace_back(engine::text(e.phase), e.time);
    return true;
  });
  r->addTapListener([&](TapEvent& e) {
    numTaps.push_back(e.numTaps);
    return true;
  });
  ASSERT_EQ(script("tap 160 240\ntap 160 240\nwait 1000\ntap 160 240\n"), 0) << scriptErr.str();
  ASSERT_EQ(phases.size(), 6u);
  EXPECT_EQ(phases[0], (std::pair<std::string, double>{"began", 0}));
  EXPECT_EQ(phases[1], (std::pair<std::string, double>{"ended", 50}));
  // The third tap comes a full second after the second, so its count starts again at 1.
  EXPECT_EQ(numTaps, (std::vector<int>{1, 2, 1}));
  // Three taps of 50 ms and one wait of 1000 ms make 1150.
  EXPECT_EQ(rt().loop.now(), 1150);
}

TEST_F(Script, DragMovesOnTheWayAndEndsAtItsPoint) {
  std::vector<TouchEvent> events;
  auto r = newRect(rt().stage.root(), 160, 400, 60, 60);
  r->addTouchListener([&](TouchEvent& e) {
    // The rect reaches only from 370 to 430 vertically, and the drag ends at 100. Taking the focus
    // on the first touch keeps the later events coming to it after the finger has left.
    if (e.phase == engine::TouchPhase::Began) rt().input.setFocus(e.target, e.id);
    events.push_back(e);
    return true;
  });
  ASSERT_EQ(script("drag 160 400 160 100 300\n"), 0) << scriptErr.str();
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front().phase, engine::TouchPhase::Began);
  EXPECT_EQ(events.back().phase, engine::TouchPhase::Ended);
  EXPECT_EQ(events.back().y, 100);
  EXPECT_EQ(events.back().yStart, 400);
  std::size_t moved = 0;
  for (auto& e : events) moved += e.phase == engine::TouchPhase::Moved;
  EXPECT_GE(moved, 10u);
  // The last number of the command is the drag's whole duration, including its press and release.
  EXPECT_DOUBLE_EQ(rt().loop.now(), 300);
}

TEST_F(Script, ExpectLooksAtVisibleTextsOnly) {
  newText(rt().stage.root(), {"You have 3 of 5", 160, 100, 0, 0, "", 14, "left"});
  auto hidden = newText(rt().stage.root(), {"secret", 160, 200, 0, 0, "", 14, "left"});
  hidden->isVisible = false;
  // The expected text may be part of a longer one: "You have 3 of" is found in "You have 3 of 5".
  // A hidden text counts as absent.
  EXPECT_EQ(script("expect \"You have 3 of\"\nexpect-not \"secret\"\n"), 0) << scriptErr.str();
  EXPECT_EQ(script("expect \"You have 3 of\"\n# fine so far\nexpect \"You have 4\"\n"), 1);
  EXPECT_NE(scriptErr.str().find("line 3:"), std::string::npos) << scriptErr.str();
  EXPECT_NE(scriptErr.str().find("\"You have 4\""), std::string::npos) << scriptErr.str();
  EXPECT_EQ(script("expect \"secret\"\n"), 1);
  // The reverse check fails on a partial match as well.
  EXPECT_EQ(script("expect-not \"3 of 5\"\n"), 1);
}

TEST_F(Script, WaitUntilAdvancesUntilTheTextShows) {
  auto t = newText(rt().stage.root(), {"loading", 160, 100, 0, 0, "", 14, "left"});
  Handle<Text> h = t;
  rt().loop.performWithDelay(700, [h] { h->setText("Ready"); });
  EXPECT_EQ(script("wait-until \"Ready\" 2000\n"), 0) << scriptErr.str();
  EXPECT_GE(rt().loop.now(), 700);
  // The wait ends soon after the text appears at 700 and does not use up its limit of 2000.
  EXPECT_LT(rt().loop.now(), 750);
  // Reaching the limit without the text is a failure of that line.
  EXPECT_EQ(script("wait-until \"Never\" 300\n"), 1);
  EXPECT_NE(scriptErr.str().find("line 1:"), std::string::npos);
}

TEST_F(Script, KeysAlertsShotsAndDumps) {
  std::vector<std::string> keys;
  rt().input.addKeyListener([&](const KeyEvent& k) {
    // Name, phase and virtual time go into one string, so a single comparison shows that a key is
    // held for 50 ms.
    keys.push_back(k.keyName + std::string(" ") + k.phase + " " + numberToText(rt().loop.now()));
    return true;
  });
  int pressed = 0;
  // Buttons are numbered from 1, so "alert 2" presses "Two" and the listener receives index 2.
  rt().alerts.show("Title", "Message", {"One", "Two"}, [&](const AlertEvent& e) { pressed = e.index; });
  auto r = newRect(rt().stage.root(), 160, 240, 10, 10);
  r->name = "marker";
  std::string shot = (folder() / "shots/one.png").string();
  ASSERT_EQ(script("key volumeUp\nalert 2\nshot " + shot + "\ndump\n"), 0) << scriptErr.str();
  EXPECT_EQ(keys, (std::vector<std::string>{"volumeUp down 0", "volumeUp up 50"}));
  EXPECT_EQ(pressed, 2);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_NE(scriptOut.str().find("rect name=\"marker\""), std::string::npos) << scriptOut.str();

  // The alert was answered by the script above, so there is nothing left to press and the command
  // fails.
  EXPECT_EQ(script("alert 1\n"), 1);
  EXPECT_NE(scriptErr.str().find("no alert is open"), std::string::npos);
}

TEST_F(Script, InputAfterTheAppAskedToExitEndsTheScriptSuccessfully) {
  int taps = 0;
  button("b", "", 160, 240, taps);
  // Nothing handles back: the app leaves, as on the phone.
  EXPECT_EQ(script("key back\nexpect-request exit\ntap \"b\"\nexpect \"never checked\"\n"), 0) << scriptErr.str();
  EXPECT_EQ(taps, 0);
  EXPECT_NE(scriptOut.str().find("line 3"), std::string::npos) << scriptOut.str();
  EXPECT_TRUE(rt().platform.exitRequested());
}

TEST_F(Script, ChecksRequestsConsoleAndScene) {
  rt().platform.openURL("https://example.com/page");
  rt().console.print("hello from the app");
  // The request's kind must match, while the quoted part may be any piece of its address. Console
  // lines are matched by a piece too.
  EXPECT_EQ(script("expect-request openURL \"example.com/page\"\nexpect-console \"from the app\"\n"), 0) << scriptErr.str();
  EXPECT_EQ(script("expect-request share\n"), 1);
  EXPECT_EQ(script("expect-request openURL \"other.org\"\n"), 1);
  EXPECT_EQ(script("expect-scene home\n"), 1);
  // No scene has been opened in this test, so the current name is empty.
  EXPECT_NE(scriptErr.str().find("the current scene is \"\""), std::string::npos) << scriptErr.str();
}

TEST_F(Script, OpenMakesAPlainSceneChangeWithWholeNumberParameters) {
  struct Seen : engine::Scene {
    // The scene is handed over to the scene manager, so it copies the parameters out through a
    // pointer to a variable the test keeps.
    nlohmann::json* params;
    explicit Seen(nlohmann::json* p) : params(p) {}
    void create(engine::SceneEvent& e) override { *params = e.params; }
  };
  nlohmann::json params;
  rt().scenes.registerScene("target", [&params] { return std::make_unique<Seen>(&params); });
  EXPECT_EQ(script("open target i=12 k=-3\nexpect-scene target\n"), 0) << scriptErr.str();
  // The values arrive as JSON integers under their own names, with the sign kept.
  EXPECT_EQ(params, (nlohmann::json{{"i", 12}, {"k", -3}}));
  EXPECT_EQ(rt().loop.now(), 0) << "no time passes";
  // An unregistered name is correct syntax, so it is refused when the command runs.
  EXPECT_EQ(script("open nowhere\n"), 1);
  EXPECT_NE(scriptErr.str().find("open nowhere: no scene has this name"), std::string::npos) << scriptErr.str();
}
