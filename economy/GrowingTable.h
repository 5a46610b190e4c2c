#pragma once
// A table of cash rows that grows on demand and keeps what it appended, shared by every caller.
//
// Thread safety: entries never move or change once appended (rows are stored in fixed blocks), and
// each row publishes its length atomically after the new entries are in place. Reading an existing
// entry therefore takes no lock, so many simulations can share the table without contention; only
// growing a row takes the table's mutex. Entries are handed out by value.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/PseudoCash.h"

class GrowingTable {
 public:
  // Returns the entry to append at `index`, given the row's last entry (index - 1).
  using Grow = PseudoCash (*)(const PseudoCash& last, std::size_t index);

  static constexpr std::size_t BlockSize = 256;
  static constexpr std::size_t MaxBlocks = 64;
  // Longest a row can grow (far above the highest level of the game).
  static constexpr std::size_t MaxRowSize = BlockSize * MaxBlocks;

  // Every initial row must hold at least one entry.
  GrowingTable(const std::vector<std::vector<PseudoCash>>& rows, Grow grow);
  ~GrowingTable();
  GrowingTable(const GrowingTable&) = delete;
  GrowingTable& operator=(const GrowingTable&) = delete;

  // Entry `index` of row `row`, appending entries first while the row is too short. Throws
  // std::out_of_range for a row that does not exist or an index beyond MaxRowSize.
  PseudoCash At(std::size_t row, std::size_t index);

  std::size_t RowCount() const { return _rows.size(); }
  std::size_t RowSize(std::size_t row) const { return _rows.at(row)->size.load(std::memory_order_acquire); }

 private:
  struct Row {
    std::array<std::atomic<PseudoCash*>, MaxBlocks> blocks{};
    std::atomic<std::size_t> size{0};
  };
  static const PseudoCash& Entry(const Row& row, std::size_t index);
  // Appends under the mutex (or during construction).
  static void Append(Row& row, PseudoCash value);

  std::vector<std::unique_ptr<Row>> _rows;
  Grow _grow;
  std::mutex _growMutex;
};
