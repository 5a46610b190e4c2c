#pragma once
// The balancing tables. The four growing ones are shared caches: entries appended for one query
// stay for the run and are seen by every later one (see GrowingTable for the locking).

#include <array>
#include <cstdint>
#include <memory>

#include "economy/GrowingTable.h"
#include "economy/PseudoCash.h"

namespace Lookup {

inline constexpr int SlotCount = 15;

namespace SellerUpgradeCosts {
// B(slot): the base price of each slot's workshop, from which its prices and revenues derive.
const std::array<PseudoCash, SlotCount>& newSellerTable();
// One row per slot; entry i is the price of the seller upgrade from combined level i to i + 1.
// A row grows by last * 116 / 100.
GrowingTable& table();
// A fresh table in its initial state (benchmarks, tests).
std::unique_ptr<GrowingTable> NewTable();
}  // namespace SellerUpgradeCosts

namespace BuildingServiceRevenue {
// One row per slot; entry i is the revenue per second of combined level i + 1. A row grows by
// last * 110 / 100, doubled at the boost levels 10, 25 and 50 (entries 9, 24, 49).
GrowingTable& table();
// A fresh table in its initial state (benchmarks, tests).
std::unique_ptr<GrowingTable> NewTable();
}  // namespace BuildingServiceRevenue

namespace SupplierPerformance {
// One row; entry L is the value per second at storage level L. Grows by last * 112 / 100.
GrowingTable& table();
// A fresh table in its initial state (benchmarks, tests).
std::unique_ptr<GrowingTable> NewTable();
}  // namespace SupplierPerformance

namespace SupplierUpgradeCosts {
// One row; entry L is the price of the supplier upgrade from level L to L + 1. Grows by last * 215 / 100.
GrowingTable& newSellerBehaviourTable();
// A fresh table in its initial state (benchmarks, tests).
std::unique_ptr<GrowingTable> NewTable();
}  // namespace SupplierUpgradeCosts

}  // namespace Lookup
