#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sim {

// bazaar-sim cash VALUE...: the display form of each amount, one per line.
int RunCash(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sim
