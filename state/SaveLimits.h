#pragma once
// Ranges that a loaded game record must keep. A damaged save can hold any number, and a level in the
// millions would make the economy compute powers with millions of digits or replay millions of draws
// (the process would stall or run out of memory); such a file is treated as unreadable instead.

#include <cstddef>
#include <cstdint>

#include "economy/GrowingTable.h"

class GameData;

namespace SaveLimits {

// Highest per-attribute workshop level and supplier level a save may hold. Prices grow by a quarter
// or more per level, so no game comes near it.
inline constexpr std::int32_t MaxAttributeLevel = 10000;
// Highest `upgradeLevel` a workshop record may hold. Every one-kind upgrade raises it by one as well, so
// a well-upgraded workshop passes the bulk cap of 500 in ordinary play (1,259 after a few hours of the
// bot), but no game comes near this. The workshop reads the seller prices of the next ten levels from a
// table of GrowingTable::MaxRowSize entries, so a save the loader accepts is one the game can play; a
// longer table would cost the game a gigabyte for a forged save.
inline constexpr std::int32_t MaxCombinedLevel = static_cast<std::int32_t>(GrowingTable::MaxRowSize) - 100;
// Slot records: fifteen workshops and the empty record after the last one.
inline constexpr std::size_t MaxSlotRecords = 16;

// Throws SaveFormatError naming the first value out of range.
void Check(const GameData& gameData);

}  // namespace SaveLimits
