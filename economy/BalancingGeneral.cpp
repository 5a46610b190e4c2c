/*
 * Holds the session blockers, the reference visitor time and a shared supplier ratio. The first
 * two are built on first use from the Building and Seller formulas and then stay fixed, while the
 * ratio can be replaced at runtime through an atomic.
 */
#include "economy/BalancingGeneral.h"

#include <atomic>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingSeller.h"

namespace Balancing::General {

namespace {
std::atomic<float> SupplierRatio{-1.0f};
}  // namespace

const std::map<int, SessionBlocker>& SessionBlocks() {
  // Each blocker costs a tenth of the next section's first workshop.
  static const std::map<int, SessionBlocker> blocks = {
      {4, {Building::BuildCosts(5) / 10, 60, 30}},
      {8, {Building::BuildCosts(9) / 10, 180, 90}},
      {11, {Building::BuildCosts(12) / 10, 360, 180}},
  };
  return blocks;
}

const SessionBlocker* SessionBlockAfter(int slot) {
  const auto& blocks = SessionBlocks();
  // The returned pointer leads into the static map, so the caller must not delete it.
  const auto it = blocks.find(slot);
  return it == blocks.end() ? nullptr : &it->second;
}

float newVisitorTime() {
  // Level 500 reaches all three speed caps, which gives 1 + 1 + 6.4 / 5 = 3.28 s plus the
  // celebration time.
  static const float time =
      Seller::CompleteCycleDuration(Seller::SplitUpgradeLevel(Seller::UpgradeMaxLevel, 0), 0);
  return time;
}

float supplierRatio() {
  return SupplierRatio.load(std::memory_order_relaxed);
}

void SetSupplierRatio(float ratio) {
  SupplierRatio.store(ratio, std::memory_order_relaxed);
}

}  // namespace Balancing::General
