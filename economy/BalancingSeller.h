#pragma once
// Formula sheet of the workshops' sellers: the combined seller level (its caps, its deterministic split
// into walk, deliver and service sub-levels, its cycle time and prices) and the per-attribute levels
// (their effects and prices). Durations are float seconds in single precision, money is cash.

#include <array>
#include <cstdint>
#include <string>

#include "economy/BuildingLevel.h"
#include "economy/PseudoCash.h"
#include "economy/VariantFlags.h"

namespace Balancing::Seller {

inline constexpr float InfiniteServiceDuration = 86400.0f;
inline constexpr float WalkSpeedMin = 2.0f;
inline constexpr float WalkSpeedMax = 5.0f;
inline constexpr float DeliverDurationMin = 1.0f;
inline constexpr float DeliverDurationMax = 5.0f;
inline constexpr float ServiceDurationMin = 1.0f;
inline constexpr float ServiceDurationMax = 5.0f;
inline constexpr int RevenueFactor = 2;
inline constexpr int UpgradesPerLevelMin = 1;
inline constexpr int UpgradesPerLevelMax = 6;  // exclusive
inline constexpr float sellerPathLength = 3.2f;
// Highest combined seller level.
inline constexpr int UpgradeMaxLevel = 500;

struct UpgradeLevels {
  std::int32_t revenueLevel = 0;
  std::int32_t walkSpeedLevel = 0;
  std::int32_t deliverSpeedLevel = 0;
  std::int32_t serviceSpeedLevel = 0;

  bool operator==(const UpgradeLevels&) const = default;
  std::string ToString() const;
};

// Caps of the three sub-levels of one slot.
struct MaxLevels {
  std::int32_t walkSpeed = 0;
  std::int32_t deliverSpeed = 0;
  std::int32_t serviceSpeed = 0;

  bool operator==(const MaxLevels&) const = default;
};

// Caps drawn from the generator seeded with slot + 42587 (80 ... 119 each).
MaxLevels LevelMax(int slot);
// The sub-levels of combined level L, replayed from the generator seeded with the slot.
UpgradeLevels SplitUpgradeLevel(int upgradeLevel, int slot);
// Seconds of one sale: service, delivery, the walk there and back, and the visitor's celebration;
// InfiniteServiceDuration when the revenue level is 0.
float CompleteCycleDuration(const UpgradeLevels& upgradeLevels, int slot);
// Seconds per visitor of the per-attribute model.
float CompleteCycleDurationPerVisitor(const BuildingLevel& levels, int slot);

float WalkSpeed(int level, int levelMax);
float DeliverDuration(int level, int levelMax);
float ServiceDuration(int level, int levelMax);

float ServiceTime(int serviceLevel, int slot);
float ReloadTime(int reloadLevel, int slot);
int Capacity(int capacityLevel, int slot);

// Money of one sale at unit price level p (variant price factors apply to slots 0 to 2).
PseudoCash UnitPrice(int priceLevel, int slot, bool megaboost);
PseudoCash UnitPrice(int priceLevel, int slot, bool megaboost, const VariantFlags& flags);

// Price of going from per-attribute level p to p + 1.
PseudoCash ServiceTimeCost(int level, int slot);
PseudoCash ReloadTimeCost(int level, int slot);
PseudoCash UnitPriceCost(int level, int slot);
PseudoCash CapacityCost(int level, int slot);

// Price of going from combined level L to L + 1 (grows the shared table as needed).
PseudoCash UpgradeCosts(int slot, int upgradeLevel);

}  // namespace Balancing::Seller
