/*
 * Checks which rows a table keeps rendered as it scrolls, how it behaves at its ends and how a
 * touch on a row is shown and reported. The fixture's callbacks log each rendered row index and
 * each touch phase, and the tests compare these logs with what the table says of itself. Row i
 * covers (i - 1) * 40 to i * 40 in the content, from which the expected indices follow. Tests
 * clear a log before a second phase, so that it holds only what came after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widget/widgets.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using namespace engine::widget;

namespace {

// 100 rows of 40 in a table 200 high from the top of the stage: five rows show at a time.
class TableViewTest : public testsupport::RunFixture {
 protected:
  Handle<TableView> make(int rows = 100) {
    TableViewOptions o;
    o.left = 0;
    o.top = 0;
    o.width = 320;
    o.height = 200;
    o.hideBackground = true;
    o.rowTouchDelay = 300;
    // Set before any row is inserted, so the log has the first rows too.
    o.onRowRender = [this](RowRenderEvent& e) {
      rendered.push_back(e.index);
      TextOptions t;
      t.text = "Emote " + std::to_string(e.index);
      t.x = 10;
      t.y = e.row.rowHeight / 2;
      newText(e.row, t);
    };
    o.onRowTouch = [this](const RowTouchEvent& e) {
      touches.push_back(e.phase + ":" + std::to_string(e.index));
      return true;
    };
    auto t = newTableView(rt(), root(), o);
    for (int i = 0; i < rows; ++i) {
      RowOptions r;
      r.rowHeight = 40;
      // The first colour is the row at rest, the second the row while pressed; the touch test
      // tells them apart by these values.
      r.rowColor = StateColors{{1, 1, 1, 0.1}, {1, 0.5, 0, 0.2}};
      t->insertRow(r);
    }
    return t;
  }
  // Both ends are included: range(1, 8) gives eight numbers.
  static std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
  std::vector<int> rendered;
  std::vector<std::string> touches;
};

TEST_F(TableViewTest, RendersOnlyTheRowsNearTheViewAndDropsFarOnes) {
  auto t = make();
  EXPECT_EQ(t->getNumRows(), 100);
  // The view shows 0..200; rows within half a view of it are rendered.
  EXPECT_EQ(t->renderedRows(), range(1, 8));
  // With half a view (100) added on each side, the span is -100 to 300. Row 8 starts at 280 and is
  // in; row 9 starts at 320 and is not.
  EXPECT_EQ(rendered, range(1, 8));
  EXPECT_TRUE(rt().stage.find("Emote 3").valid());
  EXPECT_FALSE(t->getRowAtIndex(20).valid());

  rendered.clear();
  t->scrollToY(-2000);  // rows 51..55 in view
  // The view is 2000 to 2200, widened to 1900 to 2300. Row 48 ends at 1920 and row 58 starts at
  // 2280, so both just reach in.
  EXPECT_EQ(t->renderedRows(), range(48, 58));
  EXPECT_EQ(rendered, range(48, 58));
  EXPECT_FALSE(rt().stage.find("Emote 3").valid());

  // Back at the top, row 1 is rendered afresh.
  rendered.clear();
  t->scrollToY(0);
  EXPECT_EQ(rendered, range(1, 8));
  EXPECT_EQ(t->getRowAtIndex(1)->index, 1);
}

TEST_F(TableViewTest, DraggingScrollsTheRowsAndRendersThoseComingIntoView) {
  auto t = make();
  drag(160, 190, 160, 10, 6, 100, 200);
  advance(500);
  EXPECT_DOUBLE_EQ(t->getContentPosition(), -180);
  auto shown = t->renderedRows();
  // Row 1 ends at 40, outside the 80 where new rows would be rendered, yet it stays: rows are
  // dropped at a greater distance than they are rendered, so a small scroll back need not build
  // them again.
  EXPECT_EQ(shown.front(), 1);   // within a view above
  EXPECT_EQ(shown.back(), 13);   // 180 + 300 reaches row 13
  // The row's content moved with it: row 5 (160..200) now lies at -20..20.
  Bounds b = t->getRowAtIndex(5)->contentBounds();
  EXPECT_DOUBLE_EQ(b.yMin, -20);
}

TEST_F(TableViewTest, BouncesAtTheEndsAndClampsScrollRequests) {
  auto t = make(3);  // shorter than the view: nothing to scroll
  drag(160, 50, 160, 150, 5, 100, 200);
  EXPECT_GT(t->getContentPosition(), 0);
  advance(1000);
  EXPECT_DOUBLE_EQ(t->getContentPosition(), 0);
  t->scrollToY(-500);
  // Three rows make 120 in a view of 200, so 0 is the only resting position and the request for
  // -500 ends there.
  EXPECT_DOUBLE_EQ(t->getContentPosition(), 0);
  t->deleteAllRows();
  EXPECT_EQ(t->getNumRows(), 0);
  EXPECT_TRUE(t->renderedRows().empty());
}

TEST_F(TableViewTest, ARowShowsPressedAfterTheTouchDelayAndADragCancelsIt) {
  auto t = make();
  // Reads the colour of the row's background child. The row must be rendered, as getRowAtIndex()
  // gives an invalid handle for one that is not.
  auto colour = [&](int i) {
    for (auto& c : t->getRowAtIndex(i)->children())
      if (c->name == "rowBackground") return c->fill.color;
    return Color{};
  };
  touch(engine::TouchPhase::Began, 160, 60);  // row 2
  advance(200);
  // 200 ms is short of the 300 ms delay, and the next 150 ms pass it.
  EXPECT_EQ(colour(2).a, 0.1);
  advance(150);
  EXPECT_EQ(colour(2), (Color{1, 0.5, 0, 0.2}));
  touch(engine::TouchPhase::Ended, 160, 60);
  EXPECT_EQ(touches, (std::vector<std::string>{"press:2", "release:2"}));
  advance(200);
  EXPECT_EQ(colour(2).a, 0.1);

  touches.clear();
  touch(engine::TouchPhase::Began, 160, 60);
  advance(400);
  touch(engine::TouchPhase::Moved, 160, 40);  // 20 units: a scroll
  touch(engine::TouchPhase::Ended, 160, 40);
  EXPECT_EQ(touches, (std::vector<std::string>{"press:2", "cancelled:2"}));
  // No time passes after the cancel, so the resting colour has to be back at once, while after a
  // release the test allows 200 ms.
  EXPECT_EQ(colour(2).a, 0.1);
}

}  // namespace
