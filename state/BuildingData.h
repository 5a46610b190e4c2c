#pragma once
// One market slot of the game record: what stands there, its levels and the goods it holds.

#include <cstdint>
#include <string>

#include "economy/BuildingLevel.h"
#include "economy/PseudoCash.h"
#include "state/SavedEnums.h"

class BuildingData {
 public:
  BuildingData() = default;
  // `balance`, `deliveringAmount` and `coinAmount` start at 0, `currentCapacity` at 1.
  BuildingData(std::int32_t slot, BuildingType type, std::int32_t upgradeLevel, BuildingLevel upgradeLevels,
               std::int32_t sellerCharacterIndex, std::int32_t gardenIndex);

  // Copies every field of `other` (cash values are shared, as they are immutable).
  void Set(const BuildingData& other) { *this = other; }
  std::string ToString() const;

  // Saved fields, in save order.
  std::int32_t slot = 0;  // equals the record's index in the slot list
  BuildingType type = BuildingType::none;
  std::int32_t upgradeLevel = 0;  // combined seller level; 0 for an empty slot
  BuildingLevel upgradeLevels{};  // per-attribute levels
  std::int32_t sellerCharacterIndex = 0;
  std::int32_t gardenIndex = 0;
  PseudoCash balance;                // value the workshop holds
  PseudoCash deliveringAmount;       // value on its way with the supplier
  std::int32_t currentCapacity = 1;  // items on the shelf
  // Cash gathered in the workshop's coin and not yet collected (money-collect variant). Saved under
  // its own key, so a save without it reads 0 and older readers skip it.
  PseudoCash coinAmount;
};
