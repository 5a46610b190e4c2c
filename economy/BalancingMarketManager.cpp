/*
 * Holds the fixed table of manager specs and works out what the next manager costs. A price is the
 * cost base of slot 0 times a factor that starts at 10 and grows with the number already bought.
 * Cost rebuilds that factor from the start on each call, while CostSeries keeps it between calls.
 * Both take their steps from GrowFactor, so a change to the growth rule reaches both.
 */
#include "economy/BalancingMarketManager.h"

#include "economy/BalancingBuilding.h"
#include "economy/Utils.h"

namespace Balancing::MarketManager {

namespace {

Spec Make(const char* name, const char* icon, float service, float deliver, float walk, float revenue,
          float cost, int chance) {
  // Each catalogue entry gets the same 60 s active and 30 s cooldown time. The values fill Spec by
  // position, and its five factors are neighbouring floats, so a swapped pair would still compile.
  return Spec{name, icon, 60, 30, service, deliver, walk, revenue, cost, chance};
}

}  // namespace

std::string Spec::ToString() const {
  using Utils::FloatToString;
  return "Instance of <Balancing.Spec> (name: " + name + " | icon: " + icon +
         " | activeDuration: " + std::to_string(activeDuration) +
         " | cooldownDuration: " + std::to_string(cooldownDuration) +
         " | serviceFactor: " + FloatToString(serviceFactor) +
         " | deliverFactor: " + FloatToString(deliverFactor) + " | walkFactor: " + FloatToString(walkFactor) +
         " | revenueFactor: " + FloatToString(revenueFactor) + " | costFactor: " + FloatToString(costFactor) +
         " | chance: " + std::to_string(chance) + ")";
}

const Spec& IdentitySpec() {
  static const Spec spec{"", "", 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0};
  return spec;
}

const std::array<Spec, 15>& AvailableSpecs() {
  // The weights add up to 5 x (100 + 30 + 10) = 700, so an entry of weight 10 holds one part in
  // 70.
  static const std::array<Spec, 15> specs = {
      Make("nameService0", "blue0", 2, 1, 1, 1, 1, 100),
      Make("nameService1", "blue1", 4, 1, 1, 1, 1, 30),
      Make("nameService2", "blue2", 7, 1, 1, 1.5f, 1, 10),
      Make("nameDeliver0", "orange0", 1, 2, 1, 1, 1, 100),
      Make("nameDeliver1", "orange1", 1, 4, 1, 1, 1, 30),
      Make("nameDeliver2", "orange2", 1, 7, 1, 1.5f, 1, 10),
      Make("nameWalk0", "purple0", 1, 1, 2, 1, 1, 100),
      Make("nameWalk1", "purple1", 1, 1, 4, 1, 1, 30),
      Make("nameWalk2", "purple2", 1, 1, 7, 1.5f, 1, 10),
      Make("nameRevenue0", "green0", 1, 1, 1, 1.3f, 1, 100),
      Make("nameRevenue1", "green1", 1, 1, 1, 2, 1, 30),
      Make("nameRevenue2", "green2", 1, 1, 1, 4, 0.7f, 10),
      Make("nameCost0", "red0", 1, 1, 1, 1, 0.8f, 100),
      Make("nameCost1", "red1", 1, 1, 1, 1, 0.5f, 30),
      Make("nameCost2", "red2", 1, 1, 1, 1.5f, 0.25f, 10),
  };
  return specs;
}

namespace {
// The factor after the i-th manager (i >= 1) from the one before it; the division truncates.
PseudoCash GrowFactor(int i, const PseudoCash& c) {
  // Starting from 10, the factors run 20, 40, 160, 720, 3240.
  if (i <= 2) return c * 2;
  if (i == 3) return c * 4;
  return c * 45 / 10;
}
}  // namespace

PseudoCash Cost(int boughtManagers) {
  PseudoCash c(10);
  for (int i = 1; i <= boughtManagers; ++i)
    c = GrowFactor(i, c);
  return Building::CostBase(0) * c;
}

PseudoCash CostSeries::Next() {
  // The counter starts at -1, so the first call only brings it to 0 and returns the price at the
  // untouched factor 10.
  ++_bought;
  if (_bought > 0) _factor = GrowFactor(_bought, _factor);
  return Building::CostBase(0) * _factor;
}

}  // namespace Balancing::MarketManager
