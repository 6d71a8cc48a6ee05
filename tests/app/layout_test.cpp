// The screens' layout kit: styles, the vertical flow and the row, the badge, and rows measured once
// from a justified block.
#include "app/layout.h"

#include <gtest/gtest.h>

#include "tests/support/run_fixture.h"
#include "engine/runtime.h"
#include "engine/ui/ui.h"

namespace {

namespace layout = app::layout;

class LayoutTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    bare();
  }
  engine::Group& root() { return rt().stage.root(); }
  double measure(const std::string& s, const layout::TextStyle& style) {
    engine::TextStyle st;
    st.font = style.face;
    st.fontSize = style.size;
    return rt().graphics->measureText(s, st).width;
  }
};

TEST_F(LayoutTest, StylesCarryTheirFaceSizeAndColour) {
  auto t = layout::text(root(), layout::style::heading15.in(layout::palette::white), "75");
  EXPECT_EQ(t->fill.color, layout::palette::white);
  EXPECT_EQ(layout::text(root(), layout::style::body18, "x")->fill.color, layout::palette::black);
  EXPECT_EQ(layout::palette::headerGold, engine::ui::hexColor("#FFC100"));
  EXPECT_EQ(layout::palette::orange, engine::ui::hexColor("#FFB400"));
  EXPECT_EQ(layout::palette::lineBlue, engine::ui::hexColor("#2095F2"));
  EXPECT_EQ(layout::palette::linkRed, engine::ui::hexColor("#FF3333"));

  // Every face is found: no font falls back to the default with a warning, and the system face's
  // bold is its own, wider face.
  const std::string sample = "Personalize Your Ad Experience";
  for (const auto& s : {layout::style::title22, layout::style::heading18, layout::style::body16,
                        layout::style::system12, layout::style::systemBold18})
    EXPECT_GT(measure(sample, s), 0) << s.face;
  EXPECT_FALSE(printed("WARNING: font")) << consoleText();
  EXPECT_GT(measure(sample, layout::style::systemBold18), measure(sample, layout::style::system18));
}

TEST_F(LayoutTest, ColumnAndRowPlaceEachObjectAfterThePreviousWithTheGap) {
  // Objects with different anchors and a scale: it is their edges that follow one another.
  auto a = engine::newRect(root(), 0, 0, 50, 20);  // anchored at its centre
  auto b = engine::newRect(root(), 0, 0, 30, 10);
  b->anchorY = 0;
  auto c = engine::newRect(root(), 0, 0, 40, 10);
  c->anchorY = 1;
  c->yScale = 2;
  layout::Column column(100, 5);
  EXPECT_DOUBLE_EQ(column.bottom(), 100);
  column.add(a);
  column.add(b);
  const double slot = column.take(7);  // a widget placed by its own options
  column.add(c);
  EXPECT_DOUBLE_EQ(a->contentBounds().yMin, 100);
  EXPECT_DOUBLE_EQ(b->contentBounds().yMin, 125);
  EXPECT_DOUBLE_EQ(slot, 140);
  EXPECT_DOUBLE_EQ(c->contentBounds().yMin, 152);
  EXPECT_DOUBLE_EQ(c->contentBounds().yMax, 172);
  EXPECT_DOUBLE_EQ(column.bottom(), 172);
  EXPECT_DOUBLE_EQ(column.next(), 177);

  layout::Row row(10, 60, 8);  // left edge 10, middle line 60, gap 8
  const double tick = row.take(34);
  auto label = layout::text(root(), layout::style::heading18, "100");
  label->anchorX = 0;
  row.add(label);
  auto box = engine::newRect(root(), 0, 0, 20, 30);
  box->anchorY = 0;
  row.add(box);
  EXPECT_DOUBLE_EQ(tick, 10);
  EXPECT_DOUBLE_EQ(label->contentBounds().xMin, 52);
  EXPECT_DOUBLE_EQ(label->contentBounds().centerY(), 60);
  EXPECT_DOUBLE_EQ(box->contentBounds().xMin, label->contentBounds().xMax + 8);
  EXPECT_DOUBLE_EQ(box->contentBounds().centerY(), 60);
}

