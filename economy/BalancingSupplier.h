#pragma once
// Formula sheet of the supplier boat: value carried per trip, speeds and stop durations of the
// combined level's split, upgrade prices and the boost-level progress. Single precision for times.

#include <array>
#include <cstdint>
#include <string>

#include "economy/GlobalConstants.h"
#include "economy/PseudoCash.h"

namespace Balancing::Supplier {

inline constexpr float DriveSpeedMin = 3.0f;  // units per second
inline constexpr float DriveSpeedMax = 9.0f;
inline constexpr float LoadDurationMin = 0.5f;  // seconds
inline constexpr float LoadDurationMax = 3.0f;
inline constexpr float UnloadDurationMin = 3.0f;
inline constexpr float UnloadDurationMax = 10.0f;
inline constexpr int DriveSpeedLevelMax = 50;
inline constexpr int LoadSpeedLevelMax = 50;
inline constexpr int UnloadSpeedLevelMax = 50;
inline constexpr int UpgradesPerLevelMin = 1;
inline constexpr int UpgradesPerLevelMax = 6;  // exclusive
// One way between the pier and the first workshop, as the balancing estimates it.
inline constexpr float BasePathLength = GlobalConstants::SupplierBasePathLength;
inline constexpr std::array<int, 3> UpgradeBoostLevels = {10, 40, 100};

struct UpgradeLevels {
  std::int32_t storageSizeLevel = 0;
  std::int32_t driveSpeedLevel = 0;
  std::int32_t loadSpeedLevel = 0;
  std::int32_t unloadSpeedLevel = 0;
  std::int32_t totalCapacityLevel = 0;

  bool operator==(const UpgradeLevels&) const = default;
  std::string ToString() const;
};

struct Parameters {
  PseudoCash storageSize;          // value carried per trip
  float driveSpeed = 0.0f;         // units per second
  float loadDuration = 0.0f;       // seconds at each workshop stop
  float unloadDuration = 0.0f;     // seconds at the pier
  std::int32_t totalCapacity = 0;  // items per trip

  std::string ToString() const;
};

// The sub-levels of combined level L, replayed from the generator seeded with -1; the same for
// every run.
UpgradeLevels SplitUpgradeLevel(int upgradeLevel);
Parameters ComputeParameters(const UpgradeLevels& levels);
// Value carried per trip at storage level L (always from the split of L).
PseudoCash StorageSize(int upgradeLevel);
// Value delivered per second to `buildingsAmount` workshops; zero when no trip can be made.
PseudoCash RevenuePerSecond(const Parameters& parameters, int buildingsAmount, float pathLength);

// Price of the combined upgrade from level L to L + 1.
PseudoCash UpgradeCosts(int upgradeLevel);
// Prices of per-attribute level `level` (entry level - 1 of the combined price table).
PseudoCash CapacityCost(int level);
PseudoCash LoadSpeedCost(int level);
PseudoCash UnloadSpeedCost(int level);
PseudoCash TravelSpeedCost(int level);

// The first boost level above L, or -1 from the last one on.
int UpgradeNext(int upgradeLevel);
// Progress from the previous boost level (0 before the first) to the next, 0 ... 1; 1 from the last
// boost level on, where there is no next one.
float UpgradeProgress(int upgradeLevel);

}  // namespace Balancing::Supplier
