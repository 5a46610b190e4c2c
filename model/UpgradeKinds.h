#pragma once
// The upgrade kinds as data: one row per kind of a workshop (its five figures and the combined seller
// level) and of the boat (its four figures and the combined level). A row holds everything the game
// needs to sell the kind: the level field it raises, the price of each level, its cap, what the level
// changes (the panel's two lines, and which part of the market re-reads the record), its text keys,
// the kind its telemetry event names and the name the tutorial locks it by. The purchase itself
// (Upgrades.h), the panels and the bot iterate these rows instead of naming the kinds.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "economy/BalancingSupplier.h"
#include "economy/PseudoCash.h"
#include "model/Action.h"
#include "state/BuildingData.h"

class GameData;

namespace model {

enum class UpgradeTarget : std::uint8_t { workshop, boat };

// The boat's levels as the record keeps them (the combined level and the four figures of the
// advanced variant), so the bot can raise a copy and ask what the boat would do.
struct BoatLevels {
  std::int32_t combined = 1;
  std::int32_t capacity = 1;
  std::int32_t loadSpeed = 1;
  std::int32_t unloadSpeed = 1;
  std::int32_t travelSpeed = 1;

  static BoatLevels Of(const GameData& data);
  // Writes the levels back; the combined one through its setter, which raises the boat's channel.
  void WriteTo(GameData& data) const;
  // What the boat sails with at these levels (the four figures count in the advanced variant only).
  Balancing::Supplier::Parameters Parameters(bool advancedSupplierUpgrades) const;
};

// Which part of the market re-reads the record after a purchase of the kind.
enum class MarketEffect : std::uint8_t {
  none,
  sellerHands,  // the seller's hand capacity
  shelf,        // the shelf's capacity (and its look)
  salePrice,    // the revenue of one sale
  sellerPace,   // the combined level: the seller's split, its service restarts, the look
};

// One line of a panel: a text key with its arguments.
struct TextLine {
  std::string_view key;
  std::vector<std::string> args;
};

struct UpgradeKindRow {
  UpgradeTarget target = UpgradeTarget::workshop;
  // The action value that names it (model::UpgradeKind for a workshop, model::BoatUpgradeKind for the
  // boat) and its name in the action's JSON line.
  std::int32_t actionKind = 0;
  std::string_view actionName;
  std::string_view lockName;       // the tutorial's name for its button ("shelf_capacity")
  bool combined = false;           // bought in bulk; the active manager's cost factor scales its price
  std::int32_t cap = 0;            // highest level; 0: none
  std::string_view telemetryKind;  // "kind" of its upgrade event; empty: left out
  MarketEffect effect = MarketEffect::none;

  // The level field: a workshop's figure (nullptr: the combined `upgradeLevel`), or the boat's.
  std::int32_t BuildingLevel::*workshopLevel = nullptr;
  std::int32_t BoatLevels::*boatLevel = nullptr;
  // Price of going from `level` to level + 1 in workshop `slot` (the boat's ignore the slot).
  PseudoCash (*price)(int level, int slot) = nullptr;

  // The panel's row: its caption, the figure now ("5.0s") and what `ahead` more levels give.
  std::string_view captionKey;
  std::string (*value)(const GameData& data, int slot) = nullptr;
  TextLine (*delta)(const GameData& data, int slot, int ahead) = nullptr;
};

// How many figures the panels list with a button each.
inline constexpr int WorkshopFigureCount = 5;
inline constexpr int BoatFigureCount = 4;

// Every kind, workshop figures first in the panel's order, then the seller level, the boat's figures
// in the panel's order and the boat's combined level.
std::span<const UpgradeKindRow> UpgradeKindRows();
// The rows a panel lists as figures with a button each: a workshop's five, the boat's four.
std::span<const UpgradeKindRow> WorkshopFigureRows();
std::span<const UpgradeKindRow> BoatFigureRows();
const UpgradeKindRow& CombinedRow(UpgradeTarget target);
// The row of an action's kind; nullptr for a value the table does not have.
const UpgradeKindRow* RowOf(UpgradeKind kind);
const UpgradeKindRow* RowOf(BoatUpgradeKind kind);
// A row by its action's JSON name; nullptr for a name the table does not have.
const UpgradeKindRow* RowNamed(UpgradeTarget target, std::string_view actionName);
// The JSON names of one target's rows, for a message that lists them ("serviceTime, ...").
std::string ActionNames(UpgradeTarget target);

// The action that buys `count` levels of the row's kind (`slot` is ignored for the boat's kinds).
Action ActionFor(const UpgradeKindRow& row, int slot, UpgradeCount count);
// Index of a row in UpgradeKindRows() (the payload of the upgrade channel).
int IndexOf(const UpgradeKindRow& row);

// The kind's level in workshop record `data` / of the boat.
int LevelOf(const UpgradeKindRow& row, const BuildingData& data);
int LevelOf(const UpgradeKindRow& row, const BoatLevels& boat);
// Raises the kind by `levels`; a figure raises its owner's combined level with it (a workshop's
// combined level counts every level bought, the boat's every purchase).
void Raise(const UpgradeKindRow& row, BuildingData& data, int levels);
void Raise(const UpgradeKindRow& row, BoatLevels& boat, int levels);

// The price of `levels` levels from `level` on, each level's price scaled by `costFactor` (used only
// for combined kinds, as trunc(factor × 1000) / 1000 in exact integers).
PseudoCash PriceOfLevels(const UpgradeKindRow& row, int level, int slot, int levels, float costFactor);
PseudoCash ScaledByCostFactor(const PseudoCash& price, float costFactor);

}  // namespace model
