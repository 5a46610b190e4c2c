/*
 * Supplies the run command with a factory that makes a new chart per call and with the window
 * function.
 */
#include "tools/simulator/GraphicalViews.h"

#include "tools/simulator/RunChart.h"
#include "tools/simulator/SimulatorWindow.h"

namespace sim {

RunViews GraphicalRunViews() {
  RunViews views;
  views.makeChart = []() -> std::unique_ptr<ChartRecorder> { return std::make_unique<RunChart>(); };
  views.runWindow = &RunSimulatorWindow;
  return views;
}

}  // namespace sim
