#include "tools/simulator/SimulatorWindow.h"

namespace sim {

int RunSimulatorWindow(SimulationRunner& /*runner*/, const RunOptions& /*options*/, RunChart* /*chart*/,
                       std::string& error) {
  error = "--window is not available: this build has no window layer yet; run headless instead";
  return 1;
}

}  // namespace sim
