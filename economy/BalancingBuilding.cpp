/*
 * Prices and earnings of a workshop slot, computed by free functions that keep no state of their
 * own. A slot outside the table throws, except in CostBase, which clamps it. There are two revenue
 * models: ServiceSalesRevenue turns a combined level into the money of one cycle, while
 * RevenuePerSecond divides the per-attribute unit price by the time per visitor.
 */
#include "economy/BalancingBuilding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "economy/BalancingSeller.h"
#include "economy/Lookup.h"

namespace Balancing::Building {

namespace {

constexpr int ShelfCapacityCostGrowFactor = 512;  // divisor 100
constexpr std::array<int, 16> CostBaseFactors = {27, 18, 16, 395, 27, 26, 27, 250,
                                                 22, 30, 25, 220, 21, 21, 25, 450};

void CheckSlot(int slot) {
  if (slot < 0 || slot >= Lookup::SlotCount)
    throw std::out_of_range("no workshop slot " + std::to_string(slot));
}

// cash * 1000 / round(seconds * 1000), rounding halves to even; zero for a duration that is not a
// positive finite number of milliseconds (a workshop that cannot serve earns nothing).
PseudoCash PerSecond(const PseudoCash& cash, float seconds) {
  const float milliseconds = std::nearbyint(seconds * 1000.0f);
  // The negated range also rejects NaN, and its upper bound keeps the cast within 64 bits. A
  // duration of 0.0004 s rounds to 0 ms and yields zero.
  if (!(milliseconds >= 1.0f && milliseconds < 9.0e18f)) return PseudoCash::Zero;
  return cash * 1000 / static_cast<std::int64_t>(milliseconds);
}

}  // namespace

PseudoCash BuildCosts(int slot) {
  CheckSlot(slot);
  return Lookup::SellerUpgradeCosts::newSellerTable()[static_cast<std::size_t>(slot)];
}

PseudoCash CostBase(int slot) {
  // Slot -3 gives 27 like slot 0, and slot 2 gives 27 * 18 * 16 = 7776.
  const int count = std::min(std::max(slot, 0), 15) + 1;
  PseudoCash product = PseudoCash::One;
  for (int i = 0; i < count; ++i)
    product = product * CostBaseFactors[static_cast<std::size_t>(i)];
  return product;
}

PseudoCash RevenueBase(int slot) {
  return ServiceSalesRevenue(slot, 1, false);
}

PseudoCash ServiceSalesRevenue(int slot, int revenueUpgradeLevel, bool megaBoost) {
  CheckSlot(slot);
  if (revenueUpgradeLevel < 1) return PseudoCash::Zero;
  const Seller::UpgradeLevels levels = Seller::SplitUpgradeLevel(revenueUpgradeLevel, slot);
  const float cycle = Seller::CompleteCycleDuration(levels, slot);
  const PseudoCash perSecond = Lookup::BuildingServiceRevenue::table().At(
      static_cast<std::size_t>(slot), static_cast<std::size_t>(revenueUpgradeLevel - 1));
  // The row holds money per second; one sale earns a cycle's worth of it.
  return PseudoCash::MultiplyFloat(perSecond * (megaBoost ? 2 : 1), cycle);
}

PseudoCash RevenuePerSecond(const BuildingLevel& levels, int slot) {
  return RevenuePerSecond(levels, slot, Variant::Current());
}

PseudoCash RevenuePerSecond(const BuildingLevel& levels, int slot, const VariantFlags& flags) {
  // A capacity of zero makes the duration infinite, which PerSecond turns into zero money.
  const float duration = Seller::CompleteCycleDurationPerVisitor(levels, slot);
  return PerSecond(Seller::UnitPrice(levels.unitPrice, slot, false, flags), duration);
}

PseudoCash ShelfCapacityCost(int capacityLevel, int slot) {
  PseudoCash base = BuildCosts(slot) * 2;
  // Same curve as Seller::CapacityCost: a base of 100 costs 200 at level 1, 1024 at level 2 and
  // 5242 at level 3.
  const int n = std::max(capacityLevel - 1, 0);
  if (n == 0) return base;
  return base * PseudoCash::Pow(PseudoCash(ShelfCapacityCostGrowFactor), n) /
         PseudoCash::Pow(PseudoCash(100), n);
}

}  // namespace Balancing::Building
