/*
 * Drives a scroll view with drags and scroll calls and reads back its content position. The
 * position is 0 at the top and goes negative as the content moves up, down to 300 - 1000 = -700 at
 * the bottom. Time moves only when a test advances it, so a fling or a bounce can be read midway
 * and again at rest.
 */
#include <gtest/gtest.h>

#include "engine/widget/widgets.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using namespace engine::widget;

namespace {

// A scroll view 300 high from the top of the stage over 1000 units of content.
class ScrollViewTest : public testsupport::RunFixture {
 protected:
  Handle<ScrollView> make(bool bounce = true) {
    ScrollViewOptions o;
    o.left = 0;
    o.top = 0;
    o.width = 320;
    o.height = 300;
    o.isBounceEnabled = bounce;
    auto s = newScrollView(rt(), root(), o);
    // Centred on y 500 and 1000 high, so the content spans 0 to 1000.
    s->insert(newRect(s->content(), 160, 500, 320, 1000));
    return s;
  }
};

TEST_F(ScrollViewTest, FollowsADragAndKeepsItsPositionToReadAndSet) {
  auto s = make();
  drag(160, 250, 160, 100, 5, 100, 200);
  EXPECT_DOUBLE_EQ(s->getContentPosition(), -150);
  s->scrollToPosition(-400, 300);
  advance(150);
  EXPECT_LT(s->getContentPosition(), -150);
  EXPECT_GT(s->getContentPosition(), -400);
  advance(200);
  EXPECT_DOUBLE_EQ(s->getContentPosition(), -400);
  s->scrollToBottom();
  EXPECT_DOUBLE_EQ(s->getContentPosition(), -700);
}

TEST_F(ScrollViewTest, AFlingSlowsDownAndStopsWithinTheContent) {
  auto s = make();
  drag(160, 250, 160, 150, 5, 16);  // quick: 100 units in 80 ms, released moving
  double atRelease = s->getContentPosition();
  advance(100);
  EXPECT_LT(s->getContentPosition(), atRelease);
  advance(10000);
  double rest = s->getContentPosition();
  EXPECT_GE(rest, -700);
  EXPECT_LE(rest, atRelease);
  EXPECT_FALSE(s->isScrolling());
}

TEST_F(ScrollViewTest, BounceOrClampAtTheEnds) {
  auto bouncy = make(true);
  drag(160, 100, 160, 200, 5, 100, 200);
  EXPECT_GT(bouncy->getContentPosition(), 0);
  advance(1000);
  EXPECT_EQ(bouncy->getContentPosition(), 0);

  // Both views cover the same area, so the first one goes before the next drags are meant for the
  // second.
  bouncy->removeSelf();
  auto stiff = make(false);
  drag(160, 100, 160, 200, 5, 100, 200);
  EXPECT_EQ(stiff->getContentPosition(), 0);
  // Three drags of 290 ask for 870 in all, more than the 700 there is, so the end is reached even
  // without a fling.
  drag(160, 290, 160, 0, 5, 16);
  drag(160, 290, 160, 0, 5, 16);
  drag(160, 290, 160, 0, 5, 16);
  advance(5000);
  EXPECT_DOUBLE_EQ(stiff->getContentPosition(), -700);
}

}  // namespace
