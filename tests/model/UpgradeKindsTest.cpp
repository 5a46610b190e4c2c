// The upgrade kinds' table and the purchases it drives, on a record without a scene: each row's
// level field, price, cap, telemetry kind and lock name; what a purchase charges, raises, announces
// and logs; bulk counts at the balance and at the cap; refusals that change nothing; the managers'
// cost factor; and the order in which a purchase pays and raises.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/BalancingSeller.h"
#include "economy/BalancingSupplier.h"
#include "model/MarketHost.h"
#include "model/MarketModel.h"
#include "model/UpgradeKinds.h"
#include "model/Upgrades.h"
#include "state/GameChannels.h"
#include "state/GameData.h"
#include "state/Tracking.h"

namespace {

using model::UpgradeCount;
using model::UpgradeKindRow;
using model::UpgradeTarget;

class Host : public model::MarketHost {
 public:
  engine::FileTime UtcNow() const override { return engine::FileTime(); }
  TelemetryInterface* telemetry() const override { return nullptr; }
  ScreenshotRecorderInterface* screenshots() const override { return nullptr; }
  void RefreshIdleRate() override { ++refreshes; }
  TutorialState LiveTutorialState() const override { return TutorialState::finished; }
  bool PlaceWorkshop(const BuildingData&) override { return false; }
  int refreshes = 0;
};

class Events : public TrackingSink {
 public:
  std::vector<std::string> lines;  // "WorkshopUpgrade slot=0 level=2 upgrades=1 kind=unitPrice"
  void OnEvent(const TrackingEvent& e) override {
    std::string line(e.name);
    for (const TrackingParameter& p : e.parameters) {
      line += " " + p.key + "=";
      if (const auto* i = std::get_if<std::int32_t>(&p.value)) line += std::to_string(*i);
      if (const auto* s = std::get_if<std::string>(&p.value)) line += *s;
    }
    lines.push_back(line);
  }
};

struct Bought {
  int slot, kind, levels;
  bool operator==(const Bought&) const = default;
};

class UpgradeKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracking::InstallSink(&events);
    record.SetBuildingSlots({Workshop(0), Workshop(1), BuildingData()});
    record.buildingSlots()[2].slot = 2;
    subscription = channels.onUpgradeBought.Subscribe([this](int slot, int kind, int levels) {
      bought.push_back({slot, kind, levels});
    });
  }
  void TearDown() override { Tracking::UninstallSink(&events); }

  static BuildingData Workshop(int slot) {
    return BuildingData(slot, static_cast<BuildingType>(slot + 1), 1, BuildingLevel{1, 1, 1, 1, 1}, 0, 0);
  }
  const UpgradeKindRow& Row(model::UpgradeKind k) { return *model::RowOf(k); }
  const UpgradeKindRow& Row(model::BoatUpgradeKind k) { return *model::RowOf(k); }
  BuildingData& Slot(int s) { return record.buildingSlots()[static_cast<std::size_t>(s)]; }
  static PseudoCash Huge() { return PseudoCash::Pow(PseudoCash(10), 300); }

  GameChannels channels;
  GameData record{&channels};
  Host host;
  model::MarketModel market{record, host};
  Events events;
  std::vector<Bought> bought;
  engine::Subscription subscription;
};

