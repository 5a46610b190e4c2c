#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sim {

// bazaar-sim run [options]: plays the balancing simulator headless (or in a window) and prints its
// display elements; optionally writes every purchase as CSV and a chart of the run as PNG.
int RunSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sim
