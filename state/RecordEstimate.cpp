/*
 * Turns a game record into the inputs of the idle revenue estimate: supplier levels become boat
 * parameters, while the clock and the tutorial state become two conditions. The boat parameters
 * are worked out first, because the estimate takes them as an argument.
 */
#include "state/RecordEstimate.h"

Balancing::Supplier::Parameters BoatParametersOf(const GameData& g, bool advancedSupplierUpgrades) {
  Balancing::Supplier::UpgradeLevels levels =
      Balancing::Supplier::SplitUpgradeLevel(g.supplierUpgradeLevel());
  if (advancedSupplierUpgrades) {
    // One capacity level sets both storage size and total capacity.
    levels.storageSizeLevel = g.supplierCapacityLevel;
    levels.totalCapacityLevel = g.supplierCapacityLevel;
    levels.driveSpeedLevel = g.supplierTravelSpeedLevel;
    levels.loadSpeedLevel = g.supplierLoadSpeedLevel;
    levels.unloadSpeedLevel = g.supplierUnloadSpeedLevel;
  }
  return Balancing::Supplier::ComputeParameters(levels);
}

IdleRevenueEstimate EstimateIdleBalanceOf(const GameData& g, const Balancing::Supplier::Parameters& boat,
                                          float supplierPathLength, engine::FileTime now,
                                          const VariantFlags& flags) {
  // The boost's end is exclusive: at exactly that time it no longer counts.
  return Balancing::General::EstimateIdleRevenue(g.buildingSlots(), boat, supplierPathLength,
                                                 now < g.megaBoostActiveUntil(),
                                                 g.tutorialState() < TutorialState::step04_06, flags);
}
