/*
 * Checks that the random source repeats its sequence for an equal seed and keeps its draws inside
 * the range asked for.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/system/system.h"

using namespace engine;

TEST(Random, TheSameSeedGivesTheSameNumbers) {
  Random a(42), b(42), c(43);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 50; ++i) {
    sa.push_back(a.between(1, 1000));
    sb.push_back(b.between(1, 1000));
    sc.push_back(c.between(1, 1000));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // Seeding again restarts the sequence, so the next draw equals the first one.
  a.seed(42);
  EXPECT_EQ(a.between(1, 1000), sa[0]);
}

TEST(Random, BetweenStaysInTheClosedRangeAndReachesBothEnds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.between(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2, 3}));
  EXPECT_EQ(r.between(5, 5), 5);
  // With the bounds reversed the result still lies in 4..9.
  int swapped = r.between(9, 4);
  EXPECT_GE(swapped, 4);
  EXPECT_LE(swapped, 9);
}
