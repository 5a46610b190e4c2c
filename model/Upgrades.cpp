/*
 * Prices a purchase of levels for a workshop or the boat and then carries it out. The overloads
 * that take an action find its table row and pass on to the overloads that take a row, where one
 * path serves both targets. A purchase begins with the same query a caller can ask for by itself,
 * so a refusal leaves levels and balance as they were. Nothing is kept between calls: the level,
 * the balance and the working manager are read from the record each time.
 */
#include "model/Upgrades.h"

#include <algorithm>
#include <climits>

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "model/MarketHost.h"
#include "state/GameData.h"
#include "state/Tracking.h"

namespace model {

namespace {

// Null both for a slot outside the list and for one with no building. The sign is tested before
// the cast, since a negative slot would turn into a huge index.
const BuildingData* WorkshopAt(const GameData& record, int slot) {
  const auto& slots = record.buildingSlots();
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
  const BuildingData& data = slots[static_cast<std::size_t>(slot)];
  return data.type == BuildingType::none ? nullptr : &data;
}

template <class Specs>
const auto* KnownSpec(const Specs& specs, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < specs.size()
             ? &specs[static_cast<std::size_t>(index)]
             : nullptr;
}

Outcome Refused(Refusal why) {
  return Outcome{why, PseudoCash::Zero, -1};
}

}  // namespace

float ActiveCostFactor(const GameData& record, UpgradeTarget target, int slot) {
  // A manager works while its activation has not ended (the managers' step ends it on time).
  if (target == UpgradeTarget::workshop) {
    // The first working manager with a known spec decides; factors of several are not multiplied.
    // One whose spec index is out of range is passed over and the search goes on.
    for (const MarketManagerData& m : record.marketManagers)
      if (m.assignedSlot() == slot && slot >= 0 && m.activeUntil > engine::FileTime())
        if (const auto* spec = KnownSpec(Balancing::MarketManager::AvailableSpecs(), m.specIndex))
          return spec->costFactor;
  } else {
    // The pier has no slots, so an assigned manager whose activation still runs is enough.
    for (const PierManagerData& p : record.pierManagers)
      if (p.assigned() && p.activeUntil > engine::FileTime())
        if (const auto* spec = KnownSpec(Balancing::PierManager::AvailableSpecs(), p.specIndex))
          return spec->costFactor;
  }
  return 1.0f;
}

Quote QueryUpgrade(const GameData& record, const UpgradeKindRow& row, int slot, UpgradeCount count) {
  int level = 0;
  if (row.target == UpgradeTarget::workshop) {
    const BuildingData* data = WorkshopAt(record, slot);
    if (!data) return Quote{Refusal::noSuchSlot, PseudoCash::Zero, 0};
    level = LevelOf(row, *data);
  } else {
    level = LevelOf(row, BoatLevels::Of(record));
  }
  // A cap of 0 means no limit. With a cap of 10, level 8 leaves room for 2 levels, and level 10 or
  // above is refused.
  const int room = row.cap > 0 ? row.cap - level : INT_MAX;
  if (room <= 0) return Quote{Refusal::atCap, PseudoCash::Zero, 0};
  const float factor = row.combined ? ActiveCostFactor(record, row.target, slot) : 1.0f;
  // `i` counts from the current level, so 0 is the next level to buy. The factor scales each
  // level's price before summing, so its rounding falls on every level and not on the total.
  auto priceAt = [&](int i) {
    const PseudoCash price = row.price(level + i, slot);
    return row.combined ? ScaledByCostFactor(price, factor) : price;
  };

  Quote q{Refusal::none, PseudoCash::Zero, 0};
  const PseudoCash& balance = record.balance();
  if (count.isMax()) {
    // As many levels as the balance pays, from the next one on.
    while (q.levels < room) {
      // With a balance of 100 and prices 30, 40 and 50 this buys two levels for 70, as the third
      // would make 120.
      const PseudoCash price = priceAt(q.levels);
      if (q.price + price > balance) {
        if (q.levels == 0) return Quote{Refusal::tooPoor, price, 1};
        break;
      }
      q.price = q.price + price;
      ++q.levels;
    }
    return q;
  }
  // A count below 1 is taken as 1, and ten levels with room for 3 become 3.
  q.levels = std::min(std::max(count.levels, 1), room);
  for (int i = 0; i < q.levels; ++i)
    q.price = q.price + priceAt(i);
  // The refused quote keeps its levels and full price, so a caller can still show what the
  // purchase would cost.
  if (q.price > balance) q.refusal = Refusal::tooPoor;
  return q;
}

Outcome ExecuteUpgrade(MarketModel& model, const UpgradeKindRow& row, int slot, UpgradeCount count) {
  GameData& record = model.record();
  const Quote q = QueryUpgrade(record, row, slot, count);
  if (!q.allowed()) return Refused(q.refusal);
  const MoneyReason reason =
      row.target == UpgradeTarget::workshop ? MoneyReason::upgrade : MoneyReason::boatUpgrade;
  // A workshop's figure is paid before its level rises, everything else after: the balance channel's
  // listeners (the upgrade markers) see each purchase in the state they always have.
  const bool payFirst = row.target == UpgradeTarget::workshop && !row.combined;
  // Debit checks the balance itself, and at this point no level has risen, so returning here
  // leaves nothing to undo.
  if (payFirst && !model.wallet().Debit(q.price, reason)) return Refused(Refusal::tooPoor);
  int logged = 0;
  if (row.target == UpgradeTarget::workshop) {
    // The query has already refused a slot out of range, so the index holds here.
    BuildingData& data = record.buildingSlots()[static_cast<std::size_t>(slot)];
    Raise(row, data, q.levels);
    logged = LevelOf(row, data);
  } else {
    // The boat's levels are raised on a copy and reach the record only through WriteTo. The event
    // gets the combined level whichever figure was bought, and listeners get slot -1 whatever the
    // caller passed.
    BoatLevels boat = BoatLevels::Of(record);
    Raise(row, boat, q.levels);
    boat.WriteTo(record);
    logged = boat.combined;
    slot = -1;
  }
  // For a combined level or a boat kind, listeners run while the balance still holds the price.
  if (GameChannels* channels = record.channels())
    channels->onUpgradeBought.Raise(slot, IndexOf(row), q.levels);
  // Checked by the query above; nothing since has spent.
  if (!payFirst) model.wallet().Debit(q.price, reason);
  model.host().RefreshIdleRate();
  if (row.target == UpgradeTarget::workshop)
    Tracking::LogWorkshopUpgrade(slot, logged, q.levels, row.telemetryKind);
  else
    Tracking::LogSupplierUpgrade(logged, q.levels, row.telemetryKind);
  return Outcome{Refusal::none, q.price, -1};
}

// An action naming a kind the table does not have (a hand-made value) is refused, not guessed.
Quote QueryUpgrade(const MarketModel& model, const Upgrade& action) {
  const UpgradeKindRow* row = RowOf(action.kind);
  if (!row) return Quote{Refusal::notAvailableNow, PseudoCash::Zero, 0};
  return QueryUpgrade(model.record(), *row, action.slot, action.count);
}

Outcome ExecuteUpgrade(MarketModel& model, const Upgrade& action) {
  const UpgradeKindRow* row = RowOf(action.kind);
  if (!row) return Refused(Refusal::notAvailableNow);
  return ExecuteUpgrade(model, *row, action.slot, action.count);
}

Quote QueryBoatUpgrade(const MarketModel& model, const UpgradeBoat& action) {
  const UpgradeKindRow* row = RowOf(action.kind);
  if (!row) return Quote{Refusal::notAvailableNow, PseudoCash::Zero, 0};
  return QueryUpgrade(model.record(), *row, -1, action.count);
}

Outcome ExecuteBoatUpgrade(MarketModel& model, const UpgradeBoat& action) {
  const UpgradeKindRow* row = RowOf(action.kind);
  if (!row) return Refused(Refusal::notAvailableNow);
  return ExecuteUpgrade(model, *row, -1, action.count);
}

}  // namespace model
