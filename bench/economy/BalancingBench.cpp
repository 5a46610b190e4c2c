// The balancing's growing tables and level split: the first query of a high level on a fresh table
// appends up to 500 entries; repeated queries must cost a lookup.
#include <benchmark/benchmark.h>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingSeller.h"
#include "economy/Lookup.h"

namespace {

// Building and freeing the table happen with the timer paused, so the measured time is the growth
// inside `At`. A new table for each pass is essential: a kept one would already hold the entries
// after the first pass.
void BM_UpgradeCostsFreshTable(benchmark::State& state) {
  const auto slot = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto table = Lookup::SellerUpgradeCosts::NewTable();
    state.ResumeTiming();
    PseudoCash price = table->At(slot, 500);
    benchmark::DoNotOptimize(price);
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
}

void BM_UpgradeCostsRepeated(benchmark::State& state) {
  const int slot = static_cast<int>(state.range(0));
  // Asks once before the loop so that the timed passes find the entries in place and measure the
  // lookup.
  benchmark::DoNotOptimize(Balancing::Seller::UpgradeCosts(slot, 500));
  for (auto _ : state) {
    PseudoCash price = Balancing::Seller::UpgradeCosts(slot, 500);
    benchmark::DoNotOptimize(price);
  }
}

void BM_SplitUpgradeLevel(benchmark::State& state) {
  const int slot = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto levels = Balancing::Seller::SplitUpgradeLevel(500, slot);
    benchmark::DoNotOptimize(levels);
  }
}

// The arguments stay the same in all passes, so this shows the cost of repeating one query at
// level 500.
void BM_ServiceSalesRevenueRepeated(benchmark::State& state) {
  const int slot = static_cast<int>(state.range(0));
  for (auto _ : state) {
    PseudoCash revenue = Balancing::Building::ServiceSalesRevenue(slot, 500, false);
    benchmark::DoNotOptimize(revenue);
  }
}

}  // namespace

BENCHMARK(BM_UpgradeCostsFreshTable)->Arg(0)->Arg(5)->Arg(14);
BENCHMARK(BM_UpgradeCostsRepeated)->Arg(0)->Arg(14);
// Four threads call the same static function at once, so any cost of sharing shows beside the
// single-threaded rows.
BENCHMARK(BM_UpgradeCostsRepeated)->Arg(0)->Arg(14)->Threads(4);
BENCHMARK(BM_SplitUpgradeLevel)->Arg(0)->Arg(14);
BENCHMARK(BM_ServiceSalesRevenueRepeated)->Arg(0)->Arg(14);
