/*
 * Remembers recent results for each slot, so repeated estimates skip the formulas. Both lookups
 * scan the slot's small array and, on a miss, overwrite its entries in turn: the ninth distinct
 * key replaces the first. A slot out of range has no entry, so its result is computed anew on each
 * call.
 */
#include "state/IdleEstimateCache.h"

#include "economy/BalancingSeller.h"

IdleEstimateCache::Slot* IdleEstimateCache::SlotEntry(int slot) {
  if (slot < 0 || slot >= Lookup::SlotCount) return nullptr;
  return &_slots[static_cast<std::size_t>(slot)];
}

float IdleEstimateCache::CycleDurationPerVisitor(const BuildingLevel& levels, int slot) {
  Slot* s = SlotEntry(slot);
  if (s == nullptr) return Balancing::Seller::CompleteCycleDurationPerVisitor(levels, slot);
  // The time per visitor does not depend on the unit price level.
  for (const Cycle& c : s->cycles) {
    if (c.levels.service == levels.service && c.levels.reload == levels.reload &&
        c.levels.sellerCapacity == levels.sellerCapacity && c.levels.shelfCapacity == levels.shelfCapacity)
      return c.duration;
  }
  Cycle& c = s->cycles[s->nextCycle];
  s->nextCycle = (s->nextCycle + 1) % Ways;
  c.levels = levels;
  c.duration = Balancing::Seller::CompleteCycleDurationPerVisitor(levels, slot);
  return c.duration;
}

// The reference points into the cache: a later miss on the same slot, or another call with a slot
// out of range, can overwrite the amount. Use or copy it before the next call.
const PseudoCash& IdleEstimateCache::SaleMoney(int unitPriceLevel, int slot, std::int64_t milliRate) {
  Slot* s = SlotEntry(slot);
  if (s == nullptr) {
    _scratch = _unitPrices.Get(unitPriceLevel, slot) * milliRate / 1000;
    return _scratch;
  }
  for (const Money& m : s->money)
    if (m.level == unitPriceLevel && m.milliRate == milliRate) return m.money;
  Money& m = s->money[s->nextMoney];
  s->nextMoney = (s->nextMoney + 1) % Ways;
  m.level = unitPriceLevel;
  m.milliRate = milliRate;
  m.money = _unitPrices.Get(unitPriceLevel, slot) * milliRate / 1000;
  return m.money;
}
