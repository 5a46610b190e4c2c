#pragma once
// Formula sheet of the workshops themselves: build costs, sale revenue of the combined level,
// revenue per second of the per-attribute model, shelf prices, and the boost and look levels.

#include <array>

#include "economy/BuildingLevel.h"
#include "economy/PseudoCash.h"
#include "economy/VariantFlags.h"

namespace Balancing::Building {

// Combined levels at which the revenue per second doubles.
inline constexpr std::array<int, 3> UpgradeBoostLevels = {10, 25, 50};
// Combined levels from which the workshop's look changes.
inline constexpr std::array<int, 3> UpgradeVisualLevels = {20, 75, 250};

// B(slot): the price of building the slot's workshop.
PseudoCash BuildCosts(int slot);
// Product of the first min(slot, 15) + 1 cost-base factors (the market manager price base).
PseudoCash CostBase(int slot);
// First-level sale revenue of the slot.
PseudoCash RevenueBase(int slot);
// Money of one sale at combined level L: a cycle's worth of the level's revenue per second.
// Zero for a level below 1 (an empty slot sells nothing).
PseudoCash ServiceSalesRevenue(int slot, int revenueUpgradeLevel, bool megaBoost);
// Unit price per second of the per-attribute model; zero when no visitor can be served.
PseudoCash RevenuePerSecond(const BuildingLevel& levels, int slot);
PseudoCash RevenuePerSecond(const BuildingLevel& levels, int slot, const VariantFlags& flags);
PseudoCash ShelfCapacityCost(int capacityLevel, int slot);

}  // namespace Balancing::Building
