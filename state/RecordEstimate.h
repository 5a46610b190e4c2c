#pragma once
// The idle estimate of a game record, as the root computes it; shared with the save inspector.

#include "economy/BalancingSupplier.h"
#include "economy/VariantFlags.h"
#include "platform/core/Time.h"
#include "state/GameData.h"
#include "state/IdleRevenue.h"

// The boat's parameters from the record's levels: the split of the combined level, or the four
// per-attribute levels in the variant with advanced supplier upgrades.
Balancing::Supplier::Parameters BoatParametersOf(const GameData& gameData, bool advancedSupplierUpgrades);

// The estimate at `now`: boosted while a mega boost runs, nothing before the tutorial's gift step.
IdleRevenueEstimate EstimateIdleBalanceOf(const GameData& gameData,
                                          const Balancing::Supplier::Parameters& boat,
                                          float supplierPathLength, engine::FileTime now,
                                          const VariantFlags& flags);
