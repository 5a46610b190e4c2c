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

// The estimate's money per second with the run's variant. Unless blocked by the tutorial it also
// stores the ratio as `Balancing::General::supplierRatio()` for the telemetry; that figure is shared
// by the whole process (the latest estimate wins), so code running several simulations at once reads
// the ratio from EstimateIdleRevenue instead.
PseudoCash IdleRevenuePerSecond(const std::vector<BuildingData>& buildings,
                                const Balancing::Supplier::Parameters& supplierParameters,
                                float supplierPathLength, bool megaBoost, bool blockedByTutorial);

}  // namespace Balancing::General
