/*
 * Pins the supplier balancing to fixed numbers. A single upgrade level is split into a storage
 * level, three speed levels and a capacity level; the split is turned into speeds, durations and a
 * value per trip, and these parameters give a revenue per second over a route. Performance values
 * and upgrade prices come from Lookup tables that grow past their stored entries when a higher
 * level is asked for. Amounts are integers, so the expected values are cut at each division.
 */
#include "economy/BalancingSupplier.h"

#include <gtest/gtest.h>

#include "economy/Lookup.h"

namespace {

using namespace Balancing;

TEST(BalancingSupplierTest, SplitUpgradeLevel) {
  EXPECT_EQ(Supplier::SplitUpgradeLevel(1), (Supplier::UpgradeLevels{1, 0, 0, 0, 1}));
  EXPECT_EQ(Supplier::SplitUpgradeLevel(0), (Supplier::UpgradeLevels{0, 0, 0, 0, 1}));
  // Each level adds 1 ... 5 to each speed level until the cap of 50.
  const Supplier::UpgradeLevels two = Supplier::SplitUpgradeLevel(2);
  // The exact split of level 2 is left open: one step adds 1 to 5 to each speed level, so only the
  // bounds are checked. Asking twice for level 37 must still give the same split.
  for (int v : {two.driveSpeedLevel, two.loadSpeedLevel, two.unloadSpeedLevel}) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 5);
  }
  const Supplier::UpgradeLevels high = Supplier::SplitUpgradeLevel(200);
  EXPECT_EQ(high, (Supplier::UpgradeLevels{200, 50, 50, 50, 200}));
  EXPECT_EQ(Supplier::SplitUpgradeLevel(37), Supplier::SplitUpgradeLevel(37));
  EXPECT_EQ(Supplier::SplitUpgradeLevel(1).ToString(),
            "Instance of <Balancing.Supplier.UpgradeLevels> (storageSizeLevel: 1 | driveSpeedLevel: 0 | "
            "loadSpeedLevel: 0 | unloadSpeedLevel: 0) | totalCapacityLevel: 1");
}

TEST(BalancingSupplierTest, ParametersSpanTheirRanges) {
  // The levels are listed as storage, drive, load, unload, capacity. Speed levels 0 and 50 are the
  // two ends of each range: driving gets faster, 3 to 9, while loading falls from 3 s to 0.5 s and
  // unloading from 10 s to 3 s.
  const Supplier::Parameters slow = Supplier::ComputeParameters({1, 0, 0, 0, 1});
  EXPECT_FLOAT_EQ(slow.driveSpeed, 3.0f);
  EXPECT_FLOAT_EQ(slow.loadDuration, 3.0f);
  EXPECT_FLOAT_EQ(slow.unloadDuration, 10.0f);
  EXPECT_EQ(slow.totalCapacity, 1);
  EXPECT_EQ(slow.storageSize, PseudoCash(551));
  const Supplier::Parameters fast = Supplier::ComputeParameters({5, 50, 50, 50, 7});
  EXPECT_FLOAT_EQ(fast.driveSpeed, 9.0f);
  EXPECT_FLOAT_EQ(fast.loadDuration, 0.5f);
  EXPECT_FLOAT_EQ(fast.unloadDuration, 3.0f);
  EXPECT_EQ(fast.totalCapacity, 7);
  // The value per trip always follows the split of its own level.
  EXPECT_EQ(fast.storageSize, Supplier::StorageSize(5));
  EXPECT_EQ(
      slow.ToString(),
      "Instance of <Balancing.Supplier.Parameters> (storageSize: 551 | driveSpeed: 3 | loadDuration: 3 | "
      "unloadDuration: 10 | totalCapacity: 1)");
}

