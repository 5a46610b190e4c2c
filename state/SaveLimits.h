#pragma once
// Ranges that a loaded game record must keep. A damaged save can hold any number, and a level in the
// millions would make the economy compute powers with millions of digits or replay millions of draws
// (the process would stall or run out of memory); such a file is treated as unreadable instead.

#include <cstddef>
#include <cstdint>

class GameData;

namespace SaveLimits {

// Highest per-attribute workshop level and supplier level a save may hold. Prices grow by a quarter
// or more per level, so no game comes near it.
inline constexpr std::int32_t MaxAttributeLevel = 10000;
// Highest combined seller level that bulk purchases reach (the game's own cap).
inline constexpr std::int32_t MaxSellerLevel = 500;
// Highest `upgradeLevel` a workshop record may hold: every one-kind upgrade raises it by one as well, so
// a well-upgraded workshop passes the bulk cap in ordinary play (1,259 after a few hours of the bot).
inline constexpr std::int32_t MaxCombinedLevel = MaxSellerLevel + 5 * MaxAttributeLevel;
// Slot records: fifteen workshops and the empty record after the last one.
inline constexpr std::size_t MaxSlotRecords = 16;

// Throws SaveFormatError naming the first value out of range.
void Check(const GameData& gameData);

}  // namespace SaveLimits
