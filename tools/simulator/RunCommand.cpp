/*
 * Carries out the run command: it parses the options, checks the output files, plays a
 * SimulationRunner and prints or writes the results. Purchases flow from the runner through one
 * fan-out listener to the CSV writer and the chart recorder, while the state texts are read from
 * the runner itself. The headless loop advances in chunks cut at the next point that needs
 * attention. Bad options and failures end the command early with a message and an exit code.
 */
#include "tools/simulator/RunCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/core/CommandLine.h"
#include "tools/simulator/Command.h"
#include "tools/simulator/ProgressBar.h"
#include "tools/simulator/PurchaseCsv.h"
#include "tools/simulator/RunOptions.h"
#include "tools/simulator/SimulationRunner.h"
#include "tools/simulator/TextReport.h"

namespace sim {

namespace {

constexpr int ExitFailure = 1;

// Hands every purchase to each listener in turn.
class PurchaseFanOut final : public SimulationRunner::PurchaseListener {
 public:
  // Listeners are called in the order they were added. The pointers are not owned, so
  // RunSimulation keeps the CSV writer and the chart alive while the runner plays.
  void Add(SimulationRunner::PurchaseListener* l) { _listeners.push_back(l); }
  void OnPurchase(const SimulationRunner::Purchase& p) override {
    for (auto* l : _listeners)
      l->OnPurchase(p);
  }
  bool empty() const { return _listeners.empty(); }

 private:
  std::vector<SimulationRunner::PurchaseListener*> _listeners;
};

void PrintState(std::ostream& out, SimulationRunner& runner) {
  out << "== tick " << runner.ticks() << ", frame " << runner.frames() << " ==\n";
  PrintDisplays(out, runner.displays());
}

// isatty answers for the process's standard error only, so a different stream, such as a string
// stream, counts as no terminal.
bool ErrIsTerminal(const std::ostream& err) {
  return &err == &std::cerr && isatty(STDERR_FILENO) == 1;
}

// Plays the runner headless until the options say stop; prints as asked.
void RunHeadless(SimulationRunner& runner, const RunOptions& o, std::ostream& out, ProgressBar& progress) {
  const std::int64_t limit = o.TickLimit();
  std::int64_t nextPrint = o.every ? *o.every : std::numeric_limits<std::int64_t>::max();
  std::int64_t lastPrinted = -1;
  // Checked before the loop as well: a fresh run already has one workshop, so a target of 1 plays
  // no tick at all.
  bool reached = o.untilWorkshops && runner.workshopCount() >= *o.untilWorkshops;
  progress.Update(runner.ticks(), runner.workshopCount());
  while (runner.ticks() < limit && !(reached && runner.ticksIntoFrame() == 0)) {
    // Stop at whichever comes first: the limit, the next print or the next progress update. With
    // limit 100, tick 60 and a print due at 90, the chunk is at most 30.
    std::int64_t chunk = limit - runner.ticks();
    chunk = std::min(chunk, nextPrint - runner.ticks());
    chunk = std::min(chunk, progress.NextUpdateTick() - runner.ticks());
    if (reached)
      chunk = std::min<std::int64_t>(chunk, SimulationRunner::TicksPerFrame - runner.ticksIntoFrame());
    // Advance plays nothing for a count of zero, so the floor of 1 keeps the loop moving. It also
    // returns early after a purchase, which lets the workshop count be checked below.
    runner.Advance(std::max<std::int64_t>(chunk, 1));
    if (runner.ticks() >= nextPrint) {
      progress.Finish();  // the block starts on a line of its own
      PrintState(out, runner);
      out << '\n';
      lastPrinted = runner.ticks();
      nextPrint += *o.every;
    }
    if (o.untilWorkshops && runner.workshopCount() >= *o.untilWorkshops) reached = true;
    progress.Update(runner.ticks(), runner.workshopCount());
  }
  progress.Finish();
  // The last state may already have been printed in the loop; the initial -1 makes even a run of
  // zero ticks print once.
  if (lastPrinted != runner.ticks()) PrintState(out, runner);
}

}  // namespace

int RunSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const RunViews& views) {
  RunOptions o;
  try {
    o = ParseRunOptions(args);
  } catch (const engine::CommandLineError& e) {
    err << "bazaar-sim run: " << e.what() << '\n';
    return ExitUsage;
  }
  if (o.help) {
    out << RunHelp();
    return ExitOk;
  }
  if ((o.window && views.runWindow == nullptr) || (!o.chartPath.empty() && views.makeChart == nullptr)) {
    err << "bazaar-sim run: " << (o.window ? "--window" : "--chart")
        << " is not available here (the graphical outputs are not linked)\n";
    return ExitFailure;
  }

  // Open the outputs first, so that a bad path fails before a long run.
  std::ofstream csvFile;
  if (!o.csvPath.empty()) {
    csvFile.open(o.csvPath, std::ios::binary | std::ios::trunc);
    if (!csvFile) {
      err << "bazaar-sim run: cannot write '" << o.csvPath << "'\n";
      return ExitFailure;
    }
  }
  if (!o.chartPath.empty()) {
    // Probe without touching an existing file; the chart is written when the run is done.
    std::error_code ec;
    const bool existed = std::filesystem::exists(o.chartPath, ec);
    // Append mode creates a missing file but keeps the contents of an existing one, so `existed`
    // has to be read before this.
    const bool writable = static_cast<bool>(std::ofstream(o.chartPath, std::ios::binary | std::ios::app));
    if (!existed) std::filesystem::remove(o.chartPath, ec);
    if (!writable) {
      err << "bazaar-sim run: cannot write '" << o.chartPath << "'\n";
      return ExitFailure;
    }
  }

  SimulationRunner runner(o.flags);
  PurchaseFanOut listeners;
  std::unique_ptr<PurchaseCsv> csv;
  std::unique_ptr<ChartRecorder> chart;
  if (csvFile.is_open()) {
    csv = std::make_unique<PurchaseCsv>(csvFile);
    listeners.Add(csv.get());
  }
  if (!o.chartPath.empty()) {
    chart = views.makeChart();
    listeners.Add(chart.get());
  }
  if (!listeners.empty()) runner.SetPurchaseListener(&listeners);

  if (o.window) {
    std::string error;
    const int code = views.runWindow(runner, o, chart.get(), error);
    if (code != ExitOk) {
      err << "bazaar-sim run: " << error << '\n';
      return code;
    }
    PrintState(out, runner);
  } else {
    runner.Start();
    if (chart) chart->Begin(runner);
    ProgressBar progress(err, o.TickLimit(), o.untilWorkshops.value_or(0), ErrIsTerminal(err));
    RunHeadless(runner, o, out, progress);
  }

  if (csvFile.is_open()) {
    // Flush here, since an error met in the stream's destructor would go unreported.
    csvFile.flush();
    if (!csvFile) {
      err << "bazaar-sim run: writing '" << o.csvPath << "' failed\n";
      return ExitFailure;
    }
  }
  if (chart) {
    try {
      chart->Save(o.chartPath, runner, o.variant);
    } catch (const std::runtime_error& e) {
      err << "bazaar-sim run: chart: " << e.what() << '\n';
      return ExitFailure;
    }
  }
  out.flush();
  return ExitOk;
}

}  // namespace sim