// Each row prices its level with the formula the game has always used for that kind, at the first
// levels, in the middle and far out, and in different slots.
TEST_F(UpgradeKindsTest, EveryRowPricesItsLevelsWithItsKindsFormula) {
  namespace S = Balancing::Seller;
  namespace B = Balancing::Supplier;
  using K = model::UpgradeKind;
  using BK = model::BoatUpgradeKind;
  struct Case {
    const UpgradeKindRow* row;
    PseudoCash (*expected)(int level, int slot);
  };
  const Case cases[] = {
      {&Row(K::serviceTime), [](int l, int s) { return S::ServiceTimeCost(l, s); }},
      {&Row(K::sellerCapacity), [](int l, int s) { return S::CapacityCost(l, s); }},
      {&Row(K::reloadTime), [](int l, int s) { return S::ReloadTimeCost(l, s); }},
      {&Row(K::unitPrice), [](int l, int s) { return S::UnitPriceCost(l, s); }},
      {&Row(K::shelfCapacity), [](int l, int s) { return Balancing::Building::ShelfCapacityCost(l, s); }},
      {&Row(K::sellerLevel), [](int l, int s) { return S::UpgradeCosts(s, l); }},
      {&Row(BK::capacity), [](int l, int) { return B::CapacityCost(l + 1); }},
      {&Row(BK::travelSpeed), [](int l, int) { return B::TravelSpeedCost(l + 1); }},
      {&Row(BK::loadSpeed), [](int l, int) { return B::LoadSpeedCost(l + 1); }},
      {&Row(BK::unloadSpeed), [](int l, int) { return B::UnloadSpeedCost(l + 1); }},
      {&Row(BK::combined), [](int l, int) { return B::UpgradeCosts(l); }},
  };
  ASSERT_EQ(std::size(cases), model::UpgradeKindRows().size());
  for (const Case& c : cases)
    for (int slot : {0, 7, 14})
      for (int level : {1, 2, 37, 499}) {
        SCOPED_TRACE(std::string(c.row->lockName) + " slot " + std::to_string(slot) + " level " +
                     std::to_string(level));
        EXPECT_EQ(c.row->price(level, slot), c.expected(level, slot));
      }
}

// What each kind is: its level field, the names it is known by, its cap and what it changes.
TEST_F(UpgradeKindsTest, RowsNameTheirFieldTelemetryKindLockAndEffect) {
  using K = model::UpgradeKind;
  using BK = model::BoatUpgradeKind;
  using E = model::MarketEffect;
  struct Case {
    const UpgradeKindRow* row;
    const char* telemetry;
    const char* lock;
    E effect;
    int cap;
  };
  const Case cases[] = {
      {&Row(K::serviceTime), "service", "service", E::none, 0},
      {&Row(K::sellerCapacity), "sellerCapacity", "seller_capacity", E::sellerHands, 0},
      {&Row(K::reloadTime), "reload", "reload_time", E::none, 0},
      {&Row(K::unitPrice), "unitPrice", "unit_price", E::salePrice, 0},
      {&Row(K::shelfCapacity), "shelfCapacity", "shelf_capacity", E::shelf, 0},
      {&Row(K::sellerLevel), "", "", E::sellerPace, Balancing::Seller::UpgradeMaxLevel},
      {&Row(BK::capacity), "capacity", "capacity", E::none, 0},
      {&Row(BK::travelSpeed), "travelSpeed", "travelSpeed", E::none, 0},
      {&Row(BK::loadSpeed), "loadSpeed", "loadSpeed", E::none, 0},
      {&Row(BK::unloadSpeed), "unloadSpeed", "unloadSpeed", E::none, 0},
      {&Row(BK::combined), "", "defaultUpgrade", E::none, 0},
  };
  // The tracking names are those of the telemetry's own enumerations (the wire form stays).
  EXPECT_EQ(Tracking::Name(Tracking::WorkshopUpgradeKind::reload), "reload");
  EXPECT_EQ(Tracking::Name(Tracking::SupplierUpgradeKind::travelSpeed), "travelSpeed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    EXPECT_EQ(c.row->telemetryKind, c.telemetry);
    EXPECT_EQ(c.row->lockName, c.lock);
    EXPECT_EQ(c.row->effect, c.effect);
    EXPECT_EQ(c.row->cap, c.cap);
  }
  // The panels' rows, in their order.
  const auto figures = model::WorkshopFigureRows();
  ASSERT_EQ(figures.size(), 5u);
  EXPECT_EQ(&figures[0], &Row(K::serviceTime));
  EXPECT_EQ(&figures[4], &Row(K::shelfCapacity));
  const auto boat = model::BoatFigureRows();
  ASSERT_EQ(boat.size(), 4u);
  EXPECT_EQ(&boat[0], &Row(BK::capacity));
  EXPECT_EQ(&boat[3], &Row(BK::unloadSpeed));
}

