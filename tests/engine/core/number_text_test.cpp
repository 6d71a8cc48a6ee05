/*
 * Runs engine::numberToText over a table of doubles and compares each result with the exact text
 * expected.
 */
#include <gtest/gtest.h>

#include "engine/core/geometry.h"

TEST(NumberText, ShortestFormWithAtMostFourteenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {5, "5"},          {12.5, "12.5"},  {0, "0"},   {-0.0, "0"},         {10.2, "10.2"},
      {401, "401"},      {954.4, "954.4"}, {-3.25, "-3.25"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.33333333333333"},
      {123456789012345.0, "1.2345678901234e+14"}, {99999999999999.0, "99999999999999"}, {1e-5, "0.00001"},
  };
  // The streamed value names the failing row, as they share this expectation.
  for (auto& c : cases) EXPECT_EQ(engine::numberToText(c.value), c.text) << c.value;
}
