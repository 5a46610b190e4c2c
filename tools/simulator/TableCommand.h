#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sim {

// bazaar-sim table workshop|supplier|slots|managers [options]: a balancing table as CSV.
int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sim
