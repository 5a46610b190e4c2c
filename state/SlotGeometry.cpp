/*
 * Computes workshop positions from the slot number and the session blockers above it, and from
 * these the supplier's path length.
 */
#include "state/SlotGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/BalancingGeneral.h"
#include "economy/GlobalConstants.h"

engine::Vector3 SlotGeometry::BuildingPosition(int slot) const {
  int blockers = 0;
  if (slot >= 0) {
    // A blocker keyed k stands after slot k, so slot 3 counts the keys -1 to 2.
    for (const auto& entry : Balancing::General::SessionBlocks())
      if (entry.first >= -1 && entry.first <= slot - 1) ++blockers;
  }
  constexpr auto spaceBetweenBuildings = static_cast<float>(GlobalConstants::SpaceBetweenBuildings);
  constexpr auto spaceForSessionBlocker = static_cast<float>(GlobalConstants::SpaceForSessionBlocker);
  const float s = static_cast<float>(slot);
  return buildingAnchor + buildingTemplate + engine::Vector3{0.0f, -spaceBetweenBuildings * s, 0.0f} +
         engine::Vector3{0.0f, -spaceForSessionBlocker * static_cast<float>(blockers), 0.0f} +
         engine::Vector3{0.0f, 0.0f, -0.01f * s};
}

float SlotGeometry::ComputeSupplierPathLength(const std::vector<BuildingData>& buildings) const {
  float maxY = -std::numeric_limits<float>::infinity();
  bool any = false;
  for (const BuildingData& b : buildings) {
    if (b.type == BuildingType::none) continue;
    any = true;
    // Height falls as the slot number rises, so the largest y belongs to the lowest built slot,
    // whatever the list order.
    maxY = std::max(maxY, BuildingPosition(b.slot).y);
  }
  if (!any) return std::numeric_limits<float>::infinity();
  // With Market() and no blocker keyed -1, a workshop in slot 0 gives exactly
  // SupplierBasePathLength.
  return std::fabs(maxY + supplierStopY - storagePathFirstNodeY);
}
