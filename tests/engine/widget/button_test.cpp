/*
 * Checks which events a widget button reports during a touch, how its colours follow the press,
 * and how a button made with few options behaves. Most tests share one fully specified button
 * whose handler records the phases it is told. The phase reported can differ from the phase of the
 * touch, because a release outside becomes a cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widget/widgets.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using namespace engine::widget;

namespace {

class ButtonTest : public testsupport::RunFixture {
 protected:
  Handle<Button> make() {
    ButtonOptions o;
    o.id = "calc";
    o.label = "CALCULATE";
    o.x = 160;
    o.y = 100;
    o.width = 120;
    o.height = 40;
    o.shape = "roundedRect";
    o.cornerRadius = 8;
    // The first colour of a pair is for the released state and the second for the pressed one.
    o.fillColor = StateColors{{0.8, 0.8, 0.8, 1}, {1, 1, 1, 1}};
    o.labelColor = StateColors{{0, 0, 0, 1}, {0, 0, 0, 0.5}};
    o.emboss = true;
    o.onEvent = [this](const ButtonEvent& e) {
      events.push_back(engine::text(e.phase));
      // Runs inside the handler, so the id is checked on each event any test causes.
      EXPECT_EQ(e.id, "calc");
      return true;
    };
    return newButton(rt(), root(), o);
  }
  std::vector<std::string> events;
};

TEST_F(ButtonTest, ReportsEndedOnlyForAReleaseInside) {
  auto b = make();
  touch(engine::TouchPhase::Began, 160, 100);
  touch(engine::TouchPhase::Moved, 165, 105);
  touch(engine::TouchPhase::Ended, 220, 120);  // the right bottom corner: it spans 100..220 by 80..120
  EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
  events.clear();
  touch(engine::TouchPhase::Began, 160, 100);
  touch(engine::TouchPhase::Moved, 300, 100);
  // The touch itself ends normally, but x 300 is past the right edge at 220, so the handler hears
  // "cancelled".
  touch(engine::TouchPhase::Ended, 300, 100);
  EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(ButtonTest, TakesItsPressedColoursWhileTheTouchIsInside) {
  auto b = make();
  EXPECT_EQ(b->labelText()->text(), "CALCULATE");
  touch(engine::TouchPhase::Began, 160, 100);
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(b->face()->fill.color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(b->labelText()->fill.color.a, 0.5);
  // At y 200 the touch is below the bottom edge at 120, and the look reverts although the finger
  // is still down.
  touch(engine::TouchPhase::Moved, 160, 200);
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(b->face()->fill.color, (Color{0.8, 0.8, 0.8, 1}));
  touch(engine::TouchPhase::Ended, 160, 200);
  EXPECT_EQ(b->labelText()->fill.color.a, 1);
}

TEST_F(ButtonTest, AStockButtonFitsItsLabelAndADisabledOneIgnoresTouches) {
  ButtonOptions o;
  o.label = "Privacy Policy";
  o.fontSize = 12;
  o.x = 160;
  o.y = 300;
  int released = 0;
  o.onRelease = [&](const ButtonEvent&) {
    ++released;
    return true;
  };
  auto b = newButton(rt(), root(), o);
  // No width was given, so it is derived from the label and leaves some room around it.
  EXPECT_GT(b->width, b->labelText()->width);
  tap(160, 300);
  EXPECT_EQ(released, 1);
  b->setEnabled(false);
  tap(160, 300);
  // The count stays at 1, so the second tap did not reach the handler.
  EXPECT_EQ(released, 1);
}

}  // namespace
