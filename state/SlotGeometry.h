#pragma once
// Where the market slots lie on the vertical market street, and the supplier's path length that the
// idle estimate needs. Pure functions of the slot list and a few scene positions, so the simulator and
// the save inspector compute the same figures as the running market.

#include <vector>

#include "economy/GlobalConstants.h"
#include "platform/core/Vector.h"
#include "state/BuildingData.h"

struct SlotGeometry {
  engine::Vector3 buildingAnchor;      // world position of the parent of all workshops
  engine::Vector3 buildingTemplate;    // position of the workshop template under that parent
  float supplierStopY = 0.0f;          // y of the first node of the template workshop's supplier path
  float storagePathFirstNodeY = 0.0f;  // y of the first node of the pier's path

  // The market scene's layout: the pier's first path node at height 0 and the first workshop's
  // supplier stop the boat's base path length below it.
  static constexpr SlotGeometry Market() {
    return SlotGeometry{
        {0.0f, -GlobalConstants::SupplierBasePathLength, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f};
  }

  // Position of the workshop in `slot`: `SpaceBetweenBuildings` units per slot down the street,
  // `SpaceForSessionBlocker` more per session blocker standing above it, and 0.01 closer in depth per slot.
  engine::Vector3 BuildingPosition(int slot) const;
  // Vertical distance from the pier's first path node to the supplier stop of the highest workshop;
  // +infinity when no workshop is built.
  float ComputeSupplierPathLength(const std::vector<BuildingData>& buildings) const;
};