// One level of every kind: the price is charged, the kind's level and its owner's combined level
// rise, the market hears of it, the idle rate is refreshed and the event names the new level.
TEST_F(UpgradeKindsTest, EveryKindChargesRaisesAnnouncesAndLogs) {
  for (const UpgradeKindRow& row : model::UpgradeKindRows()) {
    SCOPED_TRACE(std::string(row.lockName) + (row.combined ? " (combined)" : ""));
    record.SetBalance(Huge());
    events.lines.clear();
    bought.clear();
    const int refreshes = host.refreshes;
    const int slot = row.target == UpgradeTarget::workshop ? 1 : -1;
    const BuildingData before = Slot(1);
    const model::BoatLevels boatBefore = model::BoatLevels::Of(record);
    const model::Quote quote = model::QueryUpgrade(record, row, slot, UpgradeCount{1});
    ASSERT_TRUE(quote.allowed());
    EXPECT_EQ(quote.levels, 1);

    const model::Outcome done = model::ExecuteUpgrade(market, row, slot, UpgradeCount{1});
    ASSERT_TRUE(done.done());
    EXPECT_EQ(done.amount, quote.price);
    EXPECT_EQ(record.balance(), Huge() - quote.price);
    EXPECT_EQ(host.refreshes, refreshes + 1);
    EXPECT_EQ(bought, (std::vector<Bought>{{slot, model::IndexOf(row), 1}}));
    ASSERT_EQ(events.lines.size(), 1u);
    const std::string kind = row.telemetryKind.empty() ? "" : " kind=" + std::string(row.telemetryKind);
    if (row.target == UpgradeTarget::workshop) {
      EXPECT_EQ(model::LevelOf(row, Slot(1)), model::LevelOf(row, before) + 1);
      EXPECT_EQ(Slot(1).upgradeLevel, before.upgradeLevel + 1);
      EXPECT_EQ(events.lines[0], "WorkshopUpgrade slot=1 level=" +
                                     std::to_string(model::LevelOf(row, Slot(1))) + " upgrades=1" + kind);
    } else {
      const model::BoatLevels after = model::BoatLevels::Of(record);
      EXPECT_EQ(model::LevelOf(row, after), model::LevelOf(row, boatBefore) + 1);
      EXPECT_EQ(after.combined, boatBefore.combined + 1);
      EXPECT_EQ(events.lines[0],
                "SupplierUpgrade level=" + std::to_string(after.combined) + " upgrades=1" + kind);
    }
    EXPECT_EQ(Slot(0).upgradeLevels, (BuildingLevel{1, 1, 1, 1, 1}));  // other slots untouched
  }
}

