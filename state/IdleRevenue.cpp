#include "state/IdleRevenue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/GlobalConstants.h"

namespace Balancing::General {

namespace {

// The estimate. `formulas` gives a workshop's time per visitor (CycleDurationPerVisitor(levels, slot))
// and the money per second of a rate (SaleMoney(unitPriceLevel, slot, milliRate), the unit price
// times the rate in thousandths, truncated), computed or remembered.
// One round trip of the boat: a stop at every workshop, unloading at the pier, there and back.
// `n` counts the workshops plus the empty record after them.
float SupplierCycle(int n, const Balancing::Supplier::Parameters& p, float supplierPathLength) {
  return p.loadDuration * static_cast<float>(n - 1) + p.unloadDuration +
         (static_cast<float>((n - 2) * GlobalConstants::SpaceBetweenBuildings) + supplierPathLength) * 2.0f /
             p.driveSpeed;
}

// A workshop's rate: what it serves, what its shelf gets per round, what the boat has left and what
// the workshops before it let through.
float WorkshopRate(float v, const BuildingLevel& levels, float cycle, float remaining, float limit) {
  return std::min({1.0f / v, static_cast<float>(levels.shelfCapacity) / cycle, remaining, limit});
}
// The same from the workshop's own part, the least of its first two terms (std::min of a list takes
// them in order, so the result is the same float).
float WorkshopOwnRate(float v, const BuildingLevel& levels, float cycle) {
  return std::min({1.0f / v, static_cast<float>(levels.shelfCapacity) / cycle});
}
float WorkshopRate(float own, float remaining, float limit) {
  return std::min({own, remaining, limit});
}

// Rounded to thousandths, halves to even (the default rounding mode).
std::int64_t MilliRate(float rate) {
  return std::llrint(rate * 1000.0f);
}

template <typename Formulas>
IdleRevenueEstimate Estimate(const std::vector<BuildingData>& buildings,
                             const Balancing::Supplier::Parameters& p, float supplierPathLength,
                             bool blockedByTutorial, Formulas& formulas) {
  IdleRevenueEstimate result;
  if (blockedByTutorial) return result;

  const int n = static_cast<int>(buildings.size());  // workshops plus the empty record after them
  const float cycle = SupplierCycle(n, p, supplierPathLength);
  const float supplierRate = static_cast<float>(p.totalCapacity) / cycle;
  float remainingSupplierRate = supplierRate;
  float limit = newVisitorTime();
  float serveRateSum = 0.0f;

  for (int i = 0; i + 1 < n; ++i) {
    const BuildingData& b = buildings[static_cast<std::size_t>(i)];
    const float v = formulas.CycleDurationPerVisitor(b.upgradeLevels, b.slot);
    const float rate = WorkshopRate(v, b.upgradeLevels, cycle, remainingSupplierRate, limit);
    limit = rate;  // visitors walk the workshops in order: no later one serves more of them
    const std::int64_t milliRate = MilliRate(rate);
    result.moneyPerSecond =
        result.moneyPerSecond + formulas.SaleMoney(b.upgradeLevels.unitPrice, b.slot, milliRate);
    remainingSupplierRate -= rate;
    serveRateSum += 1.0f / v;
  }
  result.supplierRatio = supplierRate / serveRateSum;
  return result;
}

// The formulas themselves, for the plain estimate.
struct DirectFormulas {
  bool megaBoost;
  const VariantFlags& flags;
  float CycleDurationPerVisitor(const BuildingLevel& levels, int slot) const {
    return Balancing::Seller::CompleteCycleDurationPerVisitor(levels, slot);
  }
  PseudoCash SaleMoney(int unitPriceLevel, int slot, std::int64_t milliRate) const {
    return Balancing::Seller::UnitPrice(unitPriceLevel, slot, megaBoost, flags) * milliRate / 1000;
  }
};

}  // namespace

IdleRevenueEstimate EstimateIdleRevenue(const std::vector<BuildingData>& buildings,
                                        const Balancing::Supplier::Parameters& p, float supplierPathLength,
                                        bool megaBoost, bool blockedByTutorial, const VariantFlags& flags) {
  DirectFormulas formulas{megaBoost, flags};
  return Estimate(buildings, p, supplierPathLength, blockedByTutorial, formulas);
}

IdleRevenueEstimate EstimateIdleRevenue(const std::vector<BuildingData>& buildings,
                                        const Balancing::Supplier::Parameters& p, float supplierPathLength,
                                        bool blockedByTutorial, IdleEstimateCache& cache) {
  return Estimate(buildings, p, supplierPathLength, blockedByTutorial, cache);
}

IdleRevenueEstimate IdleRevenueSteps::Reset(const std::vector<BuildingData>& buildings,
                                            const Balancing::Supplier::Parameters& p,
                                            float supplierPathLength, IdleEstimateCache& cache) {
  // The same steps as Estimate, each one's inputs kept.
  const int n = static_cast<int>(buildings.size());
  _steps.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  _cycle = SupplierCycle(n, p, supplierPathLength);
  _supplierRate = static_cast<float>(p.totalCapacity) / _cycle;
  _money = PseudoCash::Zero;
  float remaining = _supplierRate;
  float limit = newVisitorTime();
  float serve = 0.0f;
  for (std::size_t i = 0; i < _steps.size(); ++i) {
    const BuildingData& b = buildings[i];
    Step& s = _steps[i];
    s.slot = b.slot;
    s.levels = b.upgradeLevels;
    const float v = cache.CycleDurationPerVisitor(b.upgradeLevels, b.slot);
    s.perSecond = 1.0f / v;
    s.own = WorkshopOwnRate(v, b.upgradeLevels, _cycle);
    s.limitBefore = limit;
    s.remainingBefore = remaining;
    s.serveBefore = serve;
    s.rate = WorkshopRate(s.own, remaining, limit);
    limit = s.rate;
    s.moneyBefore = _money;
    s.sale = cache.SaleMoney(b.upgradeLevels.unitPrice, b.slot, MilliRate(s.rate));
    _money = _money + s.sale;
    remaining -= s.rate;
    serve += s.perSecond;
  }
  IdleRevenueEstimate result;
  result.moneyPerSecond = _money;
  result.supplierRatio = _supplierRate / serve;
  return result;
}

IdleRevenueEstimate IdleRevenueSteps::WithLevels(std::size_t index, const BuildingLevel& levels,
                                                 IdleEstimateCache& cache) const {
  const Step& changed = _steps.at(index);
  const float v = cache.CycleDurationPerVisitor(levels, changed.slot);
  const float rate = WorkshopRate(v, levels, _cycle, changed.remainingBefore, changed.limitBefore);
  const PseudoCash& sale = cache.SaleMoney(levels.unitPrice, changed.slot, MilliRate(rate));
  float serve = changed.serveBefore + 1.0f / v;
  IdleRevenueEstimate result;
  if (rate == changed.rate) {
    // Every later workshop sees what it saw in the base: only this sale differs (the sums are exact).
    result.moneyPerSecond = _money - changed.sale + sale;
    for (std::size_t i = index + 1; i < _steps.size(); ++i)
      serve += _steps[i].perSecond;
  } else {
    PseudoCash money = changed.moneyBefore + sale;
    float limit = rate;
    float remaining = changed.remainingBefore - rate;
    for (std::size_t i = index + 1; i < _steps.size(); ++i) {
      const Step& s = _steps[i];
      const float r = WorkshopRate(s.own, remaining, limit);
      limit = r;
      money = money + cache.SaleMoney(s.levels.unitPrice, s.slot, MilliRate(r));
      remaining -= r;
      serve += s.perSecond;
    }
    result.moneyPerSecond = std::move(money);
  }
  result.supplierRatio = _supplierRate / serve;
  return result;
}

PseudoCash IdleRevenuePerSecond(const std::vector<BuildingData>& buildings,
                                const Balancing::Supplier::Parameters& supplierParameters,
                                float supplierPathLength, bool megaBoost, bool blockedByTutorial) {
  IdleRevenueEstimate e = EstimateIdleRevenue(buildings, supplierParameters, supplierPathLength, megaBoost,
                                              blockedByTutorial, Variant::Current());
  if (!blockedByTutorial) SetSupplierRatio(e.supplierRatio);
  return std::move(e.moneyPerSecond);
}

}  // namespace Balancing::General
