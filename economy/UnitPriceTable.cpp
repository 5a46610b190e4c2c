/*
 * Looks prices up in per-slot rows that grow on demand, computing an entry on its first request.
 */
#include "economy/UnitPriceTable.h"

#include <cstddef>

#include "economy/BalancingSeller.h"

const PseudoCash& UnitPriceTable::Get(int level, int slot) {
  if (slot < 0 || slot >= Lookup::SlotCount || level < 1 || level > MaxCachedLevel) {
    _scratch = Balancing::Seller::UnitPrice(level, slot, _megaBoost, _flags);
    return _scratch;
  }
  std::deque<Entry>& row = _rows[static_cast<std::size_t>(slot)];
  const auto index = static_cast<std::size_t>(level - 1);
  // Asking for level 50 first creates 50 entries, 49 of them without a price, hence the `known`
  // flag.
  if (row.size() <= index) row.resize(index + 1);
  Entry& e = row[index];
  if (!e.known) {
    e.price = Balancing::Seller::UnitPrice(level, slot, _megaBoost, _flags);
    e.known = true;
  }
  return e.price;
}
