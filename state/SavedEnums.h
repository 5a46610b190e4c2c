#pragma once
// Enumerations stored in the game record and the visitor list. They are saved by their integer
// values, so members are never renumbered. The subsystems that drive them (market layout, supplier,
// visitors, tutorial) use these types directly.

#include <cstdint>
#include <string>

// What stands in a market slot (`BuildingTypes.Type`): `none` is an empty slot.
enum class BuildingType : std::int32_t {
  none = 0,
  magicLamp = 1,
  oneRing = 2,
  voodooDoll = 3,
  lovePotion = 4,
  holyGrenade = 5,
  flute = 6,
  mjorn = 7,
  sevenLeagueBoots = 8,
  necronomicon = 9,
  beans = 10,
  magicCarpet = 11,
  hadesHelm = 12,
  excalibur = 13,
  arkOfTheCovenant = 14,
  holyGrail = 15,
  last = 16,
};

// The supplier boat's state at save time.
enum class SupplierState : std::int32_t { pier = 0, movingToBuilding = 1, movingToStorage = 2, load = 3 };

// Progress of the bridge construction between market sections (`EmptyBuilding.SessionBlockState`).
enum class SessionBlockState : std::int32_t { none = 0, notStarted = 1, running = 2, finished = 3 };

// Tutorial progress; comparisons ("before step04_06") are on these values.
enum class TutorialState : std::int32_t {
  none = 0,
  step01_01 = 1,
  step01_02 = 2,
  step02_01 = 3,
  step02_02 = 4,
  step02_03 = 5,
  step03_01 = 6,
  step04_01 = 7,
  step04_01_01 = 8,
  step04_02 = 9,
  step04_03 = 10,
  step04_04 = 11,
  step04_05 = 12,
  step04_0501 = 13,
  step04_0502 = 14,
  step04_0503 = 15,
  step04_06 = 16,
  step04_07 = 17,
  step05_01 = 18,
  step05_02 = 19,
  step05_03 = 20,
  step05_04 = 21,
  step06_01 = 22,
  step06_02 = 23,
  step06_03 = 24,
  step06_04 = 25,
  finished = 26,
};

// A visitor's state.
enum class VisitorState : std::int32_t {
  entering = 0,
  exiting = 1,
  attractionQueue = 2,
  attractionUse = 3,
  exitTransfer = 4,
  attractionExit = 5,
  purchaseCelebration = 6,
};

// A walker's facing (`FollowPath.WalkingDirection`); `none` as an argument keeps the current facing.
enum class WalkingDirection : std::int32_t { left = 0, right = 1, up = 2, down = 3, none = 4 };

// Member names, as shown in text forms and logs ("magicLamp"); the number for a value outside it.
std::string BuildingTypeName(BuildingType type);
std::string TutorialStateName(TutorialState state);