// Bulk counts of the combined seller level: x10 needs all ten paid, max buys what the balance pays,
// and near the cap both buy only the room that is left.
TEST_F(UpgradeKindsTest, BulkCountsStopAtTheBalanceAndAtTheCap) {
  const UpgradeKindRow& seller = Row(model::UpgradeKind::sellerLevel);
  Slot(0).upgradeLevel = 40;
  auto sum = [&](int levels) {
    PseudoCash total;
    for (int i = 0; i < levels; ++i)
      total = total + Balancing::Seller::UpgradeCosts(0, 40 + i);
    return total;
  };
  struct Case {
    const char* name;
    PseudoCash balance;
    int level;
    UpgradeCount count;
    model::Refusal refusal;
    int levels;
  };
  const UpgradeCount max{UpgradeCount::max};
  const Case cases[] = {
      {"x10 with nine paid", sum(10) - 1, 40, UpgradeCount{10}, model::Refusal::tooPoor, 10},
      {"x10 paid exactly", sum(10), 40, UpgradeCount{10}, model::Refusal::none, 10},
      {"max with 37 paid", sum(37), 40, max, model::Refusal::none, 37},
      {"max with none paid", sum(1) - 1, 40, max, model::Refusal::tooPoor, 1},
      {"x10 one below the cap", Huge(), 499, UpgradeCount{10}, model::Refusal::none, 1},
      {"max one below the cap", Huge(), 499, max, model::Refusal::none, 1},
      {"x1 at the cap", Huge(), 500, UpgradeCount{1}, model::Refusal::atCap, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.SetBalance(c.balance);
    Slot(0).upgradeLevel = c.level;
    const model::Quote q = model::QueryUpgrade(record, seller, 0, c.count);
    EXPECT_EQ(q.refusal, c.refusal);
    EXPECT_EQ(q.levels, c.levels);
    if (c.level == 40) {
      EXPECT_EQ(q.price, sum(c.levels));
    }
    const model::Outcome done = model::ExecuteUpgrade(market, seller, 0, c.count);
    EXPECT_EQ(done.refusal, c.refusal);
    EXPECT_EQ(Slot(0).upgradeLevel, c.level + (done.done() ? c.levels : 0));
    EXPECT_EQ(record.balance(), done.done() ? c.balance - q.price : c.balance);
  }
  // The boat's combined level has no cap: max buys every level the balance pays.
  record.SetBalance(Balancing::Supplier::UpgradeCosts(1) + Balancing::Supplier::UpgradeCosts(2) +
                    Balancing::Supplier::UpgradeCosts(3) + 1);
  record.SetSupplierUpgradeLevel(1);
  const model::Outcome boat = model::ExecuteUpgrade(market, Row(model::BoatUpgradeKind::combined), -1, max);
  EXPECT_TRUE(boat.done());
  EXPECT_EQ(record.supplierUpgradeLevel(), 4);
  EXPECT_EQ(record.balance(), PseudoCash(1));
}

// A refused purchase changes nothing: no charge, no level, no announcement, no event.
TEST_F(UpgradeKindsTest, RefusalsChangeNothing) {
  const UpgradeKindRow& price = Row(model::UpgradeKind::unitPrice);
  struct Case {
    const char* name;
    int slot;
    PseudoCash balance;
    model::Refusal refusal;
  };
  const Case cases[] = {
      {"too poor by one", 0, price.price(1, 0) - 1, model::Refusal::tooPoor},
      {"an empty slot", 2, Huge(), model::Refusal::noSuchSlot},
      {"past the last slot", 3, Huge(), model::Refusal::noSuchSlot},
      {"a negative slot", -1, Huge(), model::Refusal::noSuchSlot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.SetBalance(c.balance);
    std::vector<BuildingLevel> before;
    for (const BuildingData& b : record.buildingSlots())
      before.push_back(b.upgradeLevels);
    EXPECT_EQ(model::QueryUpgrade(record, price, c.slot, UpgradeCount{1}).refusal, c.refusal);
    EXPECT_EQ(model::ExecuteUpgrade(market, price, c.slot, UpgradeCount{1}).refusal, c.refusal);
    EXPECT_EQ(record.balance(), c.balance);
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(record.buildingSlots()[i].upgradeLevels, before[i]);
  }
  EXPECT_TRUE(bought.empty());
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(host.refreshes, 0);
  // The action form refuses a kind the table does not know instead of guessing one.
  const model::Upgrade unknown{0, static_cast<model::UpgradeKind>(99), UpgradeCount{1}};
  EXPECT_EQ(model::QueryUpgrade(market, unknown).refusal, model::Refusal::notAvailableNow);
  EXPECT_FALSE(model::ExecuteUpgrade(market, unknown).done());
}

// An active cost manager lowers the combined levels' prices (each level's price × trunc(f × 1000) /
// 1000), at the workshop it works at and at the pier, but never a figure's price.
TEST_F(UpgradeKindsTest, AnActiveCostManagerScalesOnlyTheCombinedLevels) {
  MarketManagerData cheap;
  cheap.specIndex = 12;  // costFactor 0.8
  cheap._assignedSlot = 0;
  cheap.activeUntil = engine::FileTime(1);
  record.marketManagers.push_back(cheap);
  ASSERT_FLOAT_EQ(Balancing::MarketManager::AvailableSpecs()[12].costFactor, 0.8f);
  const UpgradeKindRow& seller = Row(model::UpgradeKind::sellerLevel);
  const int level = Slot(0).upgradeLevel;
  const PseudoCash two = Balancing::Seller::UpgradeCosts(0, level) * 800 / 1000 +
                         Balancing::Seller::UpgradeCosts(0, level + 1) * 800 / 1000;
  EXPECT_EQ(model::QueryUpgrade(record, seller, 0, UpgradeCount{2}).price, two);
  EXPECT_EQ(model::QueryUpgrade(record, seller, 1, UpgradeCount{1}).price,
            Balancing::Seller::UpgradeCosts(1, Slot(1).upgradeLevel));  // another slot: full price
  EXPECT_EQ(model::QueryUpgrade(record, Row(model::UpgradeKind::unitPrice), 0, UpgradeCount{1}).price,
            Balancing::Seller::UnitPriceCost(1, 0));
  // Resting (not active), it changes nothing.
  record.marketManagers[0].activeUntil = engine::FileTime();
  EXPECT_EQ(model::QueryUpgrade(record, seller, 0, UpgradeCount{1}).price,
            Balancing::Seller::UpgradeCosts(0, level));

  PierManagerData pier;
  pier.specIndex = 13;  // costFactor 0.5
  pier.SetAssigned(true);
  pier.activeUntil = engine::FileTime(1);
  record.pierManagers.push_back(pier);
  const int boat = record.supplierUpgradeLevel();
  EXPECT_EQ(model::QueryUpgrade(record, Row(model::BoatUpgradeKind::combined), -1, UpgradeCount{1}).price,
            Balancing::Supplier::UpgradeCosts(boat) * 500 / 1000);
  EXPECT_EQ(model::QueryUpgrade(record, Row(model::BoatUpgradeKind::capacity), -1, UpgradeCount{1}).price,
            Balancing::Supplier::CapacityCost(record.supplierCapacityLevel + 1));
}

// A workshop's figure is paid before its level rises and the combined levels after, so whoever
// listens to the balance (the upgrade markers) sees each purchase as the game always showed it.
TEST_F(UpgradeKindsTest, FiguresArePaidBeforeTheyRiseAndCombinedLevelsAfter) {
  std::vector<int> levelsAtCharge;
  engine::Subscription balance =
      channels.onBalanceChanged.Subscribe([&] { levelsAtCharge.push_back(Slot(0).upgradeLevel); });
  record.SetBalance(Huge());
  levelsAtCharge.clear();
  model::ExecuteUpgrade(market, Row(model::UpgradeKind::shelfCapacity), 0, UpgradeCount{1});
  model::ExecuteUpgrade(market, Row(model::UpgradeKind::sellerLevel), 0, UpgradeCount{10});
  EXPECT_EQ(levelsAtCharge, (std::vector<int>{1, 12}));
}

}  // namespace

namespace {

// Every row's action goes to its JSON line by the row's name and comes back as the same action; a
// name no row has is refused with the names there are.
TEST(UpgradeKindNamesTest, EveryRowsActionRoundTripsByItsName) {
  for (const UpgradeKindRow& row : model::UpgradeKindRows()) {
    SCOPED_TRACE(std::string(row.actionName));
    const model::TimedAction timed{7, model::ActionFor(row, 3, UpgradeCount{10})};
    const std::string line = model::ToJsonLine(timed);
    EXPECT_NE(line.find("\"kind\":\"" + std::string(row.actionName) + "\""), std::string::npos) << line;
    EXPECT_EQ(model::ParseJsonLine(line, "test line"), timed);
  }
  try {
    model::ParseJsonLine(R"({"frame":1,"action":"upgradeBoat","kind":"sails","count":1})", "test line");
    FAIL() << "an unknown kind was read";
  } catch (const model::ActionFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("capacity, travelSpeed, loadSpeed, unloadSpeed, combined"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