TEST(BalancingSupplierTest, StorageSizeUsesAndGrowsThePerformanceTable) {
  // 30 per second over a trip of 16.14 / 3 + 3 + 10 = 18.38 s.
  EXPECT_EQ(Supplier::StorageSize(1), PseudoCash(551));
  EXPECT_EQ(Supplier::StorageSize(0), PseudoCash(551)) << "level 0 splits like level 1";
  // Held in 64 bits because last * 112 exceeds an int. Each step beyond the stored values adds 12
  // percent and cuts: 752115006 gives 842368806 and then 943453062, so the order of multiplying
  // and dividing matters.
  const std::int64_t last = 752115006;
  EXPECT_EQ(Lookup::SupplierPerformance::table().At(0, 105), PseudoCash(last));
  EXPECT_EQ(Lookup::SupplierPerformance::table().At(0, 107), PseudoCash(last * 112 / 100 * 112 / 100));
  // From level 200 on all speed levels are capped: trip = 16.14 / 9 + 0.5 + 3.
  const float trip = 16.14f / 9.0f + 0.5f + 3.0f;
  EXPECT_EQ(Supplier::StorageSize(200),
            PseudoCash::MultiplyFloat(Lookup::SupplierPerformance::table().At(0, 200), trip));
  EXPECT_THROW(Supplier::StorageSize(-1), std::out_of_range);
}

TEST(BalancingSupplierTest, RevenuePerSecondOverTheRoute) {
  const Supplier::Parameters p = Supplier::ComputeParameters(Supplier::SplitUpgradeLevel(1));
  // One workshop at 8.07: 3 + 10 + 8.07 * 2 / 3 = 18.38 s -> 551 * 1000 / 18380.
  EXPECT_EQ(Supplier::RevenuePerSecond(p, 1, 8.07f), PseudoCash(551 * 1000 / 18380));
  // Three workshops: 9 + 10 + (10 + 8.07) * 2 / 3 = 31.046667 s -> 31047 ms.
  EXPECT_EQ(Supplier::RevenuePerSecond(p, 3, 8.07f), PseudoCash(551 * 1000 / 31047));
  // A drive speed of zero would make the trip endless, so the revenue has to be zero instead of a
  // division by zero.
  Supplier::Parameters stalled = p;
  stalled.driveSpeed = 0.0f;
  EXPECT_EQ(Supplier::RevenuePerSecond(stalled, 1, 8.07f), PseudoCash::Zero);
}

TEST(BalancingSupplierTest, PricesShareOneGrowingTable) {
  EXPECT_EQ(Supplier::UpgradeCosts(0), PseudoCash(0));
  EXPECT_EQ(Supplier::UpgradeCosts(1), PseudoCash(220));
  EXPECT_EQ(Supplier::UpgradeCosts(6), PseudoCash(17152));
  EXPECT_EQ(Supplier::UpgradeCosts(7), PseudoCash(36876));
  // Entries 0 to 7 make 8. The table is shared and grows, so it may already be longer. Entry 8 is
  // 36876 * 215 / 100 = 79283.
  EXPECT_GE(Lookup::SupplierUpgradeCosts::newSellerBehaviourTable().RowSize(0), 8u);
  EXPECT_EQ(Supplier::UpgradeCosts(8), PseudoCash(36876 * 215 / 100));
  // Buying attribute level k + 1 costs entry k.
  EXPECT_EQ(Supplier::CapacityCost(2), PseudoCash(220));
  EXPECT_EQ(Supplier::LoadSpeedCost(3), PseudoCash(882));
  EXPECT_EQ(Supplier::UnloadSpeedCost(8), PseudoCash(36876));
  EXPECT_EQ(Supplier::TravelSpeedCost(1), PseudoCash(0));
  EXPECT_THROW(Supplier::CapacityCost(0), std::out_of_range);
}

TEST(BalancingSupplierTest, BoostProgress) {
  // Progress counts from the previous threshold, not from zero: level 39 lies between 10 and 40,
  // so it is (39 - 10) / (40 - 10) = 29 / 30. From level 100 on there is no next threshold and
  // UpgradeNext gives -1.
  const struct {
    int level, next;
    float progress;
  } cases[] = {{0, 10, 0.0f},  {5, 10, 0.5f},           {9, 10, 0.9f},   {10, 40, 0.0f},
               {25, 40, 0.5f}, {39, 40, 29.0f / 30.0f}, {40, 100, 0.0f}, {99, 100, 59.0f / 60.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(Supplier::UpgradeNext(c.level), c.next) << c.level;
    EXPECT_FLOAT_EQ(Supplier::UpgradeProgress(c.level), c.progress) << c.level;
  }
  EXPECT_EQ(Supplier::UpgradeNext(100), -1);
  EXPECT_EQ(Supplier::UpgradeNext(500), -1);
}

}  // namespace
