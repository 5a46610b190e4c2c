/*
 * Forwards the drawing of a manager's spec to the model and the pricing to the balancing code, and
 * keeps no state of its own.
 */
#include "ui/ManagerShop.h"

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "model/MarketModel.h"
#include "state/GameData.h"

namespace ManagerShop {

int PickWeighted(std::span<const std::int32_t> chances, int roll) {
  return model::PickWeighted(chances, roll);
}

int DrawMarketSpec(SubtractiveRandom& source) {
  return model::DrawManagerSpec(model::ManagerPlace::market, source);
}

int DrawPierSpec(SubtractiveRandom& source) {
  return model::DrawManagerSpec(model::ManagerPlace::pier, source);
}

// The number owned is the index into the costs: with none owned Cost gets 0, with three it gets 3.
PseudoCash NextMarketCost(const GameData& data) {
  return Balancing::MarketManager::Cost(static_cast<int>(data.marketManagers.size()));
}

PseudoCash NextPierCost(const GameData& data) {
  return Balancing::PierManager::Cost(static_cast<int>(data.pierManagers.size()));
}

}  // namespace ManagerShop
