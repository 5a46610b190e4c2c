#pragma once
// Buying managers: the price of the next one grows with the number owned, and the bought one's spec
// is drawn by the specs' relative chances. The purchase itself is the market model's BuyManager action.

#include <cstdint>
#include <span>

#include "economy/PseudoCash.h"

class GameData;
class SubtractiveRandom;

namespace ManagerShop {

// The first index whose running sum of `chances` exceeds `roll` (0 <= roll < sum); with chances
// 100, 30, 10: roll 99 -> 0, roll 100 -> 1. A roll outside the sum picks the last index.
int PickWeighted(std::span<const std::int32_t> chances, int roll);
// A spec index drawn from `source` by the chances of the market / pier specs.
int DrawMarketSpec(SubtractiveRandom& source);
int DrawPierSpec(SubtractiveRandom& source);

PseudoCash NextMarketCost(const GameData& data);
PseudoCash NextPierCost(const GameData& data);

}  // namespace ManagerShop
