/*
 * Holds the fixed table of pier manager specs and works out what the next one costs. Prices are
 * powers of three: Cost computes one directly from the number bought, while CostSeries starts from
 * Cost(0) and multiplies its stored price on each further call. The specs are built once, on first
 * use, and handed out by reference.
 */
#include "economy/BalancingPierManager.h"

#include "economy/Utils.h"

namespace Balancing::PierManager {

namespace {

Spec Make(const char* name, const char* icon, float load, float unload, float travel, float storage,
          float cost, int chance) {
  // The arguments must follow the field order of Spec: load, unload, travel, storage, cost. All
  // five are floats, so the compiler would not notice two of them exchanged.
  return Spec{name, icon, 60, 30, load, unload, travel, storage, cost, chance};
}

}  // namespace

std::string Spec::ToString() const {
  using Utils::FloatToString;
  return "Instance of <Balancing.Spec> (name: " + name + " | icon: " + icon +
         " | activeDuration: " + std::to_string(activeDuration) +
         " | cooldownDuration: " + std::to_string(cooldownDuration) +
         " | loadFactor: " + FloatToString(loadFactor) + " | unloadFactor: " + FloatToString(unloadFactor) +
         " | travelFactor: " + FloatToString(travelFactor) +
         " | storageFactor: " + FloatToString(storageFactor) + " | costFactor: " + FloatToString(costFactor) +
         " | chance: " + std::to_string(chance) + ")";
}

const Spec& IdentitySpec() {
  // Factors of 1 leave whatever they multiply unchanged, so callers can apply this spec without a
  // special case for having no manager.
  static const Spec spec{"", "", 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0};
  return spec;
}

const std::array<Spec, 15>& AvailableSpecs() {
  static const std::array<Spec, 15> specs = {
      Make("nameLoad0", "blue0", 2, 1, 1, 1, 1, 100),
      Make("nameLoad1", "blue1", 4, 1, 1, 1, 1, 30),
      Make("nameLoad2", "blue2", 7, 1, 1, 1.5f, 1, 10),
      Make("nameUnload0", "orange0", 1, 2, 1, 1, 1, 100),
      Make("nameUnload1", "orange1", 1, 4, 1, 1, 1, 30),
      Make("nameUnload2", "orange2", 1, 7, 1, 1.5f, 1, 10),
      Make("nameTravel0", "purple0", 1, 1, 2, 1, 1, 100),
      Make("nameTravel1", "purple1", 1, 1, 4, 1, 1, 30),
      Make("nameTravel2", "purple2", 1, 1, 7, 1.5f, 1, 10),
      Make("nameStorage0", "green0", 1, 1, 1, 2, 1, 100),
      Make("nameStorage1", "green1", 1, 1, 1, 4, 1, 30),
      Make("nameStorage2", "green2", 1, 1, 2, 7, 1, 10),
      Make("nameCost0", "red0", 1, 1, 1, 1, 0.8f, 100),
      Make("nameCost1", "red1", 1, 1, 1, 1, 0.5f, 30),
      Make("nameCost2", "red2", 1, 1, 1, 1.5f, 0.25f, 10),
  };
  return specs;
}

PseudoCash Cost(int boughtManagers) {
  // None bought gives 3^8 = 6561, one bought gives 3^12 = 531441.
  return Utils::Pow(3.0, 4 * boughtManagers + 8, 1.0);
}

PseudoCash CostSeries::Next() {
  // One more manager raises the exponent by 4, and 3^4 = 81. The flag marks the first call, when
  // there is no earlier price to multiply.
  _cost = _started ? _cost * 81 : Cost(0);
  _started = true;
  return _cost;
}

}  // namespace Balancing::PierManager
