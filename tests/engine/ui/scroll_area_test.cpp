#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "tests/support/run_fixture.h"

using namespace engine;

namespace {

// A scroll area over the content area (from y 50, 380 high) holding a column of three 100-high
// tiles with 4-unit gaps, each registered with a handler that records what it is told.
class ScrollAreaTest : public testsupport::RunFixture {
 protected:
  struct Seen {
    int tile;
    engine::TouchPhase phase;
    bool drag;
  };

  void SetUp() override {
    RunFixture::SetUp();
    area = ui::newScrollArea(rt(), root(), 0, 50, 320, 380);
    for (int i = 0; i < 3; ++i) {
      auto tile = newRect(area->content(), 160, 50 + i * 104, 300, 100);
      tile->name = "tile" + std::to_string(i + 1);
      // Like the app's tiles: a listener of their own that leaves the touch to the area below.
      tile->addTouchListener([this, i](TouchEvent& e) {
        ownListener.push_back(i + 1);
        return false;
      });
      area->registerChild(tile, [this, i](DisplayObject&, const ui::RelayEvent& e) {
        seen.push_back({i + 1, e.phase, e.drag});
        return true;
      });
      tiles.push_back(tile);
    }
    // More content than the area shows: 605 units high, so it scrolls by up to 225.
    area->insert(newRect(area->content(), 160, 600, 10, 10));
  }

  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (auto& s : seen) out.push_back(std::to_string(s.tile) + std::string(":") + engine::text(s.phase) + (s.drag ? "+drag" : ""));
    return out;
  }

  Handle<ui::ScrollArea> area;
  std::vector<Handle<Rect>> tiles;
  std::vector<Seen> seen;
  std::vector<int> ownListener;
};

TEST_F(ScrollAreaTest, DragFlagTurnsOnStrictlyBeyondTenUnitsAndStaysOn) {
  struct Case {
    double dx, dy;
    bool drag;
  };
  // Tile 1 spans x 10..310, y 50..150 on the stage; every touch starts at its middle.
  for (Case c : {Case{10, 0, false}, Case{0, 10, false}, Case{-10, -10, false}, Case{11, 0, true},
                 Case{0, -11, true}, Case{-10.5, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    seen.clear();
    touch(engine::TouchPhase::Began, 160, 100);
    touch(engine::TouchPhase::Moved, 160 + c.dx, 100 + c.dy);
    touch(engine::TouchPhase::Ended, 160, 100);  // back where it began
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].drag);
    EXPECT_EQ(seen[1].drag, c.drag);
    EXPECT_EQ(seen[2].drag, c.drag) << "the flag stays once set, even back at the start";
    EXPECT_EQ(seen[2].phase, engine::TouchPhase::Ended);
    area->scrollTo(0);
  }
}

TEST_F(ScrollAreaTest, RelaysEveryPhaseToTheChildrenUnderTheStartOnly) {
  touch(engine::TouchPhase::Began, 160, 100);
  advance(16);
  touch(engine::TouchPhase::Moved, 165, 160);  // now over tile 2: still only tile 1 was noted
  touch(engine::TouchPhase::Cancelled, 165, 160);
  EXPECT_EQ(phases(), (std::vector<std::string>{"1:began", "1:moved+drag", "1:cancelled+drag"}));
  advance(1000);  // the pull past the top springs back

  // After the end nothing stays noted: a touch in the gap between tiles 1 and 2 reaches no tile.
  seen.clear();
  touch(engine::TouchPhase::Began, 160, 152);
  touch(engine::TouchPhase::Ended, 160, 152);
  EXPECT_TRUE(seen.empty());

  // Edges belong to the tile: tile 2's top edge is at y 154.
  touch(engine::TouchPhase::Began, 10, 154);
  touch(engine::TouchPhase::Ended, 10, 154);
  EXPECT_EQ(phases(), (std::vector<std::string>{"2:began", "2:ended"}));
}

