// The simulator's rules: the start, ticks and the purchase that ends a wait, the choice with its
// shortcut, payback limit and cheapest fallback, the market cap of 15 workshops, and chained buying.

#include <gtest/gtest.h>

#include <vector>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingSeller.h"
#include "economy/BalancingSupplier.h"
#include "state/IdleRevenue.h"
#include "tools/simulator/SimulationRunner.h"

namespace {

using R = SimulationRunner;

std::vector<BuildingData> Market(int workshops, BuildingLevel levels) {
  std::vector<BuildingData> slots;
  slots.reserve(static_cast<std::size_t>(workshops) + 1);
  for (int i = 0; i < workshops; ++i)
    slots.emplace_back(i, BuildingType::oneRing, 0, levels, 0, 0);
  slots.emplace_back(workshops, BuildingType::none, 0, BuildingLevel{}, 0, 0);
  return slots;
}

PseudoCash Estimate(const std::vector<BuildingData>& slots, int supplierLevel) {
  const auto p =
      Balancing::Supplier::ComputeParameters(Balancing::Supplier::SplitUpgradeLevel(supplierLevel));
  return Balancing::General::EstimateIdleRevenue(slots, p, Balancing::Supplier::BasePathLength, false, false,
                                                 {})
      .moneyPerSecond;
}

class Recorder final : public R::PurchaseListener {
 public:
  void OnPurchase(const R::Purchase& p) override { purchases.push_back(p); }
  std::vector<R::Purchase> purchases;
};

// BuildingLevel is {service, sellerCapacity, reload, unitPrice, shelfCapacity}.
constexpr BuildingLevel LevelOne{1, 1, 1, 1, 1};

TEST(SimulationRunnerTest, StartEstimatesOneWorkshopAndChoosesBeforeTheFirstTick) {
  R runner;
  runner.Start();
  const auto start = Market(1, LevelOne);
  EXPECT_EQ(runner.ticks(), 0);
  EXPECT_EQ(runner.buildingSlots().size(), 2u);
  EXPECT_EQ(runner.supplierUpgradeLevel(), 1);
  EXPECT_EQ(runner.idleCash(), Estimate(start, 1));
  EXPECT_EQ(runner.idleCash(), PseudoCash(3));
  // Raising the unit price (73) gains most: (4 - 3) * 1000 / 73; the supplier (220) gains less and the
  // second workshop loses idle cash.
  EXPECT_EQ(runner.nextUpgrade(), R::buildingUnitPrice);
  EXPECT_EQ(runner.nextUpgradeSlot(), 0);
  EXPECT_EQ(runner.nextUpgradeCost(), Balancing::Seller::UnitPriceCost(1, 0));

  const SimulationDisplays& d = runner.displays();
  EXPECT_EQ(d.idleCashDisplay, "3/s");
  EXPECT_EQ(d.nextUpgradeDisplay, "buildingUnitPrice(0)");
  EXPECT_EQ(d.nextUpgradeCostDisplay, "73");
  EXPECT_EQ(d.supplierLevelDisplay, "1");
  EXPECT_EQ(d.supplierCostDisplay, "220");
  EXPECT_EQ(d.buildingDisplays[0].titleText, "Building 1 ()");
  EXPECT_EQ(d.buildingDisplays[1].titleText, "Not Build yet - 2620 ()");
  EXPECT_EQ(d.buildingDisplays[1].unitPrice, "0");
  EXPECT_EQ(d.buildingDisplays[2].titleText, "");
  EXPECT_EQ(d.ticksDisplay, "0");  // nothing simulated yet, shown as such
  EXPECT_EQ(d.runtimeDisplay, "0:00:00");
}

TEST(SimulationRunnerTest, TheTickWhoseCashCoversThePriceBuysAndShowsTheWaitBeforeIt) {
  R runner;
  Recorder log;
  runner.SetPurchaseListener(&log);
  runner.Start();
  for (int i = 0; i < 24; ++i)
    runner.Tick();  // 72 < 73
  EXPECT_TRUE(log.purchases.empty());
  runner.Tick();  // 75
  ASSERT_EQ(log.purchases.size(), 1u);
  const R::Purchase& p = log.purchases[0];
  EXPECT_EQ(p.tick, 25);
  EXPECT_EQ(p.frame, 9);
  EXPECT_EQ(p.type, R::buildingUnitPrice);
  EXPECT_EQ(p.price, PseudoCash(73));
  EXPECT_EQ(p.cashAfter, PseudoCash(2));
  EXPECT_EQ(p.ticksSinceLast, 25);
  EXPECT_EQ(runner.buildingSlots()[0].upgradeLevels.unitPrice, 2);
  EXPECT_EQ(runner.ticksSinceLastUpgrade(), 0);
  EXPECT_EQ(runner.maxTicksSinceLastUpgrade(), 25);

  const SimulationDisplays& d = runner.displays();
  EXPECT_EQ(d.ticksDisplay, "25");
  EXPECT_EQ(d.runtimeDisplay, "0:00:25");
  // The tick shows the wait before counting itself.
  EXPECT_EQ(d.runtimeSinceLastUpgradeDisplay, "0:00:24");
  EXPECT_EQ(d.runtimeMaxSinceLastUpgradeDisplay, "0:00:24");
  EXPECT_EQ(d.cashDisplay, "2");
  EXPECT_EQ(d.buildingDisplays[0].unitPrice, "2");
}

TEST(SimulationRunnerTest, CheapSupplierShortOfTheWorkshopsIsTakenAtOnce) {
  // Unit price level 30 earns 77/s while the boat carries less than the seller could sell
  // (ratio 0.64): the supplier (220, under 10 s of income) is chosen without scoring anything.
  R runner;
  runner.Start(Market(1, BuildingLevel{1, 1, 1, 30, 1}), 1, PseudoCash::Zero);
  ASSERT_EQ(runner.idleCash(), PseudoCash(77));
  ASSERT_LT(runner.supplierRatio(), 1.3f);
  EXPECT_EQ(runner.nextUpgrade(), R::supplier);
  EXPECT_EQ(runner.nextUpgradeCost(), PseudoCash(220));
  EXPECT_EQ(runner.displays().supplierRatioDisplay, "0.644");
}

TEST(SimulationRunnerTest, PriceBeyondHundredSecondsOfIncomeScoresNothing) {
  // Supplier level 10 leaves room for a second workshop: it would raise the idle rate from 5 to
  // 225 per second for 2620, the best gain by far, but takes 524 s of income. The unit price wins.
  const auto market = Market(1, LevelOne);
  auto withSecond = Market(2, LevelOne);
  ASSERT_EQ(Estimate(market, 10), PseudoCash(5));
  ASSERT_EQ(Estimate(withSecond, 10), PseudoCash(225));

  R runner;
  runner.Start(market, 10, PseudoCash::Zero);
  EXPECT_EQ(runner.nextUpgrade(), R::buildingUnitPrice);
  EXPECT_EQ(runner.nextUpgradeCost(), PseudoCash(73));
}

TEST(SimulationRunnerTest, NothingGainingFallsBackToTheCheapestPurchase) {
  struct Case {
    const char* name;
    std::vector<BuildingData> market;
    int supplierLevel;
    R::NextUpgradeType type;
    int slot;
    PseudoCash price;
  };
  const std::vector<Case> cases = {
      // Fifteen late workshops: each raise earns less than a thousandth of its price per second, and
      // the supplier costs 3.4e15. Slot 0's unit price (1566143) is the cheapest.
      {"late market", Market(15, BuildingLevel{249, 10, 249, 60, 10}), 40, R::buildingUnitPrice, 0,
       Balancing::Seller::UnitPriceCost(60, 0)},
      // An empty shelf earns nothing, so no price ever pays back; service and reload cost 105 each
      // and the earlier one (service) is kept.
      {"market earning nothing", Market(1, BuildingLevel{1, 1, 1, 14, 0}), 1, R::buildingService, 0,
       PseudoCash(105)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R runner;
    runner.Start(c.market, c.supplierLevel, PseudoCash::Zero);
    EXPECT_EQ(runner.nextUpgrade(), c.type);
    EXPECT_EQ(runner.nextUpgradeSlot(), c.slot);
    EXPECT_EQ(runner.nextUpgradeCost(), c.price);
  }
  // Where every workshop candidate is beyond the payback limit, the ratio shown is still the one of
  // the last candidate's estimate: the reload of slot 14, against the next supplier level as no new
  // workshop is considered. Fifteen workshops on the first boat earn nothing (slot 0 gets 0.009 items
  // per second, worth 0.6 per second, truncated); the next boat does, so the supplier is chosen.
  {
    const auto idle = Market(15, LevelOne);
    auto lastCandidate = idle;
    lastCandidate[14].upgradeLevels.reload += 1;
    const auto p = Balancing::Supplier::ComputeParameters(Balancing::Supplier::SplitUpgradeLevel(2));
    const auto estimate = [&](const std::vector<BuildingData>& slots) {
      return Balancing::General::EstimateIdleRevenue(slots, p, Balancing::Supplier::BasePathLength, false,
                                                     false, {});
    };
    R runner;
    runner.Start(idle, 1, PseudoCash::Zero);
    ASSERT_EQ(runner.idleCash(), PseudoCash::Zero);
    ASSERT_NE(estimate(lastCandidate).supplierRatio, estimate(idle).supplierRatio);
    EXPECT_EQ(runner.supplierRatio(), estimate(lastCandidate).supplierRatio);
    EXPECT_EQ(runner.nextUpgrade(), R::supplier);
  }
  // The cheapest in the late market scores 0 on its own: (idle after - idle) * 1000 < price.
  const auto late = Market(15, BuildingLevel{249, 10, 249, 60, 10});
  auto raised = late;
  raised[0].upgradeLevels.unitPrice += 1;
  EXPECT_LT((Estimate(raised, 40) - Estimate(late, 40)) * 1000, Balancing::Seller::UnitPriceCost(60, 0));
}

TEST(SimulationRunnerTest, ServiceAndReloadAreNotScoredBeyondLevel249) {
  // One strong workshop on supplier level 20: raising the service is the best purchase while the
  // raised level stays at 249 or below. At 249 it would still gain most, but scores 0 like the reload,
  // and as nothing else gains the cheapest purchase (the second workshop, 2620) is chosen.
  const struct {
    int service, reload;
    R::NextUpgradeType type;
    PseudoCash price;
  } cases[] = {
      {248, 248, R::buildingService, Balancing::Seller::ServiceTimeCost(248, 0)},
      {249, 249, R::newBuilding, Balancing::Building::BuildCosts(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    R runner;
    runner.Start(Market(1, BuildingLevel{c.service, 5, c.reload, 200, 5}), 20, PseudoCash::Zero);
    EXPECT_EQ(runner.nextUpgrade(), c.type);
    EXPECT_EQ(runner.nextUpgradeCost(), c.price);
  }
}

// Fourteen workshops as a run leaves them just before it builds the fifteenth (supplier level 88),
// with the fifteenth added at level 1 when `fifteen`.
std::vector<BuildingData> LateMarket(bool fifteen) {
  // unit price, service, reload, seller capacity, shelf capacity of slots 0 ... 13
  const int levels[14][5] = {{63, 55, 55, 5, 8}, {62, 51, 50, 5, 8}, {62, 51, 50, 5, 8}, {54, 29, 28, 4, 6},
                             {54, 29, 28, 4, 6}, {54, 27, 27, 4, 6}, {54, 27, 27, 4, 6}, {54, 27, 27, 4, 6},
                             {52, 20, 20, 3, 5}, {52, 20, 20, 3, 5}, {52, 20, 20, 3, 5}, {50, 12, 12, 3, 4},
                             {50, 12, 12, 3, 4}, {47, 12, 12, 3, 4}};
  auto slots = Market(fifteen ? 15 : 14, LevelOne);
  for (int i = 0; i < 14; ++i) {
    const int* l = levels[i];
    slots[static_cast<std::size_t>(i)].upgradeLevels = BuildingLevel{l[1], l[3], l[2], l[0], l[4]};
  }
  return slots;
}

TEST(SimulationRunnerTest, FifteenWorkshopsAreTheMarketsEnd) {
  R fourteen;
  fourteen.Start(LateMarket(false), 88, PseudoCash::Zero);
  EXPECT_EQ(fourteen.nextUpgrade(), R::newBuilding);
  EXPECT_EQ(fourteen.nextUpgradeCost(), Balancing::Building::BuildCosts(14));

  // With the fifteenth built, no sixteenth is considered, however much cash there is.
  R fifteen;
  Recorder log;
  fifteen.SetPurchaseListener(&log);
  fifteen.Start(LateMarket(true), 88, PseudoCash::Pow(PseudoCash(10), 120));
  EXPECT_NE(fifteen.nextUpgrade(), R::newBuilding);
  for (int frame = 0; frame < 4; ++frame)
    fifteen.Frame();
  ASSERT_EQ(log.purchases.size(), 4u * 23u);
  for (const auto& p : log.purchases)
    EXPECT_NE(p.type, R::newBuilding);
  EXPECT_EQ(fifteen.workshopCount(), 15);
  EXPECT_EQ(fifteen.buildingSlots().size(), 16u);
  const SimulationDisplays& d = fifteen.displays();
  EXPECT_EQ(d.buildingDisplays[14].title, "Building 15");
}

TEST(SimulationRunnerTest, AFrameBuysAtMostTwentyThreeTimes) {
  R runner;
  Recorder log;
  runner.SetPurchaseListener(&log);
  runner.Start(Market(1, LevelOne), 1, PseudoCash::Pow(PseudoCash(10), 80));
  runner.Frame();
  // One purchase and 20 chained ones in the first tick, one in each of the other two.
  std::vector<int> perTick(4, 0);
  for (const auto& p : log.purchases)
    ++perTick[static_cast<std::size_t>(p.tick)];
  EXPECT_EQ(perTick, (std::vector<int>{0, 21, 1, 1}));
  EXPECT_EQ(runner.multiUpgrades, 0);
  runner.Frame();
  EXPECT_EQ(log.purchases.size(), 46u);
}

TEST(SimulationRunnerTest, AdvanceLeapsToTheSameStateAsTickByTick) {
  // Two runners over a long stretch: one tick by tick, one in leaps of uneven lengths.
  R slow, fast;
  Recorder slowLog, fastLog;
  slow.SetPurchaseListener(&slowLog);
  fast.SetPurchaseListener(&fastLog);
  slow.Start();
  fast.Start();
  constexpr int Ticks = 1500;
  for (int i = 0; i < Ticks; ++i)
    slow.Tick();
  std::int64_t done = 0;
  for (std::int64_t step = 1; done < Ticks; step = step % 97 + 13)
    done += fast.Advance(std::min(step, Ticks - done));
  ASSERT_EQ(fast.ticks(), slow.ticks());
  ASSERT_EQ(fastLog.purchases.size(), slowLog.purchases.size());
  ASSERT_GT(slowLog.purchases.size(), 100u);
  for (std::size_t i = 0; i < slowLog.purchases.size(); ++i) {
    const auto& a = slowLog.purchases[i];
    const auto& b = fastLog.purchases[i];
    ASSERT_EQ(a.tick, b.tick) << i;
    ASSERT_EQ(a.frame, b.frame) << i;
    ASSERT_EQ(a.type, b.type) << i;
    ASSERT_EQ(a.slot, b.slot) << i;
    ASSERT_EQ(a.cashAfter, b.cashAfter) << i;
    ASSERT_EQ(a.ticksSinceLast, b.ticksSinceLast) << i;
  }
  EXPECT_EQ(fast.cash(), slow.cash());
  EXPECT_EQ(fast.frames(), slow.frames());
  EXPECT_EQ(fast.maxTicksSinceLastUpgrade(), slow.maxTicksSinceLastUpgrade());
  const SimulationDisplays& a = slow.displays();
  const SimulationDisplays& b = fast.displays();
  EXPECT_EQ(a.runtimeSinceLastUpgradeDisplay, b.runtimeSinceLastUpgradeDisplay);
  EXPECT_EQ(a.runtimeMaxSinceLastUpgradeDisplay, b.runtimeMaxSinceLastUpgradeDisplay);
  EXPECT_EQ(a.cashDisplay, b.cashDisplay);
  EXPECT_EQ(a.nextUpgradeDisplay, b.nextUpgradeDisplay);
}

TEST(SimulationRunnerTest, TheEstimateCacheChangesNoPurchase) {
  // Every purchase, its price, the cash, the idle rate and the supplier ratio after it, with and
  // without the cache, to the twelfth workshop (prices in the variants with and without double price).
  VariantFlags doubled;
  doubled.hasDoublePrice = true;
  for (const VariantFlags& flags : {VariantFlags{}, doubled}) {
    R cached(flags, true), plain(flags, false);
    Recorder cachedLog, plainLog;
    cached.SetPurchaseListener(&cachedLog);
    plain.SetPurchaseListener(&plainLog);
    cached.Start();
    plain.Start();
    while (plain.workshopCount() < 12)
      plain.Advance(1 << 20);
    while (cached.ticks() < plain.ticks())
      cached.Advance(plain.ticks() - cached.ticks());
    ASSERT_EQ(cachedLog.purchases.size(), plainLog.purchases.size());
    ASSERT_GT(plainLog.purchases.size(), 500u);
    for (std::size_t i = 0; i < plainLog.purchases.size(); ++i) {
      const auto& a = plainLog.purchases[i];
      const auto& b = cachedLog.purchases[i];
      ASSERT_EQ(a.tick, b.tick) << i;
      ASSERT_EQ(a.type, b.type) << i;
      ASSERT_EQ(a.slot, b.slot) << i;
      ASSERT_EQ(a.price, b.price) << i;
      ASSERT_EQ(a.idleCashAfter, b.idleCashAfter) << i;
      ASSERT_EQ(a.supplierRatioAfter, b.supplierRatioAfter) << i;
    }
    EXPECT_EQ(cached.cash(), plain.cash());
    EXPECT_EQ(cached.displays().supplierRatioDisplay, plain.displays().supplierRatioDisplay);
    EXPECT_EQ(cached.displays().nextUpgradeDisplay, plain.displays().nextUpgradeDisplay);
  }
}

TEST(SimulationRunnerTest, AdvanceStopsAfterTheTickThatBought) {
  R runner;
  runner.Start();
  EXPECT_EQ(runner.Advance(1000), 25);  // the first purchase at tick 25
  EXPECT_EQ(runner.purchaseCount(), 1);
  EXPECT_EQ(runner.frames(), 8);
  EXPECT_EQ(runner.ticksIntoFrame(), 1);
}

TEST(SimulationRunnerTest, StartRejectsAMarketWithoutItsEmptyRecord) {
  R runner;
  auto full = Market(2, LevelOne);
  full.pop_back();
  EXPECT_THROW(runner.Start(full, 1, PseudoCash::Zero), std::invalid_argument);
  EXPECT_THROW(runner.Start(Market(1, LevelOne), 0, PseudoCash::Zero), std::invalid_argument);
}

}  // namespace
