/*
 * Tests the random draws: their bounds, their repeatability by seed, and scripted values that
 * replace them. The generator is global, so each test seeds it first.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <set>

namespace random_ = platform::random;

TEST(Random, IntegersStayInTheHalfOpenRangeAndReachEveryValue) {
  random_::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = random_::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // All of -2, -1, 0, 1 and 2. An empty or reversed range gives its lower bound.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(random_::Range(4, 4), 4);
  EXPECT_EQ(random_::Range(4, 1), 4);
}

TEST(Random, FloatsStayInTheClosedRange) {
  random_::Seed(8);
  for (int i = 0; i < 2000; ++i) {
    float v = random_::Range(0.5f, 1.5f);
    ASSERT_GE(v, 0.5f);
    ASSERT_LE(v, 1.5f);
  }
  EXPECT_EQ(random_::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
  auto draw = [] {
    std::vector<double> v;
    // Alternates between the whole-number and float overloads, so both must follow the seed.
    for (int i = 0; i < 20; ++i) v.push_back(i % 2 ? random_::Range(0, 1000) : random_::Range(0.0f, 1.0f));
    return v;
  };
  random_::Seed(42);
  auto first = draw();
  random_::Seed(42);
  EXPECT_EQ(draw(), first);
  random_::Seed(43);
  EXPECT_NE(draw(), first);
}

TEST(Random, ScriptedDrawsComeFirstClampedIntoTheRange) {
  random_::Seed(1);
  // Whole-number draws drop the fraction, so 5.9 gives 5. Six draws use up the script, and the
  // loop below then gets ordinary ones.
  random_::Script({5, 5.9, 99, -3, 1.0, 0.0});
  EXPECT_EQ(random_::Range(1, 10), 5);
  EXPECT_EQ(random_::Range(1, 10), 5);
  EXPECT_EQ(random_::Range(1, 10), 9);  // the upper bound stays excluded
  EXPECT_EQ(random_::Range(1, 10), 1);
  EXPECT_EQ(random_::Range(0.0f, 1.0f), 1.0f);  // the upper bound is included
  EXPECT_EQ(random_::Range(0.25f, 1.0f), 0.25f);
  for (int i = 0; i < 100; ++i) {
    int v = random_::Range(1, 10);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 10);
  }
}
