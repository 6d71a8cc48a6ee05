/*
 * Sends key events to a handler and counts what follows: runs of the back action, confirmations
 * opened and requests to exit. Each test fills an options table, hands it to new_, activates the
 * handler and lets 1 ms pass, because registration is deferred. Without a back action the key
 * opens a confirmation, and only its second button leads to the exit. The table is shared with the
 * handler, so defaults written by new_ are visible to the test.
 */
#include "app/android.h"

#include <gtest/gtest.h>

#include "tests/support/run_fixture.h"

namespace {

class AndroidTest : public testsupport::RunFixture {
 protected:
  // A handler activated and registered (the registration waits 1 ms).
  std::shared_ptr<app::android::Handler> activeHandler(std::shared_ptr<app::android::Options> options) {
    auto h = app::android::new_(ctx(), options);
    h->activate();
    advance(1);
    return h;
  }
  // The result tells whether a listener handled the key, so it also serves to probe whether the
  // handler is registered.
  bool send(const std::string& key, const std::string& phase) { return rt().input.key(key, phase); }
};

TEST_F(AndroidTest, KeyEventsTable) {
  struct Case {
    const char* key;
    const char* phase;
    bool withBack;
    bool debugEn;
    int backRuns;   // runs of onBack
    int confirms;   // confirmations opened
  };
  // "back" acts on "down"; "escape" acts on "up", and only with debugEn. When the key acts, onBack
  // takes the place of the confirmation: back down gives 1 run and 0 confirmations with it, 0 and
  // 1 without. The volume keys and "a" do neither.
  const Case cases[] = {
      {"back", "down", true, false, 1, 0},      {"back", "up", true, false, 0, 0},
      {"back", "down", false, false, 0, 1},     {"back", "up", false, false, 0, 0},
      {"escape", "up", true, true, 1, 0},       {"escape", "down", true, true, 0, 0},
      {"escape", "up", false, true, 0, 1},      {"escape", "up", true, false, 0, 0},
      {"escape", "up", false, false, 0, 0},     {"volumeUp", "down", true, true, 0, 0},
      {"volumeDown", "down", false, false, 0, 0}, {"a", "down", true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.phase + (c.withBack ? " onBack" : "") + (c.debugEn ? " debugEn" : ""));
    // A new run per case, so that a confirmation left open by one row is not counted in the next.
    bare();
    int runs = 0;
    auto options = std::make_shared<app::android::Options>();
    options->debugEn = c.debugEn;
    if (c.withBack) options->onBack = [&runs] { ++runs; };
    auto h = activeHandler(options);
    EXPECT_TRUE(send(c.key, c.phase)) << "every key event counts as handled";
    EXPECT_EQ(runs, c.backRuns);
    EXPECT_EQ(rt().alerts.openCount(), static_cast<std::size_t>(c.confirms));
    EXPECT_FALSE(rt().platform.exitRequested()) << "a handled back key never leaves the app";
  }
}

TEST_F(AndroidTest, ConfirmationNoKeepsTheAppAndYesExits) {
  bare();
  int exits = 0;
  auto options = std::make_shared<app::android::Options>();
  options->onExit = [&exits] { ++exits; };
  auto h = activeHandler(options);
  send("back", "down");
  ASSERT_EQ(rt().alerts.openCount(), 1u);
  auto open = rt().alerts.open().front();
  EXPECT_EQ(open.title, "Exit?");
  EXPECT_EQ(open.message, "Are you sure?");
  EXPECT_EQ(open.buttons, (std::vector<std::string>{"NO", "YES"}));
  // Buttons count from 1, so this is "NO": the alert closes, and neither onExit nor the exit
  // request follows.
  EXPECT_TRUE(answerAlert(1));
  EXPECT_EQ(rt().alerts.openCount(), 0u);
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(rt().platform.exitRequested());

  // A second back key while a confirmation is open opens another: there is no guard.
  send("back", "down");
  send("back", "down");
  EXPECT_EQ(rt().alerts.openCount(), 2u);
  // "YES" on the topmost of the two alerts; one answer is enough. onExit runs in addition to the
  // exit request and does not replace it.
  EXPECT_TRUE(answerAlert(2));
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(rt().platform.exitRequested());
}

TEST_F(AndroidTest, ConfirmationClosedOtherwiseChangesNothing) {
  bare();
  auto options = std::make_shared<app::android::Options>();
  options->title = "Quit App";
  options->msg = "Sure?";
  auto h = activeHandler(options);
  send("back", "down");
  ASSERT_EQ(rt().alerts.openCount(), 1u);
  EXPECT_EQ(rt().alerts.open().front().title, "Quit App");
  // Closes the alert without pressing a button, which must count as a refusal.
  rt().alerts.cancel(rt().alerts.open().front().id);
  EXPECT_FALSE(rt().platform.exitRequested());
}

TEST_F(AndroidTest, DefaultsAreWrittenIntoTheCallersTable) {
  bare();
  auto options = std::make_shared<app::android::Options>();
  auto h = app::android::new_(ctx(), options);
  EXPECT_EQ(options->title, "Exit?");
  EXPECT_EQ(options->msg, "Are you sure?");

  auto given = std::make_shared<app::android::Options>();
  given->title = "T";
  // Only the missing field is filled in: the title "T" survives while the message gets its
  // default.
  app::android::new_(ctx(), given);
  EXPECT_EQ(given->title, "T");
  EXPECT_EQ(given->msg, "Are you sure?");

  // Without a table: no back action, debug flag off.
  auto plain = app::android::new_(ctx());
  EXPECT_FALSE(plain->options().onBack);
  EXPECT_FALSE(plain->options().debugEn);
  EXPECT_EQ(plain->options().title, "Exit?");
}

TEST_F(AndroidTest, RegistersOneMillisecondAfterActivateAndLeavesAtOnce) {
  bare();
  int runs = 0;
  auto options = std::make_shared<app::android::Options>();
  options->onBack = [&runs] { ++runs; };
  auto h = app::android::new_(ctx(), options);
  EXPECT_FALSE(send("back", "down")) << "nothing registered by new_";

  h->activate();
  EXPECT_FALSE(send("back", "down")) << "the key being handled when activate is called never reaches it";
  EXPECT_EQ(runs, 0);
  // The wait is up after this millisecond, and the same key that was refused just before is now
  // handled.
  advance(1);
  EXPECT_TRUE(h->isActive());
  EXPECT_TRUE(send("back", "down"));
  EXPECT_EQ(runs, 1);

  h->deactivate();
  EXPECT_FALSE(send("back", "down"));
  EXPECT_EQ(runs, 1);

  // A deactivate before the registration drops it.
  h->activate();
  h->deactivate();
  // Well past the 1 ms wait, so a registration that was still pending would have happened by now.
  // The listener count below then shows that nothing was left behind.
  advance(5);
  EXPECT_FALSE(h->isActive());
  EXPECT_FALSE(send("back", "down"));
  EXPECT_EQ(rt().input.keyListeners(), 0u);
}

}  // namespace
