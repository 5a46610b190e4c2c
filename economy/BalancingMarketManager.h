#pragma once
// The catalogue of workshop managers and their prices.

#include <array>
#include <cstdint>
#include <string>

#include "economy/PseudoCash.h"

namespace Balancing::MarketManager {

struct Spec {
  std::string name;  // text key
  std::string icon;
  std::int32_t activeDuration = 0;    // seconds
  std::int32_t cooldownDuration = 0;  // seconds
  float serviceFactor = 1.0f;
  float deliverFactor = 1.0f;
  float walkFactor = 1.0f;
  float revenueFactor = 1.0f;
  float costFactor = 1.0f;  // below 1 lowers upgrade prices
  std::int32_t chance = 0;  // relative weight when a bought manager is drawn

  std::string ToString() const;
};

// The neutral spec of a workshop without an active manager.
const Spec& IdentitySpec();
// Index = specIndex of a market manager record.
const std::array<Spec, 15>& AvailableSpecs();
// Price of the next manager after `boughtManagers` bought.
PseudoCash Cost(int boughtManagers);
// The prices for 0, 1, 2, ... managers bought, each derived from the previous one (a table of N rows
// costs N steps, not N^2). Next() of the i-th call equals Cost(i).
class CostSeries {
 public:
  PseudoCash Next();

 private:
  int _bought = -1;
  PseudoCash _factor{10};  // Cost(n) = CostBase(0) x _factor
};

}  // namespace Balancing::MarketManager
