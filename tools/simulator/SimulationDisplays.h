#pragma once
// The simulator's display elements as plain texts, shared by the text output and the window scene.

#include <array>
#include <string>

#include "economy/BuildingLevel.h"

// One slot's row: its title (with the time it was built) and its five attribute levels.
struct SimulationBuildingDisplay {
  std::string title;
  std::string builtAt;

  std::string titleText;
  std::string unitPrice;
  std::string service;
  std::string reload;
  std::string sellerCapacity;
  std::string shelfCapacity;

  // Writes `title` + " (" + `builtAt` + ")" into `titleText` and the five levels as plain numbers.
  void Set(const BuildingLevel& levels);
};

struct SimulationDisplays {
  static constexpr int SlotCount = 15;

  std::string ticksDisplay;
  std::string runtimeDisplay;
  std::string runtimeSinceLastUpgradeDisplay;
  std::string runtimeMaxSinceLastUpgradeDisplay;
  std::string cashDisplay;
  std::string idleCashDisplay;
  std::string supplierLevelDisplay;
  std::string supplierCostDisplay;
  std::string supplierRatioDisplay;
  std::string nextUpgradeDisplay;
  std::string nextUpgradeCostDisplay;
  std::array<SimulationBuildingDisplay, SlotCount> buildingDisplays;
};
