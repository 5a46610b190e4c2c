#include "model/Upgrades.h"

#include <algorithm>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/BalancingSeller.h"
#include "economy/BalancingSupplier.h"
#include "model/MarketHost.h"
#include "state/GameData.h"
#include "state/Tracking.h"

namespace model {

namespace {

// The boat's combined level has no cap; one purchase buys at most this many levels.
constexpr int BoatLevelsAtOnce = 100000;

// The levels a count buys and their summed price, from `first` on (max: while the balance covers it).
template <class PriceOf>
Quote Levels(const GameData& record, UpgradeCount count, int room, PriceOf priceOf) {
  if (room <= 0) return Quote{Refusal::atCap, PseudoCash::Zero, 0};
  const int wanted = count.isMax() ? room : std::min(count.levels, room);
  PseudoCash sum;
  int n = 0;
  while (n < wanted) {
    const PseudoCash next = sum + priceOf(n);
    if (count.isMax() && next > record.balance()) break;
    sum = next;
    ++n;
  }
  if (count.isMax() && n == 0) return Quote{Refusal::tooPoor, priceOf(0), 1};
  if (!count.isMax() && wanted < count.levels) return Quote{Refusal::atCap, sum, wanted};
  return Quote{sum <= record.balance() ? Refusal::none : Refusal::tooPoor, sum, n};
}

// The upgrade price factor of the manager active at `slot` (the pier for -1), as the workshop and the
// pier apply it to their combined levels: 1 without one.
float ActiveCostFactor(const GameData& record, int slot) {
  if (slot < 0) {
    for (const PierManagerData& p : record.pierManagers) {
      const auto& specs = Balancing::PierManager::AvailableSpecs();
      if (p.assigned() && p.activeUntil != engine::FileTime() && p.specIndex >= 0 &&
          static_cast<std::size_t>(p.specIndex) < specs.size())
        return specs[static_cast<std::size_t>(p.specIndex)].costFactor;
    }
    return 1.0f;
  }
  for (const MarketManagerData& m : record.marketManagers) {
    const auto& specs = Balancing::MarketManager::AvailableSpecs();
    if (m.assignedSlot() == slot && m.activeUntil != engine::FileTime() && m.specIndex >= 0 &&
        static_cast<std::size_t>(m.specIndex) < specs.size())
      return specs[static_cast<std::size_t>(m.specIndex)].costFactor;
  }
  return 1.0f;
}

PseudoCash WithFactor(const PseudoCash& price, float factor) {
  if (factor == 1.0f) return price;
  return price * static_cast<std::int64_t>(factor * 1000.0f) / 1000;
}

bool HasWorkshop(const GameData& record, int slot) {
  const auto& slots = record.buildingSlots();
  return slot >= 0 && static_cast<std::size_t>(slot) < slots.size() &&
         slots[static_cast<std::size_t>(slot)].type != BuildingType::none;
}

int BuildingLevel::*FieldOf(UpgradeKind kind) {
  switch (kind) {
    case UpgradeKind::unitPrice:
      return &BuildingLevel::unitPrice;
    case UpgradeKind::serviceTime:
      return &BuildingLevel::service;
    case UpgradeKind::sellerCapacity:
      return &BuildingLevel::sellerCapacity;
    case UpgradeKind::reloadTime:
      return &BuildingLevel::reload;
    case UpgradeKind::shelfCapacity:
      return &BuildingLevel::shelfCapacity;
    case UpgradeKind::sellerLevel:
      break;
  }
  return nullptr;
}

PseudoCash OneKindPrice(UpgradeKind kind, int level, int slot) {
  switch (kind) {
    case UpgradeKind::unitPrice:
      return Balancing::Seller::UnitPriceCost(level, slot);
    case UpgradeKind::serviceTime:
      return Balancing::Seller::ServiceTimeCost(level, slot);
    case UpgradeKind::sellerCapacity:
      return Balancing::Seller::CapacityCost(level, slot);
    case UpgradeKind::reloadTime:
      return Balancing::Seller::ReloadTimeCost(level, slot);
    case UpgradeKind::shelfCapacity:
      return Balancing::Building::ShelfCapacityCost(level, slot);
    case UpgradeKind::sellerLevel:
      break;
  }
  return PseudoCash::Zero;
}

Tracking::WorkshopUpgradeKind TrackedKind(UpgradeKind kind) {
  switch (kind) {
    case UpgradeKind::unitPrice:
      return Tracking::WorkshopUpgradeKind::unitPrice;
    case UpgradeKind::serviceTime:
      return Tracking::WorkshopUpgradeKind::service;
    case UpgradeKind::sellerCapacity:
      return Tracking::WorkshopUpgradeKind::sellerCapacity;
    case UpgradeKind::reloadTime:
      return Tracking::WorkshopUpgradeKind::reload;
    case UpgradeKind::shelfCapacity:
      return Tracking::WorkshopUpgradeKind::shelfCapacity;
    case UpgradeKind::sellerLevel:
      break;
  }
  return Tracking::WorkshopUpgradeKind::none;
}

std::int32_t* BoatField(GameData& record, BoatUpgradeKind kind) {
  switch (kind) {
    case BoatUpgradeKind::capacity:
      return &record.supplierCapacityLevel;
    case BoatUpgradeKind::loadSpeed:
      return &record.supplierLoadSpeedLevel;
    case BoatUpgradeKind::unloadSpeed:
      return &record.supplierUnloadSpeedLevel;
    case BoatUpgradeKind::travelSpeed:
      return &record.supplierTravelSpeedLevel;
    case BoatUpgradeKind::combined:
      break;
  }
  return nullptr;
}

PseudoCash BoatPrice(BoatUpgradeKind kind, int level) {
  switch (kind) {
    case BoatUpgradeKind::capacity:
      return Balancing::Supplier::CapacityCost(level);
    case BoatUpgradeKind::loadSpeed:
      return Balancing::Supplier::LoadSpeedCost(level);
    case BoatUpgradeKind::unloadSpeed:
      return Balancing::Supplier::UnloadSpeedCost(level);
    case BoatUpgradeKind::travelSpeed:
      return Balancing::Supplier::TravelSpeedCost(level);
    case BoatUpgradeKind::combined:
      break;
  }
  return Balancing::Supplier::UpgradeCosts(level);
}

}  // namespace

Quote QueryUpgrade(const MarketModel& model, const Upgrade& a) {
  const GameData& r = model.record();
  if (!HasWorkshop(r, a.slot)) return Quote{Refusal::noSuchSlot, PseudoCash::Zero, 0};
  const BuildingData& b = r.buildingSlots()[static_cast<std::size_t>(a.slot)];
  if (a.kind == UpgradeKind::sellerLevel) {
    const float factor = ActiveCostFactor(r, a.slot);
    return Levels(r, a.count, Balancing::Seller::UpgradeMaxLevel - b.upgradeLevel, [&](int i) {
      return WithFactor(Balancing::Seller::UpgradeCosts(a.slot, b.upgradeLevel + i), factor);
    });
  }
  const int level = b.upgradeLevels.*FieldOf(a.kind);
  return Levels(r, UpgradeCount{1}, 1, [&](int) { return OneKindPrice(a.kind, level, a.slot); });
}

Outcome ExecuteUpgrade(MarketModel& model, const Upgrade& a) {
  const Quote q = QueryUpgrade(model, a);
  if (!q.allowed()) return Outcome{q.refusal};
  GameData& r = model.record();
  if (!model.wallet().Debit(q.price, MoneyReason::upgrade)) return Outcome{Refusal::tooPoor};
  BuildingData& b = r.buildingSlots()[static_cast<std::size_t>(a.slot)];
  if (a.kind == UpgradeKind::sellerLevel) {
    b.upgradeLevel += q.levels;
    Tracking::LogWorkshopUpgrade(a.slot, b.upgradeLevel, q.levels, Tracking::WorkshopUpgradeKind::none);
  } else {
    b.upgradeLevels.*FieldOf(a.kind) += 1;
    b.upgradeLevel += 1;
    Tracking::LogWorkshopUpgrade(a.slot, b.upgradeLevels.*FieldOf(a.kind), 1, TrackedKind(a.kind));
  }
  model.host().RefreshIdleRate();
  return Outcome{Refusal::none, q.price};
}

Quote QueryBoatUpgrade(const MarketModel& model, const UpgradeBoat& a) {
  const GameData& r = model.record();
  if (a.kind == BoatUpgradeKind::combined) {
    const int level = r.supplierUpgradeLevel();
    const float factor = ActiveCostFactor(r, -1);
    return Levels(r, a.count, BoatLevelsAtOnce,
                  [&](int i) { return WithFactor(Balancing::Supplier::UpgradeCosts(level + i), factor); });
  }
  const int level = *BoatField(const_cast<GameData&>(r), a.kind);
  return Levels(r, UpgradeCount{1}, 1, [&](int) { return BoatPrice(a.kind, level + 1); });
}

Outcome ExecuteBoatUpgrade(MarketModel& model, const UpgradeBoat& a) {
  const Quote q = QueryBoatUpgrade(model, a);
  if (!q.allowed()) return Outcome{q.refusal};
  GameData& r = model.record();
  if (!model.wallet().Debit(q.price, MoneyReason::boatUpgrade)) return Outcome{Refusal::tooPoor};
  if (a.kind == BoatUpgradeKind::combined) {
    r.SetSupplierUpgradeLevel(r.supplierUpgradeLevel() + q.levels);
    Tracking::LogSupplierUpgrade(r.supplierUpgradeLevel(), q.levels, Tracking::SupplierUpgradeKind::none);
  } else {
    *BoatField(r, a.kind) += 1;
    r.SetSupplierUpgradeLevel(r.supplierUpgradeLevel() + 1);
    Tracking::LogSupplierUpgrade(r.supplierUpgradeLevel(), 1,
                                 static_cast<Tracking::SupplierUpgradeKind>(static_cast<int>(a.kind)));
  }
  model.host().RefreshIdleRate();
  return Outcome{Refusal::none, q.price};
}

}  // namespace model
