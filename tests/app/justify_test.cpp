/*
 * Builds justified text blocks and checks where each word lands. A test describes a block with
 * opts() and hands it to layout(), which reads the builder's text objects back as lines of words
 * with their bounds. Expected gaps are measured through width(), so no glyph widths are written
 * into the tests. The last two tests call the builder directly, because they look at the option
 * record it fills in and at the stage's children.
 */
#include "app/justify.h"

#include <gtest/gtest.h>

#include "tests/support/run_fixture.h"
#include "engine/runtime.h"

namespace {

using engine::Text;

// Words laid out by the block, with their content bounds (the block sits at the stage's origin).
struct Word {
  std::string text;
  engine::Bounds b;
};

class JustifyTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    bare();
  }

  // The default face and size repeat those in opts(); if they drift apart, the gaps expected from
  // here no longer fit the layout.
  double width(const std::string& s, double size = 16, const std::string& font = "subtitles.ttf") {
    engine::TextStyle st;
    st.font = font;
    st.fontSize = size;
    return rt().graphics->measureText(s, st).width;
  }

  app::justify::Options opts(const std::string& text, double maxWidth, std::optional<bool> rtl = false) {
    app::justify::Options o;
    o.text = text;
    o.maxWidth = maxWidth;
    o.font = "subtitles.ttf";
    o.fontSize = 16;
    o.fillColor = std::vector<double>{0};
    o.rtl = rtl;
    return o;
  }

  // The words, grouped into lines by their vertical centre.
  std::vector<std::vector<Word>> layout(app::justify::Options o) {
    // The parameter is a copy, so defaults that the builder writes into the record do not reach
    // the caller.
    auto g = app::justify::justifyFull(rt(), rt().stage.root(), o);
    std::vector<std::vector<Word>> lines;
    // Far from any position used here, so the first word opens a line and lines.back() is not
    // called on an empty vector.
    double lastY = -1e9;
    for (auto& c : g->children()) {
      auto* t = dynamic_cast<Text*>(c.get());
      EXPECT_NE(t, nullptr);
      if (!t) continue;
      // An exact comparison with the previous word only, so the words of a line must be adjacent
      // children with an identical y.
      if (t->y != lastY) lines.emplace_back();
      lastY = t->y;
      lines.back().push_back({t->text(), t->contentBounds()});
    }
    return lines;
  }
};

constexpr double kEps = 1e-9;

TEST_F(JustifyTest, FullLinesSpanTheWidthAndTheLastKeepsSingleSpaces) {
  const std::string text = "Please rate and comment this app, It will help us to improve";
  const double maxWidth = 285;
  auto lines = layout(opts(text, maxWidth));
  ASSERT_GE(lines.size(), 2u);
  const double space = width(" ");
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    auto& l = lines[k];
    ASSERT_GE(l.size(), 2u);
    EXPECT_NEAR(l.front().b.xMin, 0, kEps);
    EXPECT_NEAR(l.back().b.xMax, maxWidth, kEps);
    double gap0 = l[1].b.xMin - l[0].b.xMax;
    // Justifying may widen a gap but not squeeze it below one space, and the leftover width is
    // shared equally.
    EXPECT_GE(gap0, space - kEps);
    for (std::size_t i = 1; i + 1 < l.size(); ++i) EXPECT_NEAR(l[i + 1].b.xMin - l[i].b.xMax, gap0, 1e-6);
  }
  auto& last = lines.back();
  EXPECT_NEAR(last.front().b.xMin, 0, kEps);
  for (std::size_t i = 0; i + 1 < last.size(); ++i) EXPECT_NEAR(last[i + 1].b.xMin - last[i].b.xMax, space, 1e-6);

  // Lines are one line height apart, from 0 down.
  const double lh = lines[0][0].b.height();
  for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_NEAR(lines[k][0].b.yMin, k * lh, 1e-6);
}

TEST_F(JustifyTest, OneLineIsNotStretched) {
  auto lines = layout(opts("short words only", 300));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0][0].b.xMin, 0, kEps);
  EXPECT_NEAR(lines[0][1].b.xMin - lines[0][0].b.xMax, width(" "), 1e-6);
}

TEST_F(JustifyTest, AWordEndingExactlyAtTheWidthStays) {
  const double exact = width("alpha") + width(" ") + width("beta");
  EXPECT_EQ(layout(opts("alpha beta", exact)).size(), 1u);
  // The limit itself still fits; a block narrower by a millionth sends "beta" to a second line.
  EXPECT_EQ(layout(opts("alpha beta", exact - 1e-6)).size(), 2u);
}

