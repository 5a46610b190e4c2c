#include "state/IdleRevenue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/GlobalConstants.h"

namespace Balancing::General {

namespace {

// The estimate. `formulas` gives a workshop's time per visitor (CycleDurationPerVisitor(levels, slot))
// and the money per second of a rate (SaleMoney(unitPriceLevel, slot, milliRate), the unit price
// times the rate in thousandths, truncated), computed or remembered.
template <typename Formulas>
IdleRevenueEstimate Estimate(const std::vector<BuildingData>& buildings,
                             const Balancing::Supplier::Parameters& p, float supplierPathLength,
                             bool blockedByTutorial, Formulas& formulas) {
  IdleRevenueEstimate result;
  if (blockedByTutorial) return result;

  const int n = static_cast<int>(buildings.size());  // workshops plus the empty record after them
  // One round trip of the boat: a stop at every workshop, unloading at the pier, there and back.
  const float cycle =
      p.loadDuration * static_cast<float>(n - 1) + p.unloadDuration +
      (static_cast<float>((n - 2) * GlobalConstants::SpaceBetweenBuildings) + supplierPathLength) * 2.0f /
          p.driveSpeed;
  const float supplierRate = static_cast<float>(p.totalCapacity) / cycle;
  float remainingSupplierRate = supplierRate;
  float limit = newVisitorTime();
  float serveRateSum = 0.0f;

  for (int i = 0; i + 1 < n; ++i) {
    const BuildingData& b = buildings[static_cast<std::size_t>(i)];
    const float v = formulas.CycleDurationPerVisitor(b.upgradeLevels, b.slot);
    const float rate = std::min(
        {1.0f / v, static_cast<float>(b.upgradeLevels.shelfCapacity) / cycle, remainingSupplierRate, limit});
    limit = rate;  // visitors walk the workshops in order: no later one serves more of them
    // Rounded to thousandths, halves to even (the default rounding mode).
    const std::int64_t milliRate = std::llrint(rate * 1000.0f);
    result.moneyPerSecond =
        result.moneyPerSecond + formulas.SaleMoney(b.upgradeLevels.unitPrice, b.slot, milliRate);
    remainingSupplierRate -= rate;
    serveRateSum += 1.0f / v;
  }
  result.supplierRatio = supplierRate / serveRateSum;
  return result;
}

// The formulas themselves, for the plain estimate.
struct DirectFormulas {
  bool megaBoost;
  const VariantFlags& flags;
  float CycleDurationPerVisitor(const BuildingLevel& levels, int slot) const {
    return Balancing::Seller::CompleteCycleDurationPerVisitor(levels, slot);
  }
  PseudoCash SaleMoney(int unitPriceLevel, int slot, std::int64_t milliRate) const {
    return Balancing::Seller::UnitPrice(unitPriceLevel, slot, megaBoost, flags) * milliRate / 1000;
  }
};

}  // namespace

IdleRevenueEstimate EstimateIdleRevenue(const std::vector<BuildingData>& buildings,
                                        const Balancing::Supplier::Parameters& p, float supplierPathLength,
                                        bool megaBoost, bool blockedByTutorial, const VariantFlags& flags) {
  DirectFormulas formulas{megaBoost, flags};
  return Estimate(buildings, p, supplierPathLength, blockedByTutorial, formulas);
}

IdleRevenueEstimate EstimateIdleRevenue(const std::vector<BuildingData>& buildings,
                                        const Balancing::Supplier::Parameters& p, float supplierPathLength,
                                        bool blockedByTutorial, IdleEstimateCache& cache) {
  return Estimate(buildings, p, supplierPathLength, blockedByTutorial, cache);
}

PseudoCash IdleRevenuePerSecond(const std::vector<BuildingData>& buildings,
                                const Balancing::Supplier::Parameters& supplierParameters,
                                float supplierPathLength, bool megaBoost, bool blockedByTutorial) {
  IdleRevenueEstimate e = EstimateIdleRevenue(buildings, supplierParameters, supplierPathLength, megaBoost,
                                              blockedByTutorial, Variant::Current());
  if (!blockedByTutorial) SetSupplierRatio(e.supplierRatio);
  return std::move(e.moneyPerSecond);
}

}  // namespace Balancing::General
