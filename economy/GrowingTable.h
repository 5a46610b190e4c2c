#pragma once
// A table of cash rows that grows on demand and keeps what it appended, shared by every caller.
//
// Thread safety: each table has one reader-writer lock. Lookups of entries that exist take it
// shared (the common case: repeated queries cost a lookup); growing a row takes it exclusively.
// Entries are handed out by value, so no caller holds a reference into a row that may move.

#include <cstddef>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/PseudoCash.h"

class GrowingTable {
 public:
  // next(row) returns the entry to append to `row` (which holds at least one entry).
  using Grow = PseudoCash (*)(const std::vector<PseudoCash>& row);

  GrowingTable(std::vector<std::vector<PseudoCash>> rows, Grow grow) : _rows(std::move(rows)), _grow(grow) {}

  // Entry `index` of row `row`, appending entries first while the row is too short.
  PseudoCash At(std::size_t row, std::size_t index) {
    if (row >= _rows.size()) throw std::out_of_range("no table row " + std::to_string(row));
    {
      std::shared_lock lock(_mutex);
      const auto& entries = _rows[row];
      if (index < entries.size()) return entries[index];
    }
    std::unique_lock lock(_mutex);
    auto& entries = _rows[row];
    while (entries.size() <= index)
      entries.push_back(_grow(entries));
    return entries[index];
  }

  std::size_t RowCount() const { return _rows.size(); }
  std::size_t RowSize(std::size_t row) const {
    std::shared_lock lock(_mutex);
    return _rows.at(row).size();
  }

 private:
  mutable std::shared_mutex _mutex;
  std::vector<std::vector<PseudoCash>> _rows;
  Grow _grow;
};
