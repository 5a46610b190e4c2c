#pragma once
// The SDL side of `bazaar-sim run`: the chart (platform/chart) and the simulator window.

#include "tools/simulator/RunViews.h"

namespace sim {

RunViews GraphicalRunViews();

}  // namespace sim
