#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widget/widgets.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using namespace engine::widget;

namespace {

// A wheel of 32 labels with 40-unit rows, 200 high, centred at (160, 200): the selection band
// spans y 180..220.
class PickerTest : public testsupport::RunFixture {
 protected:
  Handle<PickerWheel> make(int start) {
    PickerWheelOptions o;
    for (int i = 1; i <= 32; ++i) o.labels.push_back("Currency " + std::to_string(i));
    o.startIndex = start;
    o.x = 160;
    o.y = 200;
    o.width = 300;
    o.height = 200;
    o.rowHeight = 40;
    o.fontSize = 16;
    o.onValueSelected = [this](const PickerValue& v) { selected.push_back(v.index); };
    return newPickerWheel(rt(), root(), o);
  }
  std::vector<int> selected;
};

TEST_F(PickerTest, StartsOnItsRowAndReportsTheSelectedRowOnRequest) {
  auto p = make(3);
  EXPECT_EQ(p->selectedRow(), 3);
  auto v = p->getValues();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].index, 3);
  EXPECT_EQ(v[0].value, "Currency 3");
  // Rows carry their labels as names; the selected one is highlighted.
  auto row = rt().stage.find("Currency 3");
  ASSERT_TRUE(row.valid());
  EXPECT_EQ(row->fill.color, p->theme().textSelected);
  EXPECT_NE(rt().stage.find("Currency 4")->fill.color, p->theme().textSelected);
  EXPECT_EQ(make(0)->selectedRow(), 1);
  EXPECT_EQ(make(99)->selectedRow(), 32);
}

TEST_F(PickerTest, ADragTurnsTheWheelAndItSettlesOnARow) {
  auto p = make(1);
  drag(160, 200, 160, 115, 5, 100, 200);  // 85 units up, resting before the release
  advance(1000);
  EXPECT_EQ(p->selectedRow(), 3);
  EXPECT_EQ(p->getValues()[0].value, "Currency 3");
  EXPECT_EQ(selected, (std::vector<int>{3}));
  EXPECT_FALSE(p->isMoving());
  // The row now under the band is the highlighted one.
  EXPECT_EQ(rt().stage.find("Currency 3")->fill.color, p->theme().textSelected);

  // Past the end the wheel stops on its last row.
  drag(160, 200, 160, -3000, 10, 100, 200);
  advance(2000);
  EXPECT_EQ(p->selectedRow(), 32);
  drag(160, 100, 160, 400, 3, 100, 200);
  advance(2000);
  EXPECT_EQ(p->selectedRow(), 25);
}

TEST_F(PickerTest, AFlingCarriesFurtherThanTheDragAndATapTurnsToTheTappedRow) {
  auto p = make(1);
  drag(160, 200, 160, 120, 4, 16);  // 80 units up, quickly, released while moving
  advance(2000);
  EXPECT_GT(p->selectedRow(), 3);
  int after = p->selectedRow();
  tap(160, 240);  // the row below the band
  advance(1000);
  EXPECT_EQ(p->selectedRow(), after + 1);
}

}  // namespace
