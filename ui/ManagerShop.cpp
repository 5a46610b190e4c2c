/*
 * Prices, draws and records a manager purchase. Each buy function works in a fixed order: it takes
 * the price from the number owned, charges it, draws a kind by weight, then appends the manager
 * and logs it. Charging comes first, so a refused purchase neither grows the list nor uses up a
 * random number.
 */
#include "ui/ManagerShop.h"

#include <vector>

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/Utils.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/Tracking.h"

namespace ManagerShop {

namespace {

template <class Specs>
std::vector<std::int32_t> ChancesOf(const Specs& specs) {
  std::vector<std::int32_t> chances;
  chances.reserve(specs.size());
  for (const auto& spec : specs)
    chances.push_back(spec.chance);
  return chances;
}

// Chances are relative and need not add up to 100. With 100, 30 and 10 the sum is 140, and rolls 0
// to 99 give index 0, 100 to 129 index 1, and 130 to 139 index 2.
int Draw(std::span<const std::int32_t> chances, SubtractiveRandom& source) {
  int sum = 0;
  for (std::int32_t c : chances)
    sum += c;
  return PickWeighted(chances, Utils::RandomRange(source, 0, sum));
}

// Takes the price from one place only, the root if there is one, else the record. In the record's
// case a balance equal to the price is enough.
bool Charge(GameData& data, GlobalState* root, const PseudoCash& cost) {
  if (root) {
    if (!root->CanAfford(cost)) return false;
    root->SubtractBalance(cost);
    return true;
  }
  if (data.balance() < cost) return false;
  data.SetBalance(data.balance() - cost);
  return true;
}

}  // namespace

int PickWeighted(std::span<const std::int32_t> chances, int roll) {
  int running = 0;
  for (std::size_t i = 0; i < chances.size(); ++i) {
    running += chances[i];
    // The comparison is strict, so for a roll within the sum an entry with chance 0 is passed
    // over: it does not raise the running sum.
    if (running > roll) return static_cast<int>(i);
  }
  // An empty list gives 0, which is no valid index, so callers need at least one chance.
  return chances.empty() ? 0 : static_cast<int>(chances.size()) - 1;
}

int DrawMarketSpec(SubtractiveRandom& source) {
  // Built on the first draw and kept for the rest of the run, so later changes to the spec chances
  // would not be noticed.
  static const std::vector<std::int32_t> chances = ChancesOf(Balancing::MarketManager::AvailableSpecs());
  return Draw(chances, source);
}

int DrawPierSpec(SubtractiveRandom& source) {
  static const std::vector<std::int32_t> chances = ChancesOf(Balancing::PierManager::AvailableSpecs());
  return Draw(chances, source);
}

PseudoCash NextMarketCost(const GameData& data) {
  return Balancing::MarketManager::Cost(static_cast<int>(data.marketManagers.size()));
}

PseudoCash NextPierCost(const GameData& data) {
  return Balancing::PierManager::Cost(static_cast<int>(data.pierManagers.size()));
}

int BuyMarketManager(GameData& data, GlobalState* root, SubtractiveRandom& source) {
  // The price must be worked out before the append below, which raises the count it depends on.
  if (!Charge(data, root, NextMarketCost(data))) return -1;
  const int spec = DrawMarketSpec(source);
  MarketManagerData& manager = data.marketManagers.emplace_back();
  manager.specIndex = spec;
  const auto owned = static_cast<int>(data.marketManagers.size());
  Tracking::LogManagerAction(Tracking::ManagerLocation::market, Tracking::ManagerAction::bought,
                             Balancing::MarketManager::AvailableSpecs()[static_cast<std::size_t>(spec)].name,
                             -1, owned);
  return owned - 1;
}

int BuyPierManager(GameData& data, GlobalState* root, SubtractiveRandom& source) {
  if (!Charge(data, root, NextPierCost(data))) return -1;
  const int spec = DrawPierSpec(source);
  PierManagerData& manager = data.pierManagers.emplace_back();
  manager.specIndex = spec;
  const auto owned = static_cast<int>(data.pierManagers.size());
  Tracking::LogManagerAction(Tracking::ManagerLocation::pier, Tracking::ManagerAction::bought,
                             Balancing::PierManager::AvailableSpecs()[static_cast<std::size_t>(spec)].name,
                             -1, owned);
  return owned - 1;
}

}  // namespace ManagerShop