TEST_F(ScrollAreaTest, ReceivesTouchesThroughItsChildrenAndAnswersThemAll) {
  std::vector<std::string> below;
  auto under = newRect(root(), 160, 240, 320, 480);
  under->toBack();
  under->addTouchListener([&](TouchEvent& e) {
    below.push_back(engine::text(e.phase));
    return true;
  });
  touch(engine::TouchPhase::Began, 160, 100);
  touch(engine::TouchPhase::Ended, 160, 100);
  EXPECT_EQ(ownListener, (std::vector<int>{1}));  // the tile saw the start of the touch
  EXPECT_EQ(phases(), (std::vector<std::string>{"1:began", "1:ended"}));
  // Outside any tile, inside the area: handled by the area all the same.
  touch(engine::TouchPhase::Began, 5, 420);
  touch(engine::TouchPhase::Ended, 5, 420);
  EXPECT_TRUE(below.empty());
}

TEST_F(ScrollAreaTest, ScrollsVerticallyWithContentPositionToReadAndSet) {
  EXPECT_EQ(area->getContentPosition(), 0);
  drag(160, 300, 160, 250, 5, 100, 200);  // rests before lifting: no fling
  advance(1000);
  EXPECT_DOUBLE_EQ(area->getContentPosition(), -50);
  // The tiles moved with it: the relay uses where they are now.
  seen.clear();
  touch(engine::TouchPhase::Began, 160, 60);  // tile 2 now spans y 104..204 minus 50
  touch(engine::TouchPhase::Ended, 160, 60);
  EXPECT_EQ(phases(), (std::vector<std::string>{"1:began", "1:ended"}));
  seen.clear();
  touch(engine::TouchPhase::Began, 160, 110);
  touch(engine::TouchPhase::Ended, 160, 110);
  EXPECT_EQ(phases(), (std::vector<std::string>{"2:began", "2:ended"}));

  area->scrollTo(-30);
  EXPECT_DOUBLE_EQ(area->getContentPosition(), -30);
  area->scrollTo(-5000);  // beyond the content: its end
  EXPECT_DOUBLE_EQ(area->getContentPosition(), -(605 - 380));
}

TEST_F(ScrollAreaTest, BouncesBackAtItsEnds) {
  drag(160, 100, 160, 200, 5, 100);  // pulls the top down past its end
  EXPECT_GT(area->getContentPosition(), 0);
  advance(1000);
  EXPECT_DOUBLE_EQ(area->getContentPosition(), 0);
}

TEST_F(ScrollAreaTest, ContentOutsideTheAreaIsClippedFromTouches) {
  // At content y 395..405, that is 445..455 on the stage: below the area's bottom edge (430).
  std::vector<std::string> got;
  auto low = newRect(area->content(), 160, 400, 300, 10);
  low->addTouchListener([&](TouchEvent& e) {
    got.push_back(engine::text(e.phase));
    return true;
  });
  touch(engine::TouchPhase::Began, 160, 450);
  touch(engine::TouchPhase::Ended, 160, 450);
  EXPECT_TRUE(got.empty());
}

TEST_F(ScrollAreaTest, MakingOneSwitchesLaterWidgetsToTheDarkTheme) {
  // The fixture's area already switched the run's theme.
  EXPECT_EQ(rt().widgetTheme, "android-dark");
  auto later = widget::newCheckbox(rt(), root(), {});
  EXPECT_EQ(later->themeName(), "android-dark");
}

class ScrollAreaTheme : public testsupport::RunFixture {};

TEST_F(ScrollAreaTheme, WidgetsMadeBeforeTheFirstAreaKeepTheDefault) {
  auto before = widget::newOnOffSwitch(rt(), root(), {});
  EXPECT_EQ(before->themeName(), "default");
  ui::newScrollArea(rt(), root(), 0, 0, 320, 200);
  auto after = widget::newOnOffSwitch(rt(), root(), {});
  EXPECT_EQ(before->themeName(), "default");
  EXPECT_EQ(after->themeName(), "android-dark");
  EXPECT_EQ(after->theme().dark, true);
}

}  // namespace
