/*
 * Compares the Balancing::Building formulas for prices and revenue with amounts worked out by hand
 * or rebuilt step by step. The amounts are PseudoCash, whose divisions truncate, so the expected
 * values repeat the order of multiplying and dividing as well as the numbers. Cycle times come
 * from Seller, and the per-level rates from a Lookup table that is shared by the whole process and
 * grows on demand. Checks on that table's size therefore use a lower bound, as other tests may
 * have grown it further.
 */
#include "economy/BalancingBuilding.h"

#include <gtest/gtest.h>

#include "economy/BalancingSeller.h"
#include "economy/Lookup.h"

namespace {

using namespace Balancing;

// Takes digits as text because from slot 9 on the build costs no longer fit a 64-bit integer.
PseudoCash Cash(const char* digits) {
  return PseudoCash(std::string_view(digits));
}

TEST(BalancingBuildingTest, BuildCostsOfEverySlot) {
  const char* expected[15] = {"70",
                              "2620",
                              "90000",
                              "6400000",
                              "625000000",
                              "31250000000",
                              "4665600000000",
                              "2097152000000000",
                              "663420431289062500",
                              "63024940972460937500",
                              "10000000000000000000000",
                              "7430083706880000000000000",
                              "313842837672100000000000000",
                              "106993205379072000000000000000",
                              "181615132248412758472290039062500"};
  for (int slot = 0; slot < 15; ++slot)
    EXPECT_EQ(Building::BuildCosts(slot), Cash(expected[slot])) << slot;
  // Slots outside 0 to 14 throw here, whereas CostBase accepts them and stops adding factors.
  EXPECT_THROW(Building::BuildCosts(15), std::out_of_range);
  EXPECT_THROW(Building::BuildCosts(-1), std::out_of_range);
}

TEST(BalancingBuildingTest, CostBaseMultipliesTheLeadingFactors) {
  // CostBase(n) is the product of the first n + 1 factors: 27, then 27 * 18 = 486, then 486 * 16 =
  // 7776.
  EXPECT_EQ(Building::CostBase(0), PseudoCash(27));
  EXPECT_EQ(Building::CostBase(1), PseudoCash(486));
  EXPECT_EQ(Building::CostBase(2), PseudoCash(7776));
  EXPECT_EQ(Building::CostBase(3), PseudoCash(7776 * 395));
  // Sixteen factors at most, whatever the slot.
  EXPECT_EQ(Building::CostBase(15), Building::CostBase(40));
  EXPECT_EQ(Building::CostBase(15), Building::CostBase(14) * 450);
}

TEST(BalancingBuildingTest, ServiceSalesRevenueEarnsACycleOfTheLevelsRate) {
  // Level 1 of slot 0: 3 per second over a 13.55 s cycle.
  EXPECT_EQ(Building::ServiceSalesRevenue(0, 1, false), PseudoCash(3 * 13550 / 1000));
  // 3 * 13550 / 1000 is 40.65, truncated to 40, and the base revenue of a slot is this level 1
  // amount.
  EXPECT_EQ(Building::RevenueBase(0), Building::ServiceSalesRevenue(0, 1, false));
  const float cycle = Seller::CompleteCycleDuration(Seller::SplitUpgradeLevel(30, 2), 2);
  // The cycle is cut to whole milliseconds before it is multiplied, so the expected value stays in
  // integer arithmetic.
  const auto k = static_cast<std::int64_t>(cycle * 1000.0f);
  EXPECT_EQ(Building::ServiceSalesRevenue(2, 30, false), PseudoCash(83900) * k / 1000);
  // The flag doubles the rate ahead of the division by 1000; doubling the truncated result could
  // come out one lower.
  EXPECT_EQ(Building::ServiceSalesRevenue(2, 30, true), PseudoCash(83900) * 2 * k / 1000);
  EXPECT_EQ(Building::ServiceSalesRevenue(3, 0, false), PseudoCash::Zero);
}

TEST(BalancingBuildingTest, RevenueRowsGrowAndDoubleAtTheBoostLevels) {
  // Slot 5 from 50000000: nine steps of x1.1, each truncated, the ninth (level 10) doubled.
  std::vector<PseudoCash> row = {PseudoCash(50000000)};
  for (std::size_t index = 1; index < 60; ++index) {
    PseudoCash next = row.back() * 110 / 100;
    // Index is level minus 1, so 9, 24 and 49 are the boost levels 10, 25 and 50. The doubled
    // value is what the next step builds on.
    if (index == 9 || index == 24 || index == 49) next = next * 2;
    row.push_back(next);
  }
  // The ninth step gives 117897384 after truncation, doubled to 235794768. Truncating once at the
  // end would give 235794769.
  EXPECT_EQ(row[9], PseudoCash(235794768));
  // Covers both sides of the first boost, the other two boosts and the end of the row. Asking for
  // level 60 is also what makes the shared row at least 60 entries long.
  for (int level : {10, 11, 25, 50, 60}) {
    const float cycle = Seller::CompleteCycleDuration(Seller::SplitUpgradeLevel(level, 5), 5);
    EXPECT_EQ(Building::ServiceSalesRevenue(5, level, false),
              PseudoCash::MultiplyFloat(row[static_cast<std::size_t>(level - 1)], cycle))
        << "level " << level;
  }
  // The appended entries stay in the shared table.
  EXPECT_GE(Lookup::BuildingServiceRevenue::table().RowSize(5), 60u);
  // Rows 0 to 4 keep their listed entries: level 30 of slot 0 is 168 per second.
  EXPECT_EQ(Lookup::BuildingServiceRevenue::table().At(0, 29), PseudoCash(168));
  // The entry for level 31 follows the growth rule: 168 * 110 / 100 = 184.8, truncated to 184.
  EXPECT_EQ(Lookup::BuildingServiceRevenue::table().At(0, 30), PseudoCash(184));
}

TEST(BalancingBuildingTest, RevenuePerSecondOfTheAttributeModel) {
  const VariantFlags classic{};
  // 70 * 1000 / round(11.8285714 * 1000) = 70000 / 11829.
  EXPECT_EQ(Building::RevenuePerSecond({1, 1, 1, 1, 1}, 0, classic), PseudoCash(70000 / 11829));
  // The LL suffix is needed because 6400000 * 1000 exceeds a 32-bit int.
  EXPECT_EQ(Building::RevenuePerSecond({1, 1, 1, 1, 1}, 3, classic), PseudoCash(6400000LL * 1000 / 11829));
  VariantFlags doublePrice{};
  doublePrice.hasDoublePrice = true;
  // Slot 1 has a base price of 2620, which the double price flag turns into 5240.
  EXPECT_EQ(Building::RevenuePerSecond({1, 1, 1, 1, 1}, 1, doublePrice), PseudoCash(5240LL * 1000 / 11829));
  // An empty shelf or no seller capacity serves nobody.
  EXPECT_EQ(Building::RevenuePerSecond({1, 1, 1, 1, 0}, 0, classic), PseudoCash::Zero);
  EXPECT_EQ(Building::RevenuePerSecond({1, 0, 1, 1, 1}, 0, classic), PseudoCash::Zero);
}

TEST(BalancingBuildingTest, ShelfCapacityCostAndLevelArrays) {
  EXPECT_EQ(Building::ShelfCapacityCost(1, 0), PseudoCash(140));
  EXPECT_EQ(Building::ShelfCapacityCost(2, 0), PseudoCash(716));
  // Both growth steps are multiplied before one division, giving 137363; dividing after each step
  // would give 137359.
  EXPECT_EQ(Building::ShelfCapacityCost(3, 1), PseudoCash(5240) * 512 * 512 / 10000);
  EXPECT_EQ(Building::UpgradeBoostLevels, (std::array<int, 3>{10, 25, 50}));
  EXPECT_EQ(Building::UpgradeVisualLevels, (std::array<int, 3>{20, 75, 250}));
}

}  // namespace
