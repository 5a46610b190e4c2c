#include "state/Migrations.h"

#include <array>

namespace Migrations {

namespace {

void FinishTutorial(GameData& g, VisitorPersister&) {
  g.SetTutorialState(TutorialState::finished);  // through the property: the state only rises
}

// Level 0 became the first level.
void MigrateV4(GameData& g, VisitorPersister&) {
  if (g.supplierUpgradeLevel() == 0) g.SetSupplierUpgradeLevel(1);
  for (BuildingData& b : g.buildingSlots())
    if (b.upgradeLevel == 0) b.upgradeLevel = 1;
}

void ClearVisitors(GameData&, VisitorPersister& v) {
  v.Clear();
}

// Older games get at least 100 cash.
void MigrateV49(GameData& g, VisitorPersister&) {
  if (g.balance() < PseudoCash::OneHundred) g.SetBalance(PseudoCash::OneHundred);
}

// The market moved 100 units to the left.
void MigrateV52(GameData& g, VisitorPersister& v) {
  for (const auto& visitor : v.visitors()) {
    if (visitor->position.x > -50.0f) {
      visitor->position.x -= 100.0f;
      if (visitor->followPathFirstNodePosition.x != 0.0f && visitor->followPathFirstNodePosition.y != 0.0f)
        visitor->followPathFirstNodePosition.x -= 100.0f;
    }
  }
  if (g.supplierPosition.x > -50.0f) g.supplierPosition.x -= 100.0f;
}

// Workshop types moved to the slot numbering: each record takes its type from its successor's slot.
void MigrateV71(GameData& g, VisitorPersister& v) {
  v.Clear();
  g.supplierState = SupplierState::movingToStorage;
  auto& slots = g.buildingSlots();
  for (std::size_t i = 0; i + 1 < slots.size(); ++i)
    slots[i].type = static_cast<BuildingType>(slots[i + 1].slot);
}

constexpr std::array<Step, 8> steps = {{
    {"MigrateV3", 2, FinishTutorial, 3},
    {"MigrateV4", 3, MigrateV4, 4},
    {"MigrateV34", 33, ClearVisitors, 34},
    {"MigrateV44", 43, FinishTutorial, 44},
    {"MigrateV49", 48, MigrateV49, 49},
    {"MigrateV51", 50, FinishTutorial, 51},
    {"MigrateV52", 51, MigrateV52, 52},
    {"MigrateV71", 70, MigrateV71, 71},
}};

}  // namespace

std::span<const Step> Table() {
  return steps;
}

void Migrate(GameData& gameData, VisitorPersister& visitors) {
  for (const Step& step : steps) {
    if (gameData.version() > step.appliesUpTo) continue;
    step.apply(gameData, visitors);
    gameData.SetVersion(step.newVersion);
  }
}

}  // namespace Migrations
