/*
 * Refuses a loaded game record whose levels or slot count lie outside the limits, by throwing
 * SaveFormatError at the first bad value. It only reads the record, so it has to run after the
 * JSON has been read in and before the levels are used for computing.
 */
#include "state/SaveLimits.h"

#include <string>

#include "state/GameData.h"
#include "state/SaveFormatError.h"

namespace SaveLimits {

namespace {

void InRange(std::int64_t value, std::int64_t max, const std::string& field) {
  // Both ends are allowed: with a maximum of 10000, 10000 passes and 10001 or -1 throws.
  if (value < 0 || value > max)
    throw SaveFormatError("'" + field + "' is " + std::to_string(value) + ", outside 0 … " +
                          std::to_string(max));
}

}  // namespace

void Check(const GameData& g) {
  const auto& slots = g.buildingSlots();
  if (slots.size() > MaxSlotRecords)
    throw SaveFormatError("'_buildingSlots' has " + std::to_string(slots.size()) + " records, more than " +
                          std::to_string(MaxSlotRecords));
  InRange(g.supplierUpgradeLevel(), MaxAttributeLevel, "_supplierUpgradeLevel");
  InRange(g.supplierCapacityLevel, MaxAttributeLevel, "supplierCapacityLevel");
  InRange(g.supplierLoadSpeedLevel, MaxAttributeLevel, "supplierLoadSpeedLevel");
  InRange(g.supplierUnloadSpeedLevel, MaxAttributeLevel, "supplierUnloadSpeedLevel");
  InRange(g.supplierTravelSpeedLevel, MaxAttributeLevel, "supplierTravelSpeedLevel");
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const BuildingData& b = slots[i];
    const std::string at = "_buildingSlots[" + std::to_string(i) + "].";
    InRange(b.upgradeLevel, MaxCombinedLevel, at + "upgradeLevel");
    const BuildingLevel& l = b.upgradeLevels;
    // Going through the record's own field list means an attribute added there is checked here
    // too.
    BuildingLevel::Fields(l, [&](const char* key, std::int32_t level) {
      InRange(level, MaxAttributeLevel, at + "upgradeLevels." + key);
    });
  }
}

}  // namespace SaveLimits
