/*
 * Checks how colour text is turned into channel values, that starting the interface twice is
 * harmless, and where the content centre lies.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui.h"
#include "tests/support/run_fixture.h"

using namespace engine;

namespace {

TEST(HexColor, ReadsRrggbbaaAfterDroppingSpacesPrefixesAndPaddingWithF) {
  struct Case {
    const char* text;
    Color want;
  };
  const double k = 1.0 / 255;
  // Short text is filled up with F to eight digits: "0" becomes 0FFFFFFF, so red is 15/255 and the
  // rest is 1. Digits after the eighth are ignored, so the final AB of "#12345678AB" has no
  // effect.
  for (Case c : {Case{"#FFB400", {1, 180 * k, 0, 1}}, Case{"0x1C8056", {28 * k, 128 * k, 86 * k, 1}},
                 Case{"fa6b19", {250 * k, 107 * k, 25 * k, 1}}, Case{"# 00 00 FF 80", {0, 0, 1, 128 * k}},
                 Case{"", {1, 1, 1, 1}}, Case{"0", {15 * k, 1, 1, 1}}, Case{"#12345678AB", {0x12 * k, 0x34 * k, 0x56 * k, 0x78 * k}}}) {
    SCOPED_TRACE(c.text);
    Color got = ui::hexColor(c.text);
    EXPECT_NEAR(got.r, c.want.r, 1e-12);
    EXPECT_NEAR(got.g, c.want.g, 1e-12);
    EXPECT_NEAR(got.b, c.want.b, 1e-12);
    EXPECT_NEAR(got.a, c.want.a, 1e-12);
  }
}

class UiStartTest : public testsupport::RunFixture {};

TEST_F(UiStartTest, StartsOncePerRunAndReportsTheLoadOnlyWhenAsked) {
  std::size_t before = rt().console.lines().size();
  EXPECT_FALSE(rt().uiStarted);
  ui::start(rt());
  EXPECT_TRUE(rt().uiStarted);
  EXPECT_EQ(rt().console.lines().size(), before);
  ui::start(rt(), true);  // a second start does nothing
  // Asking for the report on the second start still adds no line.
  EXPECT_EQ(rt().console.lines().size(), before);
}

TEST_F(UiStartTest, ContentCentreIsTheMiddleOfTheContentArea) {
  Point c = ui::contentCenter(rt());
  EXPECT_EQ(c.x, 160);
  EXPECT_EQ(c.y, 240);
}

}  // namespace
