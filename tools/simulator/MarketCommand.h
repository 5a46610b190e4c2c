#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sim {

// bazaar-sim market [options]: plays the real market scene headless from a save, or from every stage
// of a folder, and prints a table of the idle estimate against what the market really earned.
int RunMarket(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sim
