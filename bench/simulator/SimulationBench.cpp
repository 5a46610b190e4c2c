// How fast the simulator plays: simulated seconds per wall-clock second, leaping over the ticks in
// which nothing can be bought (headless) and tick by tick (the window's path), one runner per thread;
// and the wall time of whole runs through the command: until the fifteenth workshop, and one year.
// BM_EstimateCacheSpeedup plays the run to fifteen workshops with and without the runner's estimate
// cache (the path before the cache existed) and reports both times and their ratio.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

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
  double simulated = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const int code = sim::Dispatch({"run", "--until-workshops", "15"}, out, err);
    if (code != 0) state.SkipWithError(err.str().c_str());
    last = out.str();
    // The simulated time reached: the first line is "== tick T, frame F ==".
    simulated += std::stod(last.substr(8, last.find(',') - 8));
  }
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["simulated_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunUntilFifteenWorkshops)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run of `bazaar-sim run --until-workshops 15` (to the end of the frame that builds the fifteenth).
std::int32_t RunToFifteen(const VariantFlags& flags, bool cacheEstimates) {
  SimulationRunner runner(flags, cacheEstimates);
  runner.Start();
  while (runner.workshopCount() < 15)
    runner.Advance(31536000 - runner.ticks());
  while (runner.ticksIntoFrame() != 0)
    runner.Tick();
  return runner.ticks();
}

// Both paths in one run, alternating, best of several each; arg 0: Base, 1: the default variant.
void BM_EstimateCacheSpeedup(benchmark::State& state) {
  VariantFlags flags;
  if (state.range(0) == 1) flags.hasDoublePrice = flags.hasNewBuyerBehaviour = flags.hasMoneyCollect = true;
  using Clock = std::chrono::steady_clock;
  double bestCached = 1e9, bestUncached = 1e9;
  for (auto _ : state) {
    for (const bool cached : {false, true}) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(RunToFifteen(flags, cached));
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      (cached ? bestCached : bestUncached) = std::min(cached ? bestCached : bestUncached, ms);
    }
  }
  state.counters["uncached_ms"] = bestUncached;
  state.counters["cached_ms"] = bestCached;
  state.counters["speedup"] = bestUncached / bestCached;
}
BENCHMARK(BM_EstimateCacheSpeedup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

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

extern "C" char** environ;

// Wall milliseconds of one run of `argv` (its output thrown away).
double RunMilliseconds(const std::vector<std::string>& args) {
  std::vector<std::string> copies(args);
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool ran = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                   ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return ran ? ms : -1;
}

// The start-up of `bazaar-sim --help` and `bazaar-sim cash 1000` against a plain hello-world program,
// run alternately (best of each), so the ratios hold on a busy machine.
void BM_StartupToHelloWorld(benchmark::State& state) {
  double hello = 1e9, help = 1e9, cash = 1e9;
  bool failed = false;
  for (auto _ : state) {
    const double h = RunMilliseconds({BAZAAR_HELLO_EXECUTABLE});
    const double s = RunMilliseconds({BAZAAR_SIM_EXECUTABLE, "--help"});
    const double c = RunMilliseconds({BAZAAR_SIM_EXECUTABLE, "cash", "1000"});
    failed = failed || h < 0 || s < 0 || c < 0;
    hello = std::min(hello, h);
    help = std::min(help, s);
    cash = std::min(cash, c);
  }
  if (failed) state.SkipWithError("a program failed");
  state.counters["hello_ms"] = hello;
  state.counters["help_ms"] = help;
  state.counters["cash_ms"] = cash;
  state.counters["help_ratio"] = help / hello;
  state.counters["cash_ratio"] = cash / hello;
}
BENCHMARK(BM_StartupToHelloWorld)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
