/*
 * Refreshes a slot's display texts from its levels; `title` and `builtAt` must be current first,
 * as they are only read.
 */
#include "tools/simulator/SimulationDisplays.h"

void SimulationBuildingDisplay::Set(const BuildingLevel& levels) {
  titleText = title + " (" + builtAt + ")";
  unitPrice = std::to_string(levels.unitPrice);
  service = std::to_string(levels.service);
  reload = std::to_string(levels.reload);
  sellerCapacity = std::to_string(levels.sellerCapacity);
  shelfCapacity = std::to_string(levels.shelfCapacity);
}
