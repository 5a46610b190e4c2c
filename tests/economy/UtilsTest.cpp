#include "economy/Utils.h"

#include <gtest/gtest.h>

#include <limits>

#include "economy/SubtractiveRandom.h"

namespace {

TEST(SubtractiveRandomTest, ReproducesItsSequenceFromTheSeed) {
  SubtractiveRandom random(42587);
  EXPECT_EQ(random.Next() % 40, 36);
  EXPECT_EQ(random.Next() % 40, 13);
  EXPECT_EQ(random.Next() % 40, 3);

  SubtractiveRandom a(7), b(7), c(-7);
  for (int i = 0; i < 200; ++i) {
    const std::int32_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    EXPECT_EQ(x, c.Next()) << "a negative seed seeds with its magnitude";
    EXPECT_GE(x, 0);
    EXPECT_LT(x, SubtractiveRandom::MBIG);
  }
  // The smallest int seeds like the largest one instead of overflowing.
  SubtractiveRandom smallest(std::numeric_limits<std::int32_t>::min());
  SubtractiveRandom largest(std::numeric_limits<std::int32_t>::max());
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(smallest.Next(), largest.Next());
}

TEST(UtilsTest, RandomRangeFollowsTheRemainderRule) {
  Utils::SeedSharedRandom(1);
  EXPECT_EQ(Utils::RandomRange(3, 3), 3);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(Utils::RandomRange(0, 1), 0);
  for (int i = 0; i < 1000; ++i) {
    const int v = Utils::RandomRange(-5, 5);
    EXPECT_GE(v, -5);
    EXPECT_LT(v, 5);
  }
  // The remainder takes the sign of the (non-negative) draw: a reversed range lies above min.
  for (int i = 0; i < 100; ++i) {
    const int v = Utils::RandomRange(5, 2);
    EXPECT_GE(v, 5);
    EXPECT_LT(v, 8);
  }
  // A range wider than the int range does not overflow.
  const int wide = Utils::RandomRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());

  // Equal ranges draw nothing, so the sequence is not advanced.
  SubtractiveRandom x(99), y(99);
  EXPECT_EQ(Utils::RandomRange(x, 4, 4), 4);
  EXPECT_EQ(Utils::RandomRange(x, 0, 1000), Utils::RandomRange(y, 0, 1000));
}

TEST(UtilsTest, SeedingTheSharedSourceMakesItReproducible) {
  Utils::SeedSharedRandom(123);
  const int a = Utils::RandomRange(0, 1000000);
  const int b = Utils::RandomRange(0, 1000000);
  Utils::SeedSharedRandom(123);
  EXPECT_EQ(Utils::RandomRange(0, 1000000), a);
  EXPECT_EQ(Utils::RandomRange(0, 1000000), b);
  SubtractiveRandom reference(123);
  EXPECT_EQ(a, reference.Next() % 1000000);
}

TEST(UtilsTest, PowIsExactInRoundedChunks) {
  EXPECT_EQ(Utils::Pow(1.5, 0, 100), PseudoCash(100));
  EXPECT_EQ(Utils::Pow(2, 60, 1), PseudoCash::Pow(PseudoCash(2), 60));
  EXPECT_EQ(Utils::Pow(3, 8, 1), PseudoCash(6561));
  // Far beyond 64 bits, still exact: 3^100.
  EXPECT_EQ(Utils::Pow(3, 100, 1), PseudoCash::Pow(PseudoCash(3), 100));
  EXPECT_EQ(Utils::Pow(10, 40, 7), PseudoCash(7) * PseudoCash::Pow(PseudoCash(10), 40));
  // Each chunk rounds half up on its own: 1.5^2 * 10 = 22.5 -> 23.
  EXPECT_EQ(Utils::Pow(1.5, 2, 10), PseudoCash(23));
  // Powers of numbers up to 1 never grow: one chunk.
  EXPECT_EQ(Utils::Pow(0.5, 3, 1000), PseudoCash(125));
  EXPECT_EQ(Utils::Pow(1, 1000, 5), PseudoCash(5));
}

TEST(UtilsTest, FormatFloatKeepsDecimalsUpToTheFirstSignificantOnes) {
  const struct {
    float input;
    int minDecimals, maxDecimals, nonNull;
    const char* text;
  } cases[] = {
      {2.0f, 1, 5, 1, "2.0"},         {1.25f, 1, 5, 1, "1.2"},     {0.05f, 1, 5, 1, "0.05"},
      {0.0012345f, 1, 5, 1, "0.001"}, {0.000004f, 1, 5, 1, "0.0"}, {0.000006f, 1, 5, 1, "0.00001"},
      {12.5f, 1, 5, 1, "12.5"},       {0.125f, 1, 5, 2, "0.12"},   {3.0f, 0, 5, 1, "3"},
      {0.5f, 3, 5, 1, "0.500"},       {0.07f, 1, 1, 1, "0.1"},     {-1.25f, 1, 5, 1, "-1.2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::FormatFloat(c.input, c.minDecimals, c.maxDecimals, c.nonNull), c.text)
        << c.input << " (" << c.minDecimals << ", " << c.maxDecimals << ", " << c.nonNull << ")";
  }
}

}  // namespace
