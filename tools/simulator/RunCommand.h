#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/simulator/RunViews.h"

namespace sim {

// bazaar-sim run [options]: plays the balancing simulator headless (or in a window) and prints its
// display elements; optionally writes every purchase as CSV and, through `views`, a chart of the run
// as PNG.
int RunSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const RunViews& views);

}  // namespace sim
