/*
 * Tests the press logic on a bare square, apart from any finished widget. The square hands its
 * touches to a tracker, which reports through two callbacks: one for the pressed look and one for
 * a completed press. The fixture records both, so a test can compare the whole sequence. The rules
 * given to the tracker decide which end phases complete a press and whether a surrounding scroller
 * may take over a drag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widget/press.h"
#include "engine/widget/widgets.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using namespace engine::widget;

namespace {

// A 40 x 40 pressable square centred at (100, 100), made with the rules under test, optionally
// inside a scroll view.
class Pressable : public Group {
 public:
  // Centred on the object's own origin, so with x and y at 100 the square spans 80..120 on the
  // stage.
  Bounds localBox() const override { return {-20, -20, 20, 20}; }
  Bounds contentBounds() const override { return DisplayObject::contentBounds(); }
  bool onTouch(TouchEvent& e) { return press.track(e).answer; }
  PressTracker press;
};

class PressTrackerTest : public testsupport::RunFixture {
 protected:
  Handle<Pressable> make(PressEnd completes, PressDrag drag, Group* parent = nullptr) {
    auto p = (parent ? *parent : root()).make<Pressable>();
    p->x = p->y = 100;
    PressRules rules;
    rules.completes = completes;
    rules.drag = drag;
    rules.look = [this](bool pressed) { looks.push_back(pressed); };
    rules.fire = [this](const TouchEvent& e) {
      fired.push_back(engine::text(e.phase));
      return true;
    };
    // The tracker needs the object it watches, so it is assigned after the square exists. The
    // rules are moved into it and must be complete by then.
    p->press = PressTracker(*p, rt().input, std::move(rules));
    listenTouches(*p, &Pressable::onTouch);
    return p;
  }
  std::vector<bool> looks;
  std::vector<std::string> fired;
};

TEST_F(PressTrackerTest, FiresOnceWhenThePressEndsInsideInAPhaseThatCompletesIt) {
  struct Case {
    PressEnd completes;
    TouchPhase end;
    double x, y;
    bool fires;
  };
  for (Case c : {Case{PressEnd::Ended, TouchPhase::Ended, 120, 120, true},  // the corner is inside
                 Case{PressEnd::Ended, TouchPhase::Cancelled, 100, 100, false},
                 Case{PressEnd::EndedOrCancelled, TouchPhase::Cancelled, 100, 100, true},
                 Case{PressEnd::Ended, TouchPhase::Ended, 121, 100, false}}) {
    SCOPED_TRACE(std::string(engine::text(c.end)) + " at " + std::to_string(c.x));
    auto p = make(c.completes, PressDrag::Keep);
    fired.clear();
    looks.clear();
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 300, 100);  // out and back in again
    touch(TouchPhase::Moved, c.x, c.y);
    touch(c.end, c.x, c.y);
    // The press is already over, so this adds neither a fired entry nor a look.
    touch(c.end, c.x, c.y);  // a second end of the same touch fires nothing
    EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
    // There is one look per tracked event, even when the state is unchanged: ending at x 121 gives
    // true, false, false, false, and at x 120 true, false, true, false.
    EXPECT_EQ(looks, (std::vector<bool>{true, false, c.x <= 120, false}));
    EXPECT_FALSE(p->press.active());
    // The next pass puts its square in the same place, so this one must not remain to catch the
    // touches.
    p->removeSelf();
  }
}

TEST_F(PressTrackerTest, AnotherTouchNeitherMovesNorEndsThePress) {
  auto p = make(PressEnd::Ended, PressDrag::Keep);
  touch(TouchPhase::Began, 100, 100, 1);
  // A second finger that began on nothing slides onto the object and lifts there.
  touch(TouchPhase::Began, 300, 300, 2);
  touch(TouchPhase::Moved, 100, 100, 2);
  touch(TouchPhase::Ended, 100, 100, 2);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(p->press.active());
  // The first finger never left (100, 100), so its own end completes the press.
  touch(TouchPhase::Ended, 100, 100, 1);
  EXPECT_EQ(fired, (std::vector<std::string>{"ended"}));
}

TEST_F(PressTrackerTest, AScrollerAroundTakesADragOfMoreThanTenUnitsWhenTheRulesSaySo) {
  for (PressDrag drag : {PressDrag::ScrollerTakes, PressDrag::Keep}) {
    ScrollViewOptions so;
    so.left = so.top = 0;
    so.width = 320;
    so.height = 200;
    auto list = newScrollView(rt(), root(), so);
    // Content 600 high in a view 200 high gives the list room to scroll.
    list->insert(newRect(list->content(), 160, 300, 320, 600));
    auto p = make(PressEnd::Ended, drag, &list->content());
    fired.clear();
    touch(TouchPhase::Began, 100, 100);
    // The limit is strict: a distance of 10 keeps the press, and 11 hands it over.
    touch(TouchPhase::Moved, 100, 90);  // ten units: still a press
    EXPECT_TRUE(p->press.active());
    touch(TouchPhase::Moved, 100, 89);
    bool takes = drag == PressDrag::ScrollerTakes;
    // The list moves by the full distance from the start, 89 - 100 = -11, not just by the unit
    // beyond the limit.
    EXPECT_EQ(list->getContentPosition(), takes ? -11 : 0) << "only a scroller that took the touch follows it";
    touch(TouchPhase::Ended, 100, 89);
    // Under Keep the release at y 89 is still within 80..120, so it fires; a press the scroller
    // took does not.
    EXPECT_EQ(fired.size(), takes ? 0u : 1u);
    list->removeSelf();
    advance(1000);
  }
}

}  // namespace
