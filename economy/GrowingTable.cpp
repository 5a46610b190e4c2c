/*
 * Stores each row in blocks of 256 entries and extends it when a query passes its end. At compares
 * the index with the published size: if covered, it reads without the mutex; otherwise it locks,
 * appends up to the index and returns the entry.
 */
#include "economy/GrowingTable.h"

GrowingTable::GrowingTable(const std::vector<std::vector<PseudoCash>>& rows, Grow grow) : _grow(grow) {
  _rows.reserve(rows.size());
  for (const auto& entries : rows) {
    // At derives a new entry from entry size - 1, which an empty row lacks.
    if (entries.empty()) throw std::invalid_argument("a growing table row needs a first entry");
    auto row = std::make_unique<Row>();
    for (const PseudoCash& e : entries)
      Append(*row, e);
    _rows.push_back(std::move(row));
  }
}

GrowingTable::~GrowingTable() {
  for (auto& row : _rows) {
    for (auto& block : row->blocks)
      delete[] block.load(std::memory_order_relaxed);
  }
}

const PseudoCash& GrowingTable::Entry(const Row& row, std::size_t index) {
  // Index 300 is entry 44 of block 1. The caller must know that the index is below the size.
  return row.blocks[index / BlockSize].load(std::memory_order_relaxed)[index % BlockSize];
}

void GrowingTable::Append(Row& row, PseudoCash value) {
  const std::size_t index = row.size.load(std::memory_order_relaxed);
  if (index >= MaxRowSize) throw std::out_of_range("growing table row is full");
  auto& block = row.blocks[index / BlockSize];
  PseudoCash* entries = block.load(std::memory_order_relaxed);
  if (entries == nullptr) {
    entries = new PseudoCash[BlockSize];
    block.store(entries, std::memory_order_relaxed);
  }
  entries[index % BlockSize] = std::move(value);
  // Publishes the entry (and its block) to readers that acquire the new size.
  row.size.store(index + 1, std::memory_order_release);
}

PseudoCash GrowingTable::At(std::size_t row, std::size_t index) {
  if (row >= _rows.size()) throw std::out_of_range("no table row " + std::to_string(row));
  if (index >= MaxRowSize) throw std::out_of_range("table index " + std::to_string(index) + " is too large");
  Row& r = *_rows[row];
  if (index < r.size.load(std::memory_order_acquire)) return Entry(r, index);
  std::lock_guard lock(_growMutex);
  // The size is read again under the lock, since another thread may have grown the row meanwhile.
  for (std::size_t size = r.size.load(std::memory_order_relaxed); size <= index; ++size) {
    Append(r, _grow(Entry(r, size - 1), size));
  }
  return Entry(r, index);
}
