#pragma once
// The catalogue of pier (supplier) managers and their prices.

#include <array>
#include <cstdint>
#include <string>

#include "economy/PseudoCash.h"

namespace Balancing::PierManager {

struct Spec {
  std::string name;  // text key
  std::string icon;
  std::int32_t activeDuration = 0;    // seconds
  std::int32_t cooldownDuration = 0;  // seconds
  float loadFactor = 1.0f;
  float unloadFactor = 1.0f;
  float travelFactor = 1.0f;
  float storageFactor = 1.0f;
  float costFactor = 1.0f;  // below 1 lowers upgrade prices
  std::int32_t chance = 0;  // relative weight when a bought manager is drawn

  std::string ToString() const;
};

// The neutral spec of a boat without an active manager.
const Spec& IdentitySpec();
// Index = specIndex of a pier manager record.
const std::array<Spec, 15>& AvailableSpecs();
// Price of the next pier manager after `boughtManagers` bought: 3^(4b + 8).
PseudoCash Cost(int boughtManagers);
// The prices for 0, 1, 2, ... managers bought: Cost(n) is exactly 3^(4n + 8), so each is 81 times the
// one before. Next() of the i-th call equals Cost(i).
class CostSeries {
 public:
  PseudoCash Next();

 private:
  bool _started = false;
  PseudoCash _cost;
};

}  // namespace Balancing::PierManager
