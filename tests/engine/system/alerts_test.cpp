/*
 * Opens alert dialogs over an app rectangle that logs its touches, then answers, cancels or misses
 * them and compares the strings their listeners recorded. Dialogs stack with the newest on top,
 * and while one is open the app below gets no touch. An answer closes the dialog first and calls
 * the listener afterwards, an order that lets a listener open the next alert.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "tests/support/run_fixture.h"

using namespace engine;

namespace {
class AlertsTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    start();
    // An app button under the middle of the screen, where the dialog will be.
    auto below = newRect(rt().stage.scenes(), 160, 240, 320, 480);
    below->addTouchListener([this](TouchEvent& e) {
      appTouches.push_back(engine::text(e.phase));
      return true;
    });
  }
  std::function<void(const AlertEvent&)> recordInto(std::vector<std::string>& out, const std::string& tag) {
    // Holds out by reference, so the vector must outlive the alert; tag is copied. Index counts
    // buttons from 1, so YES in {"NO", "YES"} gives "quit:clicked:2", and a cancelled alert
    // reports 0.
    return [&out, tag](const AlertEvent& e) { out.push_back(tag + ":" + e.action + ":" + std::to_string(e.index)); };
  }
  std::vector<std::string> appTouches;
};
}  // namespace

TEST_F(AlertsTest, WhileOpenNoTouchReachesTheAppAndATapOnAButtonAnswersIt) {
  std::vector<std::string> answers;
  rt().alerts.show("Quit App", "This will exit the app. Are you sure you want to quit?", {"NO", "YES"},
                   recordInto(answers, "quit"));
  EXPECT_TRUE(shown("Quit App"));
  EXPECT_TRUE(shown("alertButton1"));

  tap(5, 5);      // the backdrop, far from the dialog
  tap(160, 240);  // the dialog's panel
  EXPECT_TRUE(appTouches.empty());
  EXPECT_TRUE(answers.empty());

  ASSERT_TRUE(tap("YES"));
  EXPECT_EQ(answers, std::vector<std::string>{"quit:clicked:2"});
  EXPECT_EQ(rt().alerts.openCount(), 0u);
  // The backdrop must leave along with the dialog, or it would go on swallowing touches; the tap
  // below shows that the app gets them again.
  EXPECT_EQ(rt().stage.overlay().numChildren(), 0u);
  EXPECT_FALSE(shown("Quit App"));

  tap(160, 240);
  EXPECT_EQ(appTouches, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(AlertsTest, ATouchThatLeavesTheButtonBeforeItEndsAnswersNothing) {
  std::vector<std::string> answers;
  rt().alerts.show("Exit?", "Are you sure?", {"NO", "YES"}, recordInto(answers, "a"));
  auto b = rt().stage.find("alertButton1")->contentBounds();
  touch(engine::TouchPhase::Began, b.centerX(), b.centerY());
  // Ends up 40 units beyond the button's right and bottom edges. A press counts only if it also
  // ends on the button, and the drag is not passed to the app either.
  touch(engine::TouchPhase::Moved, b.xMax + 40, b.yMax + 40);
  touch(engine::TouchPhase::Ended, b.xMax + 40, b.yMax + 40);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(rt().alerts.openCount(), 1u);
  EXPECT_TRUE(appTouches.empty());
}

TEST_F(AlertsTest, SeveralOpenAtOnceAreAnsweredNewestFirstByNumberOrCancelled) {
  std::vector<std::string> answers;
  AlertId first = rt().alerts.show("First", "one", {"OK"}, recordInto(answers, "first"));
  rt().alerts.show("Second", "two", {"A", "B", "C"}, recordInto(answers, "second"));
  ASSERT_EQ(rt().alerts.openCount(), 2u);
  // open() lists the oldest first, so the topmost alert is the last entry.
  EXPECT_EQ(rt().alerts.open()[1].title, "Second");
  EXPECT_EQ(rt().stage.find("alertButton1")->contentBounds().centerY() <
                rt().stage.find("alertButton2")->contentBounds().centerY(),
            true);  // three buttons stand in a column

  EXPECT_FALSE(rt().alerts.answerTopmost(4));  // no such button: still open
  EXPECT_TRUE(rt().alerts.answerTopmost(3));
  EXPECT_EQ(answers, std::vector<std::string>{"second:clicked:3"});
  EXPECT_TRUE(shown("First"));

  // Cancelling still calls the listener, so code waiting for an answer hears of it. With nothing
  // left open, answerTopmost then returns false.
  rt().alerts.cancel(first);
  EXPECT_EQ(answers, (std::vector<std::string>{"second:clicked:3", "first:cancelled:0"}));
  EXPECT_FALSE(rt().alerts.answerTopmost(1));
}

TEST_F(AlertsTest, AListenerMayOpenTheNextAlertAndFindsItsOwnDialogClosed) {
  std::vector<std::string> answers;
  rt().alerts.show("Exit?", "Are you sure?", {"NO", "YES"}, [&](const AlertEvent& e) {
    // Records the open count as the listener sees it: "outer:1:0" means button 1 with no alert
    // open, the dialog having closed before this call.
    answers.push_back("outer:" + std::to_string(e.index) + ":" + std::to_string(rt().alerts.openCount()));
    rt().alerts.show("Again?", "", {"OK"}, recordInto(answers, "inner"));
  });
  ASSERT_TRUE(tap("NO"));
  EXPECT_EQ(answers, std::vector<std::string>{"outer:1:0"});
  ASSERT_EQ(rt().alerts.openCount(), 1u);
  EXPECT_FALSE(shown("Exit?"));
  ASSERT_TRUE(tap("OK"));
  EXPECT_EQ(answers, (std::vector<std::string>{"outer:1:0", "inner:clicked:1"}));
}
