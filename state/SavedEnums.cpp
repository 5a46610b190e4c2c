/*
 * Turns saved enum values into text by using the integer value as an index into a name table, with
 * the decimal number as the fallback.
 */
#include "state/SavedEnums.h"

#include <array>
#include <string>

std::string BuildingTypeName(BuildingType type) {
  // Each name's position must equal its enum value: flute is 6 and names[6] is "flute".
  static constexpr std::array<const char*, 17> names = {
      "none",      "magicLamp", "oneRing",          "voodooDoll",   "lovePotion", "holyGrenade",
      "flute",     "mjorn",     "sevenLeagueBoots", "necronomicon", "beans",      "magicCarpet",
      "hadesHelm", "excalibur", "arkOfTheCovenant", "holyGrail",    "last"};
  const auto i = static_cast<std::int32_t>(type);
  // A value read from elsewhere may lie outside the enum; 17 or -1 comes back as "17" or "-1"
  // instead of indexing past the table.
  return i >= 0 && i < static_cast<std::int32_t>(names.size())
             ? std::string(names[static_cast<std::size_t>(i)])
             : std::to_string(i);
}

std::string TutorialStateName(TutorialState state) {
  // Same position rule as above: step04_06 is 16, so its name is the seventeenth entry.
  static constexpr std::array<const char*, 27> names = {
      "none",        "step01_01",    "step01_02", "step02_01", "step02_02", "step02_03", "step03_01",
      "step04_01",   "step04_01_01", "step04_02", "step04_03", "step04_04", "step04_05", "step04_0501",
      "step04_0502", "step04_0503",  "step04_06", "step04_07", "step05_01", "step05_02", "step05_03",
      "step05_04",   "step06_01",    "step06_02", "step06_03", "step06_04", "finished"};
  const auto i = static_cast<std::int32_t>(state);
  return i >= 0 && i < static_cast<std::int32_t>(names.size())
             ? std::string(names[static_cast<std::size_t>(i)])
             : std::to_string(i);
}
