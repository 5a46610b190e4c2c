#pragma once
// The workshop and boat upgrades as actions, driven by the kinds' table (UpgradeKinds.h): the query
// (how many levels a count buys, their price, allowed or why not) and the purchase, which asks again,
// charges the wallet, raises the level, tells the market through the upgrade channel, refreshes the
// idle rate and logs the upgrade event. MarketModel dispatches the Upgrade and UpgradeBoat actions here.

#include "model/MarketModel.h"
#include "model/UpgradeKinds.h"

namespace model {

Quote QueryUpgrade(const MarketModel& model, const Upgrade& action);
Outcome ExecuteUpgrade(MarketModel& model, const Upgrade& action);
Quote QueryBoatUpgrade(const MarketModel& model, const UpgradeBoat& action);
Outcome ExecuteBoatUpgrade(MarketModel& model, const UpgradeBoat& action);

// The same for one row of the table (`slot` is ignored for the boat's kinds). A count above the
// kind's room up to its cap buys the room; x10 and one level need every level paid, max buys all
// the balance pays (and quotes the next level when it pays none).
Quote QueryUpgrade(const GameData& record, const UpgradeKindRow& row, int slot, UpgradeCount count);
Outcome ExecuteUpgrade(MarketModel& model, const UpgradeKindRow& row, int slot, UpgradeCount count);

// The cost factor of the manager working now at workshop `slot` (or at the pier for the boat's
// kinds): it scales the combined levels' prices; 1 without one.
float ActiveCostFactor(const GameData& record, UpgradeTarget target, int slot);

}  // namespace model
