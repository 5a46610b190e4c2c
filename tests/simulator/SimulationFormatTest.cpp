// Text forms of durations and ratios, and the purchase scoring rules.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/simulator/PurchaseScoring.h"
#include "tools/simulator/SimulationFormat.h"

namespace {

// Hours are always shown, days only from 86400 s on, and only minutes and seconds are padded once
// days lead: 90061 = 86400 + 3600 + 60 + 1 gives 1:1:01:01. Days do not roll over into years, and
// a minus sign stands before the whole text.
TEST(SimulationFormatTest, DurationInTheGeneralShortForm) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0:00:00"},       {59, "0:00:59"},           {61, "0:01:01"},
      {3600, "1:00:00"},    {86399, "23:59:59"},       {86400, "1:0:00:00"},
      {90061, "1:1:01:01"}, {31536000, "365:0:00:00"}, {-61, "-0:01:01"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SimulationFormat::Duration(c.seconds), c.text) << c.seconds;
}

// Rounds rather than cuts: 0.6438 becomes 0.644. The values that are not finite have fixed
// spellings.
TEST(SimulationFormatTest, RatioWithThreeDecimals) {
  EXPECT_EQ(SimulationFormat::Ratio(0.6438f), "0.644");
  EXPECT_EQ(SimulationFormat::Ratio(2.0f), "2.000");
  EXPECT_EQ(SimulationFormat::Ratio(-1.0f), "-1.000");
  EXPECT_EQ(SimulationFormat::Ratio(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(SimulationFormat::Ratio(std::numeric_limits<float>::infinity()), "Infinity");
}

// The arguments are the rate after, the rate before and the price. The rise is multiplied before
// dividing: 1 * 1000 / 73 = 13.7, kept as 13, and 1000 / 1001 gives 0.
TEST(PurchaseScoringTest, GainIsTheIdleRisePerThousandthOfThePriceTruncated) {
  EXPECT_EQ(PurchaseScoring::Gain(4, 3, 73), PseudoCash(13));
  EXPECT_EQ(PurchaseScoring::Gain(3, 3, 73), PseudoCash(0));
  EXPECT_EQ(PurchaseScoring::Gain(2, 3, 73), PseudoCash(-13));  // toward zero
  EXPECT_EQ(PurchaseScoring::Gain(1, 0, 1001), PseudoCash(0));
  // 10^40 is beyond even a 128-bit integer.
  const PseudoCash huge = PseudoCash::Pow(PseudoCash(10), 40);
  EXPECT_EQ(PurchaseScoring::Gain(huge * 2, huge, huge), PseudoCash(1000));
}

TEST(PurchaseScoringTest, PaybackCountsWholeSecondsOfIncome) {
  const struct {
    int price;
    int idle;
    bool exceeds100;
    bool below10;
  } cases[] = {
      {1000, 10, false, false},  // exactly 100 s: still scored
      {1009, 10, false, false},  // 100.9 s truncates to 100
      {1010, 10, true, false},   // 101 s
      {99, 10, false, true},     // 9.9 s truncates to 9
      {100, 10, false, false},   // 10 s is not below 10
      {5, 0, true, false},       // a market earning nothing never pays back
      {5, -3, true, false},      // nor does one losing money
      {-5000, 10, false, true},  // a refund: -500 s
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " at " + std::to_string(c.idle) + "/s");
    EXPECT_EQ(PurchaseScoring::PaybackExceeds(c.price, c.idle, 100), c.exceeds100);
    EXPECT_EQ(PurchaseScoring::PaybackBelow(c.price, c.idle, 10), c.below10);
  }
  // Amounts far beyond 64 bits: 101 s exceeds, a unit less than 101 s does not.
  const PseudoCash idle = PseudoCash::Pow(PseudoCash(10), 40) + 7;
  EXPECT_TRUE(PurchaseScoring::PaybackExceeds(idle * 101, idle, 100));
  EXPECT_FALSE(PurchaseScoring::PaybackExceeds(idle * 101 - 1, idle, 100));
}

}  // namespace
