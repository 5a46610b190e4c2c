/*
 * Works out what the supplier boat carries, how fast it moves and what its upgrades cost.
 * SplitUpgradeLevel spreads a combined level over drive, load and unload sub-levels,
 * ComputeParameters turns those into a speed and durations, and RevenuePerSecond rates a full tour
 * with them. StorageSize runs the other way, from a table's value per second to a load per trip,
 * and does its own split.
 */
#include "economy/BalancingSupplier.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "economy/GlobalConstants.h"
#include "economy/Lookup.h"
#include "economy/SubtractiveRandom.h"
#include "economy/Utils.h"

namespace Balancing::Supplier {

namespace {

float DriveSpeedOf(int level) {
  return static_cast<float>(level) / static_cast<float>(DriveSpeedLevelMax) *
             (DriveSpeedMax - DriveSpeedMin) +
         DriveSpeedMin;
}
float LoadDurationOf(int level) {
  // Minimum minus maximum is negative, so the duration falls from 3 s at level 0 to 0.5 s at level
  // 50; level 25 gives 1.75 s.
  return static_cast<float>(level) / static_cast<float>(LoadSpeedLevelMax) *
             (LoadDurationMin - LoadDurationMax) +
         LoadDurationMax;
}
float UnloadDurationOf(int level) {
  return static_cast<float>(level) / static_cast<float>(UnloadSpeedLevelMax) *
             (UnloadDurationMin - UnloadDurationMax) +
         UnloadDurationMax;
}

std::string FloatText(float f) {
  return Utils::FloatToString(f);
}

}  // namespace

std::string UpgradeLevels::ToString() const {
  return "Instance of <Balancing.Supplier.UpgradeLevels> (storageSizeLevel: " +
         std::to_string(storageSizeLevel) + " | driveSpeedLevel: " + std::to_string(driveSpeedLevel) +
         " | loadSpeedLevel: " + std::to_string(loadSpeedLevel) +
         " | unloadSpeedLevel: " + std::to_string(unloadSpeedLevel) +
         ") | totalCapacityLevel: " + std::to_string(totalCapacityLevel);
}

std::string Parameters::ToString() const {
  return "Instance of <Balancing.Supplier.Parameters> (storageSize: " + storageSize.ToString() +
         " | driveSpeed: " + FloatText(driveSpeed) + " | loadDuration: " + FloatText(loadDuration) +
         " | unloadDuration: " + FloatText(unloadDuration) +
         " | totalCapacity: " + std::to_string(totalCapacity) + ")";
}

UpgradeLevels SplitUpgradeLevel(int upgradeLevel) {
  constexpr int steps = UpgradesPerLevelMax - UpgradesPerLevelMin;
  // The fixed seed and the draw order drive, load, unload determine the split. Each round adds at
  // least 1 to each sum, so from level 51 on all three are capped at 50.
  SubtractiveRandom random(-1);
  int drive = 0;
  int load = 0;
  int unload = 0;
  for (int i = 1; i < upgradeLevel; ++i) {
    drive += random.Next() % steps + UpgradesPerLevelMin;
    load += random.Next() % steps + UpgradesPerLevelMin;
    unload += random.Next() % steps + UpgradesPerLevelMin;
  }
  UpgradeLevels levels;
  levels.storageSizeLevel = upgradeLevel;
  levels.driveSpeedLevel = std::min(drive, DriveSpeedLevelMax);
  levels.loadSpeedLevel = std::min(load, LoadSpeedLevelMax);
  levels.unloadSpeedLevel = std::min(unload, UnloadSpeedLevelMax);
  // Level 0 still carries one item.
  levels.totalCapacityLevel = std::max(1, upgradeLevel);
  return levels;
}

Parameters ComputeParameters(const UpgradeLevels& levels) {
  Parameters p;
  // Storage depends on its own level alone, so altering the speed sub-levels in the argument
  // changes the times but not the load.
  p.storageSize = StorageSize(levels.storageSizeLevel);
  p.totalCapacity = levels.totalCapacityLevel;
  p.driveSpeed = DriveSpeedOf(levels.driveSpeedLevel);
  p.loadDuration = LoadDurationOf(levels.loadSpeedLevel);
  p.unloadDuration = UnloadDurationOf(levels.unloadSpeedLevel);
  return p;
}

PseudoCash StorageSize(int upgradeLevel) {
  if (upgradeLevel < 0) throw std::out_of_range("negative supplier level " + std::to_string(upgradeLevel));
  const UpgradeLevels s = SplitUpgradeLevel(upgradeLevel);
  const PseudoCash perSecond =
      Lookup::SupplierPerformance::table().At(0, static_cast<std::size_t>(upgradeLevel));
  // One round trip over twice the base path, plus loading and unloading.
  const float trip = 16.14f / DriveSpeedOf(s.driveSpeedLevel) + LoadDurationOf(s.loadSpeedLevel) +
                     UnloadDurationOf(s.unloadSpeedLevel);
  // At level 1 the trip takes 16.14 / 3 + 3 + 10 = 18.38 s, so the load is 18.38 times the table's
  // rate. A shorter trip needs a smaller load for the same rate.
  return PseudoCash::MultiplyFloat(perSecond, trip);
}

PseudoCash RevenuePerSecond(const Parameters& parameters, int buildingsAmount, float pathLength) {
  const float n = static_cast<float>(buildingsAmount);
  // Loading happens at each workshop and unloading once; n stops have n - 1 gaps between them,
  // travelled both ways.
  const float round = n * parameters.loadDuration + parameters.unloadDuration +
                      ((n - 1.0f) * static_cast<float>(GlobalConstants::SpaceBetweenBuildings) + pathLength) *
                          2.0f / parameters.driveSpeed;
  const float milliseconds = std::nearbyint(round * 1000.0f);
  // A speed of 0, as in default Parameters, makes the round infinite or NaN, and both fail this
  // test.
  if (!(milliseconds >= 1.0f && milliseconds < 9.0e18f)) return PseudoCash::Zero;
  return parameters.storageSize * 1000 / static_cast<std::int64_t>(milliseconds);
}

PseudoCash UpgradeCosts(int upgradeLevel) {
  if (upgradeLevel < 0) throw std::out_of_range("negative supplier level " + std::to_string(upgradeLevel));
  return Lookup::SupplierUpgradeCosts::newSellerBehaviourTable().At(0,
                                                                    static_cast<std::size_t>(upgradeLevel));
}

PseudoCash CapacityCost(int level) {
  // Per-attribute level 1 reads entry 0, and level 0 throws in UpgradeCosts. The load, unload and
  // travel prices below use the same entries, so equal levels cost the same.
  return UpgradeCosts(level - 1);
}
PseudoCash LoadSpeedCost(int level) {
  return UpgradeCosts(level - 1);
}
PseudoCash UnloadSpeedCost(int level) {
  return UpgradeCosts(level - 1);
}
PseudoCash TravelSpeedCost(int level) {
  return UpgradeCosts(level - 1);
}

int UpgradeNext(int upgradeLevel) {
  for (int boost : UpgradeBoostLevels) {
    // The strict comparison relies on ascending boost levels: level 10 gives 40, and level 100
    // gives -1.
    if (boost > upgradeLevel) return boost;
  }
  return -1;
}

float UpgradeProgress(int upgradeLevel) {
  int previous = 0;
  for (int boost : UpgradeBoostLevels) {
    if (boost > upgradeLevel) {
      // Level 25 gives (25 - 10) / (40 - 10) = 0.5, and reaching level 10 or 40 restarts the
      // progress at 0.
      return static_cast<float>(upgradeLevel - previous) / static_cast<float>(boost - previous);
    }
    previous = boost;
  }
  return 1.0f;
}

}  // namespace Balancing::Supplier
