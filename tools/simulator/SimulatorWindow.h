#pragma once
// The simulator in a window of its own: the runner in a scene, its display elements as texts,
// uncapped up to 300 frames per second without vertical sync.

#include <string>

#include "tools/simulator/RunOptions.h"
#include "tools/simulator/RunViews.h"
#include "tools/simulator/SimulationRunner.h"

namespace sim {

// Starts `runner` in the simulator scene and runs it until the window closes or the options' stop
// condition holds. `chart` (optional) is begun when the runner starts. Returns an exit code, with
// `error` set when it is not 0.
int RunSimulatorWindow(SimulationRunner& runner, const RunOptions& options, ChartRecorder* chart,
                       std::string& error);

}  // namespace sim