TEST_F(LayoutTest, ABadgeHoldsItsValueOnItsFace) {
  layout::BadgeLook look;
  look.height = 20;
  look.fill = engine::Color{28 / 255.0, 128 / 255.0, 86 / 255.0, 1};
  look.style = layout::style::heading15.in(layout::palette::white);
  look.centred = true;
  auto fitted = layout::badge(root(), look, "1200", 40, 30);
  EXPECT_DOUBLE_EQ(fitted.box->contentBounds().xMin, 40);
  EXPECT_DOUBLE_EQ(fitted.box->contentBounds().yMin, 30);
  EXPECT_DOUBLE_EQ(fitted.face->width, fitted.value->width + 2 * look.padding);
  EXPECT_NEAR(fitted.value->contentBounds().centerX(), fitted.face->contentBounds().centerX(), 1e-9);
  EXPECT_NEAR(fitted.value->contentBounds().centerY(), fitted.face->contentBounds().centerY(), 1e-9);
  EXPECT_EQ(fitted.face->fill.color, look.fill);
  EXPECT_EQ(fitted.value->fill.color, layout::palette::white);
  // The face is drawn under the value.
  ASSERT_EQ(fitted.box->children().size(), 2u);
  EXPECT_EQ(fitted.box->children()[0].get(), fitted.face.get());

  // A fixed width, the value left after the padding; a new value keeps the face's size.
  look.width = 120;
  look.centred = false;
  auto fixed = layout::badge(root(), look, "", 0, 0);
  fixed.set("954.4 S");
  EXPECT_EQ(fixed.value->text(), "954.4 S");
  EXPECT_DOUBLE_EQ(fixed.face->width, 120);
  EXPECT_DOUBLE_EQ(fixed.value->contentBounds().xMin, look.padding);
}

TEST_F(LayoutTest, RowsTakeTheHeightOfTheSampleBlockWhateverTheirOwnText) {
  const layout::Justified how{layout::style::body16, 200};
  const std::string shortText = "One line.";
  const std::string longText =
      "A text much longer than the sample, which runs over several lines of the block and so reaches "
      "past the bottom of its row instead of making the row taller.";
  layout::MeasuredRows rows(rt(), root(), how, shortText, 30);
  auto alone = layout::justified(rt(), root(), how, shortText);
  EXPECT_DOUBLE_EQ(rows.textHeight(), layout::blockHeight(*alone));
  EXPECT_GT(rows.textHeight(), 0);
  EXPECT_DOUBLE_EQ(rows.rowHeight(), rows.textHeight() + 30);
  EXPECT_FALSE(rows.sample()->isVisible) << "the sample stays, hidden";
  EXPECT_EQ(rows.sample()->parent(), &root());

  // A row's own block is laid out as the sample was: same width, face and size.
  auto own = rows.block(root(), longText, 5, 7);
  EXPECT_DOUBLE_EQ(own->contentBounds().xMin, 5);
  EXPECT_DOUBLE_EQ(own->contentBounds().yMin, 7);
  EXPECT_NEAR(own->contentBounds().width(), 200, 1e-6);
  EXPECT_GT(layout::blockHeight(*own), rows.rowHeight()) << "a longer text reaches past its row";

  engine::widget::TableViewOptions to;
  to.width = 300;
  to.height = 3 * rows.rowHeight();
  auto table = engine::widget::newTableView(rt(), root(), to);
  rows.insertRows(*table, 8);
  EXPECT_EQ(table->getNumRows(), 8);
  ASSERT_FALSE(table->renderedRows().empty());
  const double top = table->getRowAtIndex(1)->contentBounds().yMin;
  for (int i : table->renderedRows()) {
    EXPECT_DOUBLE_EQ(table->getRowAtIndex(i)->rowHeight, rows.rowHeight());
    EXPECT_NEAR(table->getRowAtIndex(i)->contentBounds().yMin - top, (i - 1) * rows.rowHeight(), 1e-9);
  }
}

}  // namespace
