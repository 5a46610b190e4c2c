#pragma once
// What the upgrade panels (a workshop's, the boat's) share about their buy buttons.

#include "model/MarketModel.h"
#include "ui/BulkUpgradeSwitch.h"

namespace ui {

// The count an upgrade action names for the bulk switch's amount (1, 10 or MAX).
inline model::UpgradeCount BulkUpgradeCount(int bulkAmount) {
  return bulkAmount == BulkUpgradeSwitch::MaxAmount ? model::UpgradeCount{model::UpgradeCount::max}
                                                    : model::UpgradeCount{bulkAmount};
}

// Whether the balance pays a quote (a tutorial lock greys the button on its own).
inline bool Affordable(const model::Quote& q) {
  return q.allowed() || q.refusal == model::Refusal::lockedByTutorial;
}

}  // namespace ui
