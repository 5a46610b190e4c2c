/*
 * Fills a slot record from its type, levels and indices, and prints a record as one line of text.
 */
#include "state/BuildingData.h"

// Fields missing from this list take their initialisers from the class, such as 1 for
// `currentCapacity`.
BuildingData::BuildingData(std::int32_t slot_, BuildingType type_, std::int32_t upgradeLevel_,
                           BuildingLevel upgradeLevels_, std::int32_t sellerCharacterIndex_,
                           std::int32_t gardenIndex_)
    : slot(slot_),
      type(type_),
      upgradeLevel(upgradeLevel_),
      upgradeLevels(upgradeLevels_),
      sellerCharacterIndex(sellerCharacterIndex_),
      gardenIndex(gardenIndex_) {}

// `coinAmount` is not part of the text, so records that differ only there print the same.
std::string BuildingData::ToString() const {
  return "Instance of <BuildingData> (slot: " + std::to_string(slot) + " | type: " + BuildingTypeName(type) +
         " | upgradeLevel: " + std::to_string(upgradeLevel) +
         " | upgradeLevels: " + upgradeLevels.ToString() +
         " | sellerCharacterIndex: " + std::to_string(sellerCharacterIndex) +
         " | gardenIndex: " + std::to_string(gardenIndex) + " | balance: " + balance.ToString() +
         " | deliveringAmount: " + deliveringAmount.ToString() +
         " | currentCapacity: " + std::to_string(currentCapacity) + ")";
}
