#pragma once
// The remaining numbers of the economy: joker visitors, mega boost times, the idle dialog threshold,
// the session blockers between market sections and the reference visitor time.

#include <cstdint>
#include <map>

#include "economy/PseudoCash.h"

namespace Balancing::General {

inline constexpr int JokerSpawn = 10;  // a joker every 10 x min(slot records, 3) visitors
inline constexpr int JokerMultiplier = 3;
inline constexpr int MegaBoostActiveTime = 300;            // seconds
inline constexpr int MegaBoostCooldownTime = 3600;         // seconds
inline constexpr int MinimumIdleDuration = 300;            // seconds away from which the idle dialog shows
inline constexpr int VisitorPurchaseCelebrationRate = 50;  // a draw 0 ... 99 below this celebrates

// Stands after the workshop of its key slot: the next section opens after paying `buildCost` and
// waiting `duration` minutes, which a rewarded video shortens by `videoBonus` minutes.
struct SessionBlocker {
  PseudoCash buildCost;
  std::int32_t duration = 0;
  std::int32_t videoBonus = 0;
};

// The session blockers keyed by slot.
const std::map<int, SessionBlocker>& SessionBlocks();
// The blocker after `slot`, or nullptr when the slot has none.
const SessionBlocker* SessionBlockAfter(int slot);

// Seconds of a complete cycle of a slot-0 seller at the highest level, computed on first read.
float newVisitorTime();

// Supplier delivery rate against the workshops' service rate; -1 until the idle estimate sets it.
float supplierRatio();
void SetSupplierRatio(float ratio);

}  // namespace Balancing::General
