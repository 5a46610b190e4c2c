#pragma once
// The reports the game's team reads first, computed from the stored events of either store:
//   tutorial     devices reaching each TutorialStep, with the drop from the step before
//   retention    day-1 and day-7 retention by install day (appinstall, then appstart/appresume)
//   sessions     sessions per device and their length
//   variants     rewarded videos finished and cash spent per A/B variant, side by side
//   bottlenecks  workshops most often shown as bottlenecks or left short by the supplier
// as an aligned text table or as CSV.

#include <string>
#include <vector>

#include "tools/collector/Store.h"

namespace collector {

// The kinds above, in that order.
const std::vector<std::string>& ReportKinds();
// Throws std::invalid_argument for an unknown kind.
std::string Report(CollectorStore& store, const std::string& kind, bool csv);

}  // namespace collector
