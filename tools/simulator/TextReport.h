#pragma once
// The simulator's display elements as a text block: one labelled line per element, then a table of
// the slots that have a record.

#include <ostream>

#include "tools/simulator/SimulationDisplays.h"

namespace sim {

void PrintDisplays(std::ostream& out, const SimulationDisplays& displays);

}  // namespace sim
