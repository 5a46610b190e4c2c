/*
 * Checks the seller formulas: how one upgrade level splits into walk, deliver and service levels,
 * how long a cycle takes, and what units and upgrades cost. The split is capped by LevelMax and
 * feeds CompleteCycleDuration, so an error in the caps shows up in the durations too. Prices are
 * exact integers with truncation at fixed points, which the expected values reproduce.
 * UnitPriceTable is compared with the direct formula, and the upgrade costs come from a shared
 * table that grows on demand, so its tests may not assume a fresh table.
 */
#include "economy/BalancingSeller.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "economy/Lookup.h"
#include "economy/UnitPriceTable.h"

namespace {

using namespace Balancing;

TEST(BalancingSellerTest, LevelMaxOfEverySlot) {
  // One row a slot, in the order walk, deliver, service. These are the ceilings that
  // SplitUpgradeLevel stops at.
  const Seller::MaxLevels expected[15] = {
      {116, 93, 83},   {95, 96, 115}, {107, 92, 114}, {86, 95, 106},  {98, 98, 98},
      {117, 94, 90},   {89, 97, 89},  {108, 100, 81}, {80, 103, 113}, {99, 99, 112},
      {111, 102, 104}, {90, 105, 96}, {102, 101, 95}, {114, 104, 87}, {93, 107, 119},
  };
  for (int slot = 0; slot < 15; ++slot) {
    const Seller::MaxLevels max = Seller::LevelMax(slot);
    EXPECT_EQ(max.walkSpeed, expected[slot].walkSpeed) << "slot " << slot;
    EXPECT_EQ(max.deliverSpeed, expected[slot].deliverSpeed) << "slot " << slot;
    EXPECT_EQ(max.serviceSpeed, expected[slot].serviceSpeed) << "slot " << slot;
  }
}

TEST(BalancingSellerTest, SplitUpgradeLevelIsDeterministicAndCapped) {
  // Level 50 already reaches the three caps of slot 0 (116, 93, 83), so level 500 splits the same
  // way. Only revenueLevel goes on rising, as it is not capped.
  const struct {
    int level, walk, deliver, service;
  } cases[] = {{2, 2, 2, 5}, {10, 29, 19, 28}, {50, 116, 93, 83}, {500, 116, 93, 83}};
  for (const auto& c : cases) {
    const Seller::UpgradeLevels s = Seller::SplitUpgradeLevel(c.level, 0);
    EXPECT_EQ(s.revenueLevel, c.level);
    EXPECT_EQ(s.walkSpeedLevel, c.walk) << "level " << c.level;
    EXPECT_EQ(s.deliverSpeedLevel, c.deliver) << "level " << c.level;
    EXPECT_EQ(s.serviceSpeedLevel, c.service) << "level " << c.level;
  }
  // Up to level 1 there is nothing to split: the sub-levels are 0 and revenueLevel keeps the
  // number passed in, even a negative one.
  for (int level : {-3, 0, 1}) {
    const Seller::UpgradeLevels s = Seller::SplitUpgradeLevel(level, 4);
    EXPECT_EQ(s, (Seller::UpgradeLevels{level, 0, 0, 0}));
  }
  // Sub-levels never decrease from one level to the next, each step adding 1 ... 5 until the cap.
  for (int slot : {3, 14}) {
    const Seller::MaxLevels max = Seller::LevelMax(slot);
    // Level 1 has zero sub-levels, so the first difference in the loop is the whole step to level
    // 2.
    Seller::UpgradeLevels previous = Seller::SplitUpgradeLevel(1, slot);
    for (int level = 2; level <= 120; ++level) {
      const Seller::UpgradeLevels s = Seller::SplitUpgradeLevel(level, slot);
      const int dw = s.walkSpeedLevel - previous.walkSpeedLevel;
      // The step that reaches the cap may be cut short, and later steps are 0, so being at the cap
      // is accepted in place of a step of 1 to 5.
      EXPECT_TRUE((dw >= 1 && dw <= 5) || s.walkSpeedLevel == max.walkSpeed);
      EXPECT_GE(s.deliverSpeedLevel, previous.deliverSpeedLevel);
      EXPECT_LE(s.serviceSpeedLevel, max.serviceSpeed);
      previous = s;
    }
  }
  EXPECT_EQ(Seller::SplitUpgradeLevel(2, 0).ToString(),
            "Instance of <Balancing.Seller.UpgradeLevels> (revenueLevel: 2 | walkSpeedLevel: 2 | "
            "deliverSpeedLevel: 2 | serviceSpeedLevel: 5)");
}

TEST(BalancingSellerTest, CycleDurations) {
  // Revenue level 0 does not go through the sum used below: 86400 is far above even the slowest
  // level 1 cycle.
  EXPECT_FLOAT_EQ(Seller::CompleteCycleDuration({0, 50, 50, 50}, 0), 86400.0f);
  // Level 1: slowest everything: 5 + 5 + 6.4 / 2 + 0.35.
  EXPECT_FLOAT_EQ(Seller::CompleteCycleDuration(Seller::SplitUpgradeLevel(1, 0), 0), 13.55f);
  // At the caps: 1 + 1 + 6.4 / 5 + 0.35.
  EXPECT_FLOAT_EQ(Seller::CompleteCycleDuration(Seller::SplitUpgradeLevel(500, 0), 0), 3.63f);
  // The first argument is the level, the second its maximum. Speed rises linearly from 2 to 5, so
  // halfway is 2 + 3 * 0.5 = 3.5; the two durations fall from 5 to 1, so a quarter of the way is 5
  // - 4 * 0.25 = 4.
  EXPECT_FLOAT_EQ(Seller::WalkSpeed(0, 100), 2.0f);
  EXPECT_FLOAT_EQ(Seller::WalkSpeed(50, 100), 3.5f);
  EXPECT_FLOAT_EQ(Seller::DeliverDuration(100, 100), 1.0f);
  EXPECT_FLOAT_EQ(Seller::ServiceDuration(25, 100), 4.0f);

  EXPECT_FLOAT_EQ(Seller::ServiceTime(1, 0), 5.0f);
  EXPECT_FLOAT_EQ(Seller::ReloadTime(58, 7), 1.2f);
  EXPECT_EQ(Seller::Capacity(4, 9), 4);
  // The smaller of seller and shelf capacity shares the walk: c = 2.
  EXPECT_NEAR(Seller::CompleteCycleDurationPerVisitor({1, 3, 1, 1, 2}, 0), 10.914286f, 1e-5f);
  // With both capacities at 1 the whole walk, 1.8285714, is added to 10. In the case above c = 2
  // halves it to 0.9142857.
  EXPECT_NEAR(Seller::CompleteCycleDurationPerVisitor({1, 1, 1, 1, 1}, 0), 11.8285714f, 1e-5f);
}

TEST(BalancingSellerTest, UnitPriceFollowsVariantAndMegaBoost) {
  const VariantFlags classic{};
  VariantFlags doublePrice{};
  doublePrice.hasDoublePrice = true;
  VariantFlags triplePrice{};
  triplePrice.hasTriplePrice = true;
  VariantFlags both = doublePrice;
  both.hasTriplePrice = true;

  EXPECT_EQ(Seller::UnitPrice(1, 0, false, classic), PseudoCash(70));
  EXPECT_EQ(Seller::UnitPrice(1, 0, true, classic), PseudoCash(140));
  EXPECT_EQ(Seller::UnitPrice(1, 0, false, doublePrice), PseudoCash(140));
  // The boost doubles on top of the variant: 70 * 2 * 2 = 280.
  EXPECT_EQ(Seller::UnitPrice(1, 0, true, doublePrice), PseudoCash(280));
  EXPECT_EQ(Seller::UnitPrice(1, 2, false, triplePrice), PseudoCash(270000));
  EXPECT_EQ(Seller::UnitPrice(1, 2, true, triplePrice), PseudoCash(540000));
  EXPECT_EQ(Seller::UnitPrice(1, 1, false, both), PseudoCash(5240)) << "double price is tested first";
  // 70 * 111 / 100 = 77.7, cut to 77.
  EXPECT_EQ(Seller::UnitPrice(2, 0, false, classic), PseudoCash(77));
  // 70 * 111^3 / 100^3 = 95.73 -> 95, one truncation at the end.
  EXPECT_EQ(Seller::UnitPrice(4, 0, false, classic), PseudoCash(95));
  for (const VariantFlags& flags : {classic, doublePrice, triplePrice}) {
    // The price of slot 3 is the same under each of these flag sets.
    EXPECT_EQ(Seller::UnitPrice(1, 3, true, flags), PseudoCash(12800000));
  }
  // Without an installed variant manager every flag is off.
  EXPECT_EQ(Seller::UnitPrice(1, 0, false), PseudoCash(70));
}

TEST(BalancingSellerTest, UnitPriceTableGivesTheFormulasPrices) {
  VariantFlags doubled;
  doubled.hasDoublePrice = true;
  // Flags and boost are fixed when the table is built, so the direct calls below must pass the
  // same two.
  UnitPriceTable table(doubled, true);
  const PseudoCash& first = table.Get(3, 1);  // stays valid while the rows grow
  const PseudoCash copy = first;
  // Cached levels in any order, levels outside the cached range, the last and the first slot.
  for (const int level :
       {1, 60, 2, 500, UnitPriceTable::MaxCachedLevel, 0, -3, UnitPriceTable::MaxCachedLevel + 1})
    for (const int slot : {0, 2, 3, Lookup::SlotCount - 1})
      EXPECT_EQ(table.Get(level, slot), Seller::UnitPrice(level, slot, true, doubled))
          << level << ", " << slot;
  // Reads through the old reference after the rows have grown: growth may not move entries already
  // handed out.
  EXPECT_EQ(first, copy);
  // Comparing addresses shows that asking again returns the stored entry; equal values alone would
  // not.
  EXPECT_EQ(&table.Get(3, 1), &first);
  EXPECT_EQ(first, Seller::UnitPrice(3, 1, true, doubled));
}

TEST(BalancingSellerTest, AttributePrices) {
  EXPECT_EQ(Seller::ReloadTimeCost(1, 0), PseudoCash(105));
  EXPECT_EQ(Seller::ServiceTimeCost(1, 0), PseudoCash(105));
  // (105 + 21) * 1025 / 1000 = 129.15.
  EXPECT_EQ(Seller::ServiceTimeCost(2, 0), PseudoCash(129));
  // (105 + 21 * 2) * 1025^2 / 1000^2 = 154.44.
  EXPECT_EQ(Seller::ServiceTimeCost(3, 0), PseudoCash(154));
  EXPECT_EQ(Seller::CapacityCost(1, 0), PseudoCash(140));
  EXPECT_EQ(Seller::CapacityCost(2, 0), PseudoCash(716));
  // 70 + 3 * 125 / 100 = 73.75 (B / 20 is truncated first).
  EXPECT_EQ(Seller::UnitPriceCost(2, 0), PseudoCash(73));
  // At level 1 the cost is B + B / 20, and the second number is exactly a twentieth of the first.
  EXPECT_EQ(Seller::UnitPriceCost(1, 14),
            PseudoCash(std::string_view("181615132248412758472290039062500")) +
                PseudoCash(std::string_view("9080756612420637923614501953125")));
  // The slot is checked at both ends: 15 is one past the last, -1 one before the first.
  EXPECT_THROW(Seller::UnitPrice(1, 15, false), std::out_of_range);
  EXPECT_THROW(Seller::CapacityCost(1, -1), std::out_of_range);
}

TEST(BalancingSellerTest, UpgradeCostsGrowTheSharedTable) {
  EXPECT_EQ(Seller::UpgradeCosts(0, 0), PseudoCash(10));
  EXPECT_EQ(Seller::UpgradeCosts(0, 29), PseudoCash(666));
  // Each entry is the previous one * 116 / 100, truncated: 666 gives 772.56, so 772. The cut value
  // is carried on, so entries depend on the whole row before them.
  EXPECT_EQ(Seller::UpgradeCosts(0, 30), PseudoCash(772));
  // At least 31, not exactly: the table is shared, and another test may have grown the row
  // further.
  EXPECT_GE(Lookup::SellerUpgradeCosts::table().RowSize(0), 31u);
  EXPECT_EQ(Seller::UpgradeCosts(0, 31), PseudoCash(772 * 116 / 100));
  EXPECT_EQ(Seller::UpgradeCosts(14, 0), PseudoCash(std::string_view("18270000000000000000")));
  EXPECT_EQ(Seller::UpgradeCosts(14, 1), PseudoCash(std::string_view("21193200000000000000")));
  EXPECT_THROW(Seller::UpgradeCosts(0, -1), std::out_of_range);
  EXPECT_THROW(Seller::UpgradeCosts(15, 1), std::out_of_range);
}

// Several threads growing the same rows see the entries a single thread computes.
TEST(BalancingSellerTest, UpgradeCostsAreSafeFromSeveralThreads) {
  // Reference: the slot 6 row grown by hand from its single entry.
  std::vector<PseudoCash> expected = {PseudoCash(std::string_view("17050000000"))};
  for (int i = 1; i <= 500; ++i)
    expected.push_back(expected.back() * 116 / 100);
  std::vector<std::thread> threads;
  threads.reserve(6);
  // One counter for each thread, sized beforehand, so the threads need no lock to count.
  std::vector<int> mismatches(6, 0);
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      // Each thread starts near the top, at 500 - t, so the first requests ask for almost the
      // whole row at once and overlap. Steps of 7 then spread the later reads over it.
      for (int level = 500 - t; level >= 0; level -= 7) {
        if (Seller::UpgradeCosts(6, level) != expected[static_cast<std::size_t>(level)]) ++mismatches[t];
      }
    });
  }
  // The counters may be read only after the joins.
  for (auto& thread : threads)
    thread.join();
  for (int m : mismatches)
    EXPECT_EQ(m, 0);
}

}  // namespace
