#pragma once
// What many estimates of one variant share, for callers that estimate over and over (the balancing
// simulator scores dozens of slot lists per purchase): unit prices by slot and level, each
// workshop's time per visitor by its levels, and each slot's money per second by unit price level and
// rate. Results are identical to the plain estimate's. Not synchronized: one cache per thread.

#include <array>
#include <cstddef>
#include <cstdint>

#include "economy/BuildingLevel.h"
#include "economy/Lookup.h"
#include "economy/PseudoCash.h"
#include "economy/UnitPriceTable.h"
#include "economy/VariantFlags.h"

class IdleEstimateCache {
 public:
  IdleEstimateCache(const VariantFlags& flags, bool megaBoost) : _unitPrices(flags, megaBoost) {}

  float CycleDurationPerVisitor(const BuildingLevel& levels, int slot);
  // UnitPrice(unitPriceLevel, slot) * milliRate / 1000.
  const PseudoCash& SaleMoney(int unitPriceLevel, int slot, std::int64_t milliRate);

 private:
  static constexpr std::size_t Ways = 8;  // entries kept per slot, replaced in turn
  struct Cycle {
    BuildingLevel levels{-1, -1, -1, -1, -1};
    float duration = 0.0f;
  };
  struct Money {
    std::int32_t level = -1;
    std::int64_t milliRate = -1;
    PseudoCash money;
  };
  struct Slot {
    std::array<Cycle, Ways> cycles{};
    std::array<Money, Ways> money{};
    std::size_t nextCycle = 0, nextMoney = 0;
  };
  Slot* SlotEntry(int slot);

  UnitPriceTable _unitPrices;
  std::array<Slot, Lookup::SlotCount> _slots{};
  PseudoCash _scratch;
};
