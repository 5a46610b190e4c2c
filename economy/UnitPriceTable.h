#pragma once
// Unit prices (Balancing::Seller::UnitPrice) by slot and level for one variant and mega-boost state,
// each computed once. A unit price is a big power (111^(level-1) / 100^(level-1)), and the idle
// estimate asks for the same few levels over and over: the balancing simulator scores dozens of
// estimates per purchase.
//
// Not synchronized: keep one table per thread (each simulator runner owns its own). The returned
// reference stays valid for the table's life, except for levels outside the cached range (below 1 or
// above MaxCachedLevel) and slots outside 0..14, whose price is computed anew into a scratch value
// that the next such call overwrites.

#include <array>
#include <deque>

#include "economy/Lookup.h"
#include "economy/PseudoCash.h"
#include "economy/VariantFlags.h"

class UnitPriceTable {
 public:
  static constexpr int MaxCachedLevel = 4096;

  UnitPriceTable(const VariantFlags& flags, bool megaBoost) : _flags(flags), _megaBoost(megaBoost) {}

  // Equal to Balancing::Seller::UnitPrice(level, slot, megaBoost, flags).
  const PseudoCash& Get(int level, int slot);

  const VariantFlags& flags() const { return _flags; }
  bool megaBoost() const { return _megaBoost; }

 private:
  struct Entry {
    bool known = false;
    PseudoCash price;
  };
  VariantFlags _flags;
  bool _megaBoost;
  std::array<std::deque<Entry>, Lookup::SlotCount> _rows;  // index level - 1; growing keeps references
  PseudoCash _scratch;
};
