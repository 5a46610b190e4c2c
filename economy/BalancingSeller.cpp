/*
 * Computes how fast a workshop's seller works, what a sale brings in and what upgrades cost. Two
 * models stand side by side. The combined level is split into walk, service and deliver sub-levels
 * by a seeded generator, and these feed CompleteCycleDuration. The per-attribute model reads each
 * level directly, and its prices grow from the slot's base value through Grown. The split and its
 * caps are recomputed from their seeds instead of being stored, so the seeds and the order of
 * draws must stay as they are.
 */
#include "economy/BalancingSeller.h"

#include <algorithm>
#include <stdexcept>

#include "economy/GlobalConstants.h"
#include "economy/Lookup.h"
#include "economy/SubtractiveRandom.h"

namespace Balancing::Seller {

namespace {

constexpr int ServiceTimeCostGrowFactor = 1025;  // divisor 1000
constexpr int UnitPriceGrowFactor = 111;         // divisor 100
constexpr int UnitPriceCostGrowFactor = 125;     // divisor 100
constexpr int CapacityCostGrowFactor = 512;      // divisor 100

PseudoCash SlotBase(int slot) {
  // The check must come before the cast below, which would turn a negative slot into a huge index.
  if (slot < 0 || slot >= Lookup::SlotCount)
    throw std::out_of_range("no workshop slot " + std::to_string(slot));
  return Lookup::SellerUpgradeCosts::newSellerTable()[static_cast<std::size_t>(slot)];
}

// x * grow^(level - 1) / divisor^(level - 1), exact, one truncating division at the end. Levels
// below 1 take no growth.
PseudoCash Grown(const PseudoCash& x, int grow, int divisor, int level) {
  const int n = std::max(level - 1, 0);
  if (n == 0) return x;
  // Dividing once at the end keeps small amounts growing: 5 at 111/100 and level 3 gives 5 x 12321
  // / 10000 = 6, while truncating after each step would stay at 5.
  return x * PseudoCash::Pow(PseudoCash(grow), n) / PseudoCash::Pow(PseudoCash(divisor), n);
}

// Seconds of the per-attribute service or reload step.
float AttributeTime(int level) {
  // Falls ever more slowly towards 0.2 s: level 1 takes 72/15 + 0.2 = 5 s, level 10 takes 72/24 +
  // 0.2 = 3.2 s.
  return 72.0f / static_cast<float>(level + 14) + 0.2f;
}

}  // namespace

std::string UpgradeLevels::ToString() const {
  return "Instance of <Balancing.Seller.UpgradeLevels> (revenueLevel: " + std::to_string(revenueLevel) +
         " | walkSpeedLevel: " + std::to_string(walkSpeedLevel) +
         " | deliverSpeedLevel: " + std::to_string(deliverSpeedLevel) +
         " | serviceSpeedLevel: " + std::to_string(serviceSpeedLevel) + ")";
}

MaxLevels LevelMax(int slot) {
  SubtractiveRandom random(slot + 42587);
  MaxLevels max;
  // The draws come from one sequence, so swapping these lines would exchange the caps of a slot.
  // The order here is walk, deliver, service, unlike in SplitUpgradeLevel.
  max.walkSpeed = random.Next() % 40 + 80;
  max.deliverSpeed = random.Next() % 40 + 80;
  max.serviceSpeed = random.Next() % 40 + 80;
  return max;
}

UpgradeLevels SplitUpgradeLevel(int upgradeLevel, int slot) {
  UpgradeLevels levels;
  levels.revenueLevel = upgradeLevel;
  // Level 1 is the starting point and has no draws yet, so its sub-levels stay 0.
  if (upgradeLevel <= 1) return levels;
  // Every level adds 1 ... 5 to each sub-level, drawn in the order walk, service, deliver.
  constexpr int steps = UpgradesPerLevelMax - UpgradesPerLevelMin;
  SubtractiveRandom random(slot);
  int walk = 0;
  int service = 0;
  int deliver = 0;
  // A higher level replays the same draws and adds more, so an upgrade never lowers a sub-level.
  for (int i = 1; i < upgradeLevel; ++i) {
    walk += random.Next() % steps + UpgradesPerLevelMin;
    service += random.Next() % steps + UpgradesPerLevelMin;
    deliver += random.Next() % steps + UpgradesPerLevelMin;
  }
  // The sums are capped only after the loop, so the caps don't affect the draws. Each level adds
  // at least 1 and no cap exceeds 119, so from level 120 on all three sit at their caps.
  const MaxLevels max = LevelMax(slot);
  levels.walkSpeedLevel = std::min(walk, max.walkSpeed);
  levels.serviceSpeedLevel = std::min(service, max.serviceSpeed);
  levels.deliverSpeedLevel = std::min(deliver, max.deliverSpeed);
  return levels;
}

float WalkSpeed(int level, int levelMax) {
  // Linear from 2 at level 0 to 5 at the cap: level 40 of 80 gives 3.5. The cap must not be 0;
  // LevelMax gives at least 80.
  return static_cast<float>(level) / static_cast<float>(levelMax) * (WalkSpeedMax - WalkSpeedMin) +
         WalkSpeedMin;
}

float DeliverDuration(int level, int levelMax) {
  // Runs the other way from WalkSpeed, since a higher level shortens the time: 5 s at level 0, 3 s
  // at half the cap, 1 s at the cap.
  return DeliverDurationMax -
         static_cast<float>(level) / static_cast<float>(levelMax) * (DeliverDurationMax - DeliverDurationMin);
}

float ServiceDuration(int level, int levelMax) {
  return ServiceDurationMax -
         static_cast<float>(level) / static_cast<float>(levelMax) * (ServiceDurationMax - ServiceDurationMin);
}

float CompleteCycleDuration(const UpgradeLevels& upgradeLevels, int slot) {
  if (upgradeLevels.revenueLevel == 0) return InfiniteServiceDuration;
  const MaxLevels max = LevelMax(slot);
  // With all sub-levels at 0 this is 5 + 5 + 6.4/2 + 0.35 = 13.55 s; at the caps it is 1 + 1 +
  // 6.4/5 + 0.35 = 3.63 s.
  return ServiceDuration(upgradeLevels.serviceSpeedLevel, max.serviceSpeed) +
         DeliverDuration(upgradeLevels.deliverSpeedLevel, max.deliverSpeed) +
         2.0f * sellerPathLength / WalkSpeed(upgradeLevels.walkSpeedLevel, max.walkSpeed) +
         GlobalConstants::VisitorAverageCelebrationTime;
}

float CompleteCycleDurationPerVisitor(const BuildingLevel& levels, int slot) {
  // The walk to the shelf and back (1.8285714 s) is shared by the items of one trip.
  const int c = std::min(levels.sellerCapacity, levels.shelfCapacity);
  const float perItem = ServiceTime(levels.service, slot) + ReloadTime(levels.reload, slot);
  // With 10 s per item, one item takes about 11.83 s and two take about 10.91 s each. A capacity
  // of 0 makes the result infinite.
  return (perItem * static_cast<float>(c) + 1.8285714f) * 1000.0f / static_cast<float>(c * 1000);
}

float ServiceTime(int serviceLevel, int /*slot*/) {
  return AttributeTime(serviceLevel);
}

float ReloadTime(int reloadLevel, int /*slot*/) {
  return AttributeTime(reloadLevel);
}

int Capacity(int capacityLevel, int /*slot*/) {
  return capacityLevel;
}

PseudoCash UnitPrice(int priceLevel, int slot, bool megaboost) {
  return UnitPrice(priceLevel, slot, megaboost, Variant::Current());
}

PseudoCash UnitPrice(int priceLevel, int slot, bool megaboost, const VariantFlags& flags) {
  int factor = 1;
  if (slot < 3) {
    // The double price wins when both flags are set.
    if (flags.hasDoublePrice) {
      factor = 2;
    } else if (flags.hasTriplePrice) {
      factor = 3;
    }
  }
  // The boost stacks on the variant factor, so a tripled price becomes six times the base.
  if (megaboost) factor *= 2;
  return Grown(SlotBase(slot) * factor, UnitPriceGrowFactor, 100, priceLevel);
}

PseudoCash ServiceTimeCost(int level, int slot) {
  const PseudoCash b = SlotBase(slot);
  // The linear part rises by three tenths of the base per level, and the growth is applied on top.
  // For a base of 100, level 3 costs (150 + 60) x 1.025^2, truncated to 220.
  const PseudoCash linear = b * 3 / 2 + (b * 3 / 10) * std::max(level - 1, 0);
  return Grown(linear, ServiceTimeCostGrowFactor, 1000, level);
}

PseudoCash ReloadTimeCost(int level, int slot) {
  return ServiceTimeCost(level, slot);
}

PseudoCash UnitPriceCost(int level, int slot) {
  const PseudoCash b = SlotBase(slot);
  // Only the twentieth grows, the base itself is added unchanged: a base of 100 costs 105 at level
  // 1 and 100 + 7 = 107 at level 3.
  return b + Grown(b / 20, UnitPriceCostGrowFactor, 100, level);
}

PseudoCash CapacityCost(int level, int slot) {
  // The steepest of these prices: a base of 100 costs 200, 1024 and 5242 at levels 1 to 3.
  return Grown(SlotBase(slot) * 2, CapacityCostGrowFactor, 100, level);
}

PseudoCash UpgradeCosts(int slot, int upgradeLevel) {
  if (slot < 0 || slot >= Lookup::SlotCount)
    throw std::out_of_range("no workshop slot " + std::to_string(slot));
  // Only the lower bound is checked here; UpgradeMaxLevel is not enforced.
  if (upgradeLevel < 0) throw std::out_of_range("negative seller level " + std::to_string(upgradeLevel));
  return Lookup::SellerUpgradeCosts::table().At(static_cast<std::size_t>(slot),
                                                static_cast<std::size_t>(upgradeLevel));
}

}  // namespace Balancing::Seller
