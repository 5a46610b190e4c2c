#pragma once
// The workshop and boat upgrades as actions: their price (one level, ten, or as many as the balance
// covers), refusal and effect on the record. MarketModel dispatches the Upgrade and UpgradeBoat
// actions here.

#include "model/MarketModel.h"

namespace model {

Quote QueryUpgrade(const MarketModel& model, const Upgrade& action);
Outcome ExecuteUpgrade(MarketModel& model, const Upgrade& action);
Quote QueryBoatUpgrade(const MarketModel& model, const UpgradeBoat& action);
Outcome ExecuteBoatUpgrade(MarketModel& model, const UpgradeBoat& action);

}  // namespace model
