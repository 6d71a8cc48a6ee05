/*
 * Drives the two kinds of push button with simulated touches and checks when their actions run and
 * how they look meanwhile. The image button swaps two pictures and acts on an end or a cancel
 * inside its bounds, while the colour button changes its fill and acts on an end alone. A
 * recording rectangle beneath the image button shows which touches get past it. Both drop the
 * pressed look once the touch slides off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "tests/support/run_fixture.h"

using namespace engine;

namespace {

// An image push button of 40 x 40 centred at (100, 100): it spans 80..120 both ways.
class ImagePushButtonTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    // Covers the whole 320 x 480 area and answers true, so a touch the button does not take ends
    // up recorded here.
    under = newRect(root(), 160, 240, 320, 480);
    under->addTouchListener([this](TouchEvent& e) {
      below.push_back(engine::text(e.phase));
      return true;
    });
    button = ui::newImagePushButton(rt(), root(), "assets/images/home.png", "assets/images/homeOver.png", 100, 100,
                                    40, 40, [this](const TouchEvent& e) {
                                      actions.push_back(engine::text(e.phase));
                                      // Read when the action runs, so a test can change the answer
                                      // after the button is made.
                                      return answer;
                                    });
  }
  // Both flags are checked, so two pictures shown at once do not count as pressed.
  bool pressedShown() const { return button->pressedImage()->isVisible && !button->releasedImage()->isVisible; }

  Handle<Rect> under;
  Handle<ui::ImagePushButton> button;
  std::vector<std::string> actions, below;
  bool answer = true;
};

TEST_F(ImagePushButtonTest, ActsOnceOnAnEndOrCancelInsideItsBoundsEdgesIncluded) {
  struct Case {
    engine::TouchPhase phase;
    double x, y;
    bool acts;
  };
  // The bounds are closed: (120, 80) is a corner and acts, while x 120.5 is half a unit outside
  // and does not.
  for (Case c : {Case{engine::TouchPhase::Ended, 100, 100, true}, Case{engine::TouchPhase::Ended, 120, 80, true}, Case{engine::TouchPhase::Ended, 80, 120, true},
                 Case{engine::TouchPhase::Cancelled, 110, 110, true}, Case{engine::TouchPhase::Ended, 120.5, 100, false},
                 Case{engine::TouchPhase::Cancelled, 100, 79, false}, Case{engine::TouchPhase::Ended, 200, 300, false}}) {
    SCOPED_TRACE(std::string(engine::text(c.phase)) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    actions.clear();
    touch(engine::TouchPhase::Began, 100, 100);
    // Moving to the end point first means the end arrives where the touch already is, as a real
    // finger would deliver it.
    touch(engine::TouchPhase::Moved, c.x, c.y);
    touch(c.phase, c.x, c.y);
    EXPECT_EQ(actions.size(), c.acts ? 1u : 0u);
    if (c.acts) {
      EXPECT_EQ(actions[0], engine::text(c.phase));
    }
    EXPECT_FALSE(pressedShown());
  }
  EXPECT_TRUE(below.empty()) << "the button keeps the touch from its start, even off its bounds";
}

TEST_F(ImagePushButtonTest, ShowsThePressedImageOnlyWhileTheTouchIsInside) {
  EXPECT_FALSE(pressedShown());
  touch(engine::TouchPhase::Began, 90, 90);
  EXPECT_TRUE(pressedShown());
  touch(engine::TouchPhase::Moved, 150, 90);
  EXPECT_FALSE(pressedShown());
  touch(engine::TouchPhase::Moved, 119, 119);
  EXPECT_TRUE(pressedShown());
  touch(engine::TouchPhase::Ended, 119, 119);
  EXPECT_FALSE(pressedShown());

  // A touch that began elsewhere and slides over the button does not press it.
  touch(engine::TouchPhase::Began, 200, 200);
  touch(engine::TouchPhase::Moved, 100, 100);
  EXPECT_FALSE(pressedShown());
  touch(engine::TouchPhase::Ended, 100, 100);
  // The one action comes from the release at (119, 119) above; the slide added none.
  EXPECT_TRUE(actions.size() == 1u);
  // The rectangle took the start at (200, 200), so it also gets the move and the end that happen
  // over the button.
  EXPECT_EQ(below, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(ImagePushButtonTest, TheActionsResultIsTheButtonsAnswer) {
  answer = false;
  touch(engine::TouchPhase::Began, 100, 100);
  // The end is built by hand and dispatched directly, because touch() returns nothing and the
  // button's answer is what matters here. Its id is 1, the id that touch() uses, so it continues
  // the touch just begun.
  TouchEvent e;
  e.phase = engine::TouchPhase::Ended;
  e.x = e.y = e.xStart = e.yStart = 100;
  e.id = 1;
  EXPECT_FALSE(button->dispatchTouch(e));
  answer = true;
  // The previous end finished the press, so a new start is needed before the same event can count
  // again.
  touch(engine::TouchPhase::Began, 100, 100);
  EXPECT_TRUE(button->dispatchTouch(e));
}

TEST_F(ImagePushButtonTest, AnActionMayRemoveTheButton) {
  // The action belongs to a second button and removes the fixture's one, whose handle must then
  // report itself invalid.
  auto other = ui::newImagePushButton(rt(), root(), "a.png", "b.png", 200, 200, 20, 20, [&](const TouchEvent&) {
    button->removeSelf();
    return true;
  });
  other->toFront();
  touch(engine::TouchPhase::Began, 200, 200);
  touch(engine::TouchPhase::Ended, 200, 200);
  EXPECT_FALSE(button.valid());
}

class ColorPushButtonTest : public testsupport::RunFixture {};

TEST_F(ColorPushButtonTest, RunsItsActionOnAReleaseInsideAndTakesThePressedColour) {
  int runs = 0;
  ui::ColorPushButtonOptions o;
  o.label = "Rate and comment";
  o.x = 160;
  o.y = 240;
  o.width = 200;
  o.height = 40;
  o.fillColor = ui::hexColor("#DDDDDD");
  o.pressedColor = Color{1, 1, 1, 1};
  o.action = [&](const TouchEvent& e) {
    EXPECT_EQ(e.phase, engine::TouchPhase::Ended);
    ++runs;
    return true;
  };
  auto b = ui::newColorPushButton(rt(), root(), o);
  EXPECT_EQ(b->labelText()->text(), "Rate and comment");
  touch(engine::TouchPhase::Began, 160, 240);
  EXPECT_EQ(b->face()->fill.color, (Color{1, 1, 1, 1}));
  touch(engine::TouchPhase::Moved, 300, 240);  // off the button
  EXPECT_EQ(b->face()->fill.color, o.fillColor);
  touch(engine::TouchPhase::Ended, 300, 240);
  EXPECT_EQ(runs, 0);
  // A cancel inside the bounds runs nothing here, unlike on the image button.
  touch(engine::TouchPhase::Began, 160, 240);
  touch(engine::TouchPhase::Cancelled, 160, 240);
  EXPECT_EQ(runs, 0);
  touch(engine::TouchPhase::Began, 160, 240);
  // The corner counts as inside: 160 + 100 = 260 and 240 + 20 = 260.
  touch(engine::TouchPhase::Ended, 260, 260);  // the button's corner: it spans 60..260 by 220..260
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(b->face()->fill.color, o.fillColor);
}

}  // namespace
