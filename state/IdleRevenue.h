#pragma once
// The idle revenue estimate: a steady-state model of visitors flowing through the workshops in slot
// order, limited by what the supplier boat delivers. Money per second of the running market; idle
// cash pays a tenth of it for the time away.

#include <vector>

#include "economy/BalancingSupplier.h"
#include "economy/PseudoCash.h"
#include "economy/VariantFlags.h"
#include "state/BuildingData.h"
#include "state/IdleEstimateCache.h"

struct IdleRevenueEstimate {
  PseudoCash moneyPerSecond;
  // Supplier item rate against what the workshops could serve (reported by telemetry); not a finite
  // number when no workshop is built.
  float supplierRatio = -1.0f;
};

namespace Balancing::General {

// The estimate together with the supplier ratio, with no side effect: unit prices follow `flags`.
// Safe to call from several threads at once (simulations).
IdleRevenueEstimate EstimateIdleRevenue(const std::vector<BuildingData>& buildings,
                                        const Balancing::Supplier::Parameters& supplierParameters,
                                        float supplierPathLength, bool megaBoost, bool blockedByTutorial,
                                        const VariantFlags& flags);

// The same estimate with what repeated estimates share kept in `cache` (whose variant and mega-boost
// state it follows): identical results, far fewer big-number operations.
IdleRevenueEstimate EstimateIdleRevenue(const std::vector<BuildingData>& buildings,
                                        const Balancing::Supplier::Parameters& supplierParameters,
                                        float supplierPathLength, bool blockedByTutorial,
                                        IdleEstimateCache& cache);

// One estimate with its steps kept, so that the same slot list with one workshop's levels changed
// (a candidate purchase) is estimated from that workshop on: the workshops before it see the same
// boat and visitors, and when its rate stays the same so do all after it. Results are identical to
// EstimateIdleRevenue's with the same cache.
class IdleRevenueSteps {
 public:
  // The estimate of `buildings`, kept as the base.
  IdleRevenueEstimate Reset(const std::vector<BuildingData>& buildings,
                            const Balancing::Supplier::Parameters& supplierParameters,
                            float supplierPathLength, IdleEstimateCache& cache);
  // The estimate of the base list with workshop `index` (a workshop of it) at `levels`.
  IdleRevenueEstimate WithLevels(std::size_t index, const BuildingLevel& levels,
                                 IdleEstimateCache& cache) const;

 private:
  struct Step {
    int slot;
    BuildingLevel levels;
    float perSecond;        // 1 / v: visitors it could serve per second
    float own;              // the least of that and what its shelf gets per round
    float rate;             // visitors served per second
    float limitBefore;      // the rate the workshops before it let through
    float remainingBefore;  // the boat's rate left for it and those after it
    float serveBefore;      // the sum of 1 / v before it
    PseudoCash moneyBefore;
    PseudoCash sale;
  };
  std::vector<Step> _steps;
  float _cycle = 0.0f;
  float _supplierRate = 0.0f;
  PseudoCash _money;
};

// The estimate's money per second with the run's variant. Unless blocked by the tutorial it also
// stores the ratio as `Balancing::General::supplierRatio()` for the telemetry; that figure is shared
// by the whole process (the latest estimate wins), so code running several simulations at once reads
// the ratio from EstimateIdleRevenue instead.
PseudoCash IdleRevenuePerSecond(const std::vector<BuildingData>& buildings,
                                const Balancing::Supplier::Parameters& supplierParameters,
                                float supplierPathLength, bool megaBoost, bool blockedByTutorial);

}  // namespace Balancing::General
