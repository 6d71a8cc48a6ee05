/*
 * Checks a progress bar by the fraction asked for, the fraction shown and the fill width drawn.
 * Each test builds a bar with make(), changes it through setProgress() and moves time on with
 * advance(). The target can be read back at once, while the shown fraction and the width catch up
 * only as time passes.
 */
#include <gtest/gtest.h>

#include "engine/widget/widgets.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using namespace engine::widget;

namespace {

class ProgressTest : public testsupport::RunFixture {
 protected:
  Handle<ProgressView> make() {
    ProgressViewOptions o;
    o.left = 10;
    o.top = 100;
    o.width = 200;
    o.sheet = newImageSheet("progress.png", 64, 64, 6);
    return newProgressView(rt(), root(), o);
  }
  // The fill's drawn width: its three pieces.
  static double fillWidth(ProgressView& p) {
    // The cast is unchecked, so the fill has to stay the bar's last child and a Group. A hidden
    // fill counts as 0, whatever widths its pieces keep.
    auto& fill = static_cast<Group&>(*p.children().back());
    if (!fill.isVisible) return 0;
    double w = 0;
    for (auto& c : fill.children())
      if (c->isVisible) w += c->width;
    return w;
  }
};

TEST_F(ProgressTest, DrawsTrackAndFillFromTheSheetFrames) {
  auto p = make();
  std::vector<int> frames;
  for (auto& c : p->children()) {
    if (c->kind() == Kind::Image) frames.push_back(static_cast<Image&>(*c).frame());
    if (c->kind() == Kind::Group)
      for (auto& f : static_cast<Group&>(*c).children()) frames.push_back(static_cast<Image&>(*f).frame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_DOUBLE_EQ(p->contentBounds().xMin, 10);
  EXPECT_DOUBLE_EQ(p->contentBounds().xMax, 210);
  EXPECT_EQ(fillWidth(*p), 0);
}

TEST_F(ProgressTest, TheFillAnimatesToItsFractionAndLandsExactly) {
  auto p = make();
  p->setProgress(0.3);
  EXPECT_DOUBLE_EQ(p->getProgress(), 0.3);
  EXPECT_EQ(p->shownProgress(), 0);
  advance(50);
  EXPECT_GT(p->shownProgress(), 0);
  EXPECT_LT(p->shownProgress(), 0.3);
  advance(1000);
  EXPECT_EQ(p->shownProgress(), 0.3);
  // 0.3 of the 200 wide bar is 60.
  EXPECT_DOUBLE_EQ(fillWidth(*p), 60);

  // A change during an animation starts from where the fill is.
  p->setProgress(1);
  advance(300);
  double mid = p->shownProgress();
  p->setProgress(0.74);
  advance(10);
  // A restart from 0 would still be below 0.74 after 10 ms, and one from the old target of 1 could
  // lie above mid.
  EXPECT_GE(p->shownProgress(), 0.74 - 1e-9);
  EXPECT_LE(p->shownProgress(), mid);
  advance(1000);
  EXPECT_EQ(p->shownProgress(), 0.74);
}

TEST_F(ProgressTest, FractionsOutsideZeroToOneAreHeldAtTheEnds) {
  auto p = make();
  p->setProgress(12);  // a magazine of 1200 asks for twelve bars
  advance(2000);
  EXPECT_EQ(p->getProgress(), 1);
  EXPECT_DOUBLE_EQ(fillWidth(*p), 200);
  p->setProgress(-1);
  advance(2000);
  EXPECT_EQ(fillWidth(*p), 0);
}

}  // namespace
