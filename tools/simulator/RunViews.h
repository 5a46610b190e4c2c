#pragma once
// What needs the engine beyond the economy: the run's two graphical outputs, --chart and --window
// (the renderer), and the `market` command (the game's whole market scene). The commands themselves
// link no SDL: the program hands these in (bazaar_simulator_views and bazaar_simulator_market, wired
// in main.cpp), and without them these fail with a message.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tools/simulator/SimulationRunner.h"

namespace sim {

struct RunOptions;

// Follows a run's purchases and draws them as a chart.
class ChartRecorder : public SimulationRunner::PurchaseListener {
 public:
  // Notes the started runner's cash and idle rate.
  virtual void Begin(const SimulationRunner& runner) = 0;
  // Draws the chart of the run up to the runner's present state. Throws std::runtime_error.
  virtual void Save(const std::string& path, const SimulationRunner& runner,
                    const std::string& variant) const = 0;
};

struct RunViews {
  std::unique_ptr<ChartRecorder> (*makeChart)() = nullptr;
  // Plays `runner` in a window until it closes or the options' stop rule holds; `chart` (may be null)
  // is begun when the runner starts. Returns an exit code, with `error` set when it is not 0.
  int (*runWindow)(SimulationRunner& runner, const RunOptions& options, ChartRecorder* chart,
                   std::string& error) = nullptr;
  // `bazaar-sim market` (tools/simulator/MarketCommand.h).
  int (*runMarket)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) = nullptr;
};

}  // namespace sim