TEST_F(JustifyTest, ASingleWordFullLineStaysAtTheStartEdge) {
  // Four units of slack are too few for a space and "word", so the first line is full with one
  // word and has no gap to stretch.
  const double maxWidth = width("extraordinary") + 4;
  auto lines = layout(opts("extraordinary word", maxWidth));
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 1u);
  EXPECT_NEAR(lines[0][0].b.xMin, 0, kEps);

  // Right to left, the start edge is the right one, so the slack lies on the word's left.
  auto rtl = layout(opts("extraordinary word", maxWidth, true));
  EXPECT_NEAR(rtl[0][0].b.xMax, maxWidth, kEps);
}

TEST_F(JustifyTest, AWordWiderThanTheBlockGetsItsOwnLine) {
  auto lines = layout(opts("a incomprehensibilities b", 60));
  // The long word is neither cut nor dropped: it starts at the edge and runs past 60.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1][0].text, "incomprehensibilities");
  EXPECT_NEAR(lines[1][0].b.xMin, 0, kEps);
  EXPECT_GT(lines[1][0].b.xMax, 60);
  EXPECT_EQ(lines[2][0].text, "b");
}

TEST_F(JustifyTest, RightToLeftMirrorsTheWordOrder) {
  const std::string text = "one two three four five six seven eight nine ten eleven";
  const double maxWidth = 150;
  auto lines = layout(opts(text, maxWidth, true));
  ASSERT_GE(lines.size(), 2u);
  // Children keep reading order in both directions and only the positions are mirrored, so index 0
  // is the rightmost word here.
  EXPECT_EQ(lines[0][0].text, "one");
  EXPECT_NEAR(lines[0][0].b.xMax, maxWidth, kEps);
  EXPECT_NEAR(lines[0].back().b.xMin, 0, kEps);
  EXPECT_LT(lines[0][1].b.xMax, lines[0][0].b.xMin);
  auto& last = lines.back();
  EXPECT_NEAR(last[0].b.xMax, maxWidth, kEps);
  if (last.size() > 1) {
    EXPECT_NEAR(last[0].b.xMin - last[1].b.xMax, width(" "), 1e-6);
  }

  // Not true: left to right.
  auto ltr = layout(opts(text, maxWidth, std::nullopt));
  EXPECT_NEAR(ltr[0][0].b.xMin, 0, kEps);
}

TEST_F(JustifyTest, WhiteSpaceRunsLayOutAsSingleSpaces) {
  auto plain = layout(opts("alpha beta gamma delta epsilon zeta", 120));
  // Line breaks in the text count as plain white space and force no new line, and the runs at both
  // ends add no empty words.
  auto messy = layout(opts("  alpha\t\tbeta \n gamma\r\n\vdelta \f epsilon   zeta \n", 120));
  ASSERT_EQ(plain.size(), messy.size());
  for (std::size_t k = 0; k < plain.size(); ++k) {
    ASSERT_EQ(plain[k].size(), messy[k].size());
    for (std::size_t i = 0; i < plain[k].size(); ++i) {
      EXPECT_EQ(plain[k][i].text, messy[k][i].text);
      EXPECT_NEAR(plain[k][i].b.xMin, messy[k][i].b.xMin, kEps);
      EXPECT_NEAR(plain[k][i].b.yMin, messy[k][i].b.yMin, kEps);
    }
  }
}

TEST_F(JustifyTest, DefaultsAreFilledIntoTheRecord) {
  app::justify::Options o;
  o.text = "hello world";
  auto g = app::justify::justifyFull(rt(), rt().stage.root(), o);
  EXPECT_EQ(o.maxWidth, 320);
  EXPECT_EQ(o.fontSize, 12);
  EXPECT_EQ(o.font, "");
  EXPECT_EQ(o.fillColor, std::vector<double>{1});
  ASSERT_EQ(g->numChildren(), 2u);
  auto* t = dynamic_cast<Text*>(g->children()[0].get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->style().fontSize, 12);
  EXPECT_EQ(t->style().font, "");
  EXPECT_TRUE(t->fill.color.isWhite());
}

TEST_F(JustifyTest, NoTextRaisesAndBuildsNothing) {
  app::justify::Options o;
  o.maxWidth = 100;
  // Counted before the call, so a group attached ahead of the text check and left behind would
  // show up.
  std::size_t before = rt().stage.root().numChildren();
  try {
    app::justify::justifyFull(rt(), rt().stage.root(), o);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No text specified.");
  }
  EXPECT_EQ(rt().stage.root().numChildren(), before);

  // A text without words gives an empty block.
  o.text = " \n\t ";
  auto g = app::justify::justifyFull(rt(), rt().stage.root(), o);
  EXPECT_EQ(g->numChildren(), 0u);
}

}  // namespace
