// Text lookup: one hash probe and one formatting pass per Get; the table rebuild on a locale change.

#include <benchmark/benchmark.h>

#include "localization/LocalizationManager.h"

namespace {

// Times text lookups against one shared table and, separately, the loading of that table. The Get
// cases fetch the manager and build their arguments before the timed loop, then pass each result
// to DoNotOptimize so that the compiler can't drop the call. They differ in the key and in what
// goes with it: nothing, a list of strings or a flag.
LocalizationManager& Manager() {
  static LocalizationManager manager;
  // The first case to run pays for the load here, before its timed loop; later cases find the
  // table filled.
  if (manager.localizedText.empty()) manager.LoadLocalizedText();
  return manager;
}

void BM_GetPlainText(benchmark::State& state) {
  LocalizationManager& manager = Manager();
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.Get("manager.buttonsDefault"));
}
BENCHMARK(BM_GetPlainText);

void BM_GetWithDefaultArguments(benchmark::State& state) {
  LocalizationManager& manager = Manager();
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.Get("idleDialog.content"));
}
BENCHMARK(BM_GetWithDefaultArguments);

void BM_GetWithArguments(benchmark::State& state) {
  LocalizationManager& manager = Manager();
  const std::vector<std::string> args = {"1", "2", "34", "56", "1.25M"};
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.Get("idleDialog.content", args));
}
BENCHMARK(BM_GetWithArguments);

void BM_GetShortTextWithOneArgument(benchmark::State& state) {
  LocalizationManager& manager = Manager();
  const std::vector<std::string> args = {"12"};
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.Get("supplier.levelButton", args));
}
BENCHMARK(BM_GetShortTextWithOneArgument);

void BM_GetNewSeller(benchmark::State& state) {
  LocalizationManager& manager = Manager();
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.Get("storyTeller.tutorial_step04_01", true));
}
BENCHMARK(BM_GetNewSeller);

void BM_GetMissingKey(benchmark::State& state) {
  LocalizationManager& manager = Manager();
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.Get("newBuilding.sessionBlockerAdWatched"));
}
BENCHMARK(BM_GetMissingKey);

void BM_LoadLocalizedText(benchmark::State& state) {
  // Local rather than shared: from the second pass on, the load runs on a manager that has been
  // loaded before.
  LocalizationManager manager;
  for (auto _ : state) {
    manager.LoadLocalizedText();
    benchmark::DoNotOptimize(manager.localizedText.size());
  }
}
BENCHMARK(BM_LoadLocalizedText);

}  // namespace
