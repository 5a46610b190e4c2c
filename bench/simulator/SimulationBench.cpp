// How fast the simulator plays: simulated seconds per wall-clock second, leaping over the ticks in
// which nothing can be bought (headless) and tick by tick (the window's path), one runner per thread;
// and the wall time of whole runs through the command: until the fifteenth workshop, and one year.
#include <benchmark/benchmark.h>

#include <sstream>

#include "tools/simulator/Command.h"
#include "tools/simulator/SimulationRunner.h"

namespace {

// The first simulated hour, as the headless run plays it.
void BM_SimulateHourLeaping(benchmark::State& state) {
  std::int64_t simulated = 0;
  for (auto _ : state) {
    SimulationRunner runner;
    runner.Start();
    while (runner.ticks() < 3600)
      runner.Advance(3600 - runner.ticks());
    simulated += runner.ticks();
    benchmark::DoNotOptimize(runner.cash());
  }
  state.counters["simulated_s_per_s"] =
      benchmark::Counter(static_cast<double>(simulated), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateHourLeaping)->Unit(benchmark::kMillisecond)->UseRealTime()->ThreadRange(1, 4);

// The same hour frame by frame, three ticks each.
void BM_SimulateHourFrameByFrame(benchmark::State& state) {
  std::int64_t simulated = 0;
  for (auto _ : state) {
    SimulationRunner runner;
    runner.Start();
    for (int frame = 0; frame < 1200; ++frame)
      runner.Frame();
    simulated += runner.ticks();
    benchmark::DoNotOptimize(runner.cash());
  }
  state.counters["simulated_s_per_s"] =
      benchmark::Counter(static_cast<double>(simulated), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateHourFrameByFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// `bazaar-sim run --until-workshops 15`, end to end (text output to memory).
void BM_RunUntilFifteenWorkshops(benchmark::State& state) {
  std::string last;
  for (auto _ : state) {
    std::ostringstream out, err;
    const int code = sim::Dispatch({"run", "--until-workshops", "15"}, out, err);
    if (code != 0) state.SkipWithError(err.str().c_str());
    last = out.str();
  }
  // The simulated time reached: the first line is "== tick T, frame F ==".
  const auto tick = std::stod(last.substr(8, last.find(',') - 8));
  state.counters["simulated_s"] = tick;
}
BENCHMARK(BM_RunUntilFifteenWorkshops)->Unit(benchmark::kMillisecond)->UseRealTime();

// `bazaar-sim run` with no stop option: the default bound of one simulated year.
void BM_RunOneYear(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out, err;
    if (sim::Dispatch({"run"}, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  state.counters["simulated_s_per_s"] =
      benchmark::Counter(31536000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunOneYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
