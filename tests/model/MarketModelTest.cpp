// Every action's query and execute on a small record, without a scene: the price, the refusal, what
// is charged or credited, the events logged and whether the idle rate is refreshed. Then the lock
// policy, the scene steps and the manager purchase in detail.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "economy/BalancingBuilding.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/BalancingSeller.h"
#include "economy/BalancingSupplier.h"
#include "economy/SubtractiveRandom.h"
#include "model/MegaBoost.h"

using namespace model;

namespace {

// Keeps what stands before the first space of each logged line, so "IdleCash step=3
// stepName=adFinished" becomes "IdleCash". A line without a space is kept whole, since find then
// gives npos and substr takes everything.
std::vector<std::string> Names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  names.reserve(lines.size());
  for (const std::string& l : lines)
    names.push_back(l.substr(0, l.find(' ')));
  return names;
}

// Price of the bridge that the cases start at slot 5, looked up by the slot before it. The quote
// for a bridge already running still carries this price, while a slot without a bridge quotes
// zero.
const PseudoCash BridgeCost = Balancing::General::SessionBlockAfter(4)->buildCost;

// One row of the table below. A null setup leaves the fixture's record as it starts. The effect is
// called unchecked once an action is done, so a row expecting Refusal::none must supply a
// callable, if only the empty one.
struct Case {
  const char* name;
  std::function<void(ModelFixture&)> setup;
  Action action;
  Refusal refusal;
  PseudoCash price;
  // Compared only when the price is zero. A purchase is checked against its price instead, so its
  // rows hold 0 here although the balance falls.
  std::int64_t balanceChange;                       // after Execute, against the balance before it
  std::vector<std::string> events;                  // telemetry event names, in order
  int refreshes;                                    // idle-rate refreshes
  std::function<void(const ModelFixture&)> effect;  // what else changed (done cases)
};

// Replaces the fixture's opening balance of 1000, so a case can hold exactly the price, or one
// less, and test both sides of the limit.
void Balance(ModelFixture& f, const PseudoCash& b) {
  f.record.SetBalance(b);
}

}  // namespace

// Runs each row on its own fixture: set up, query, execute, then compare. Prices come from the
// balancing functions rather than literals, so a rebalance does not break the rows, but a change
// of rule does.
TEST(MarketModel, EveryActionQueriesAndExecutesByItsRules) {
  const PseudoCash build2 = Balancing::Building::BuildCosts(2);
  const PseudoCash manager0 = Balancing::MarketManager::Cost(0);
  const PseudoCash pier0 = Balancing::PierManager::Cost(0);
  // Cost of taking the first workshop from level 1 to 2. It is also the price expected when a
  // "max" upgrade meets an empty purse: with no level affordable, the quote falls back to a single
  // level and refuses as too poor.
  const PseudoCash level2 = Balancing::Seller::UpgradeCosts(0, 1);
  const PseudoCash price2 = Balancing::Seller::UnitPriceCost(1, 1);
  // Read from a throwaway fixture, because each case builds its own from the same starting record.
  // The boat's level before the upgrade is therefore known while the table is being made.
  const int boatLevel = ModelFixture().record.supplierUpgradeLevel();
  // Two levels cost the sum of two steps, each priced at the level it starts from. The matching
  // case holds exactly this sum and must end at boatLevel + 2.
  const PseudoCash boat =
      Balancing::Supplier::UpgradeCosts(boatLevel) + Balancing::Supplier::UpgradeCosts(boatLevel + 1);
  // For rows with nothing more to check. It must be callable, not null, because the loop invokes
  // the effect of a done action without testing it.
  const auto none = [](const ModelFixture&) {};
  // The setups capture the prices above by reference, which holds because the loop that calls them
  // runs in this same function.
  const Case cases[] = {
      {"build in the next free slot",
       [&](ModelFixture& f) { Balance(f, build2); },
       Build{2},
       Refusal::none,
       build2,
       0,
       {},
       1,
       [](const ModelFixture& f) {
         // Slots 0 and 1 already hold workshops, so slot 2 is the next free one. The action names
         // just the slot: the type is chosen by the model.
         const BuildingData& b = f.record.buildingSlots()[2];
         EXPECT_EQ(b.type, BuildingType::voodooDoll) << "the lowest type not yet built";
         EXPECT_EQ(b.upgradeLevel, 1);
         EXPECT_EQ(b.gardenIndex, 2);
         // The setup gave exactly the price, so a balance equal to the cost is enough and nothing
         // is left over.
         EXPECT_EQ(f.record.balance(), PseudoCash::Zero);
       }},
      {"build one short of the price",
       [&](ModelFixture& f) { Balance(f, build2 - 1); },
       Build{2},
       Refusal::tooPoor,
       build2,
       0,
       {},
       0,
       none},
      {"build on a workshop", nullptr, Build{1}, Refusal::notAvailableNow, PseudoCash::Zero, 0, {}, 0, none},
      {"build past the records", nullptr, Build{5}, Refusal::noSuchSlot, PseudoCash::Zero, 0, {}, 0, none},
      {"build at a negative slot", nullptr, Build{-1}, Refusal::noSuchSlot, PseudoCash::Zero, 0, {}, 0, none},
      {"start the bridge",
       [&](ModelFixture& f) {
         Balance(f, BridgeCost);
         f.record.sessionBlockState = SessionBlockState::notStarted;
       },
       StartBridge{5},
       Refusal::none,
       BridgeCost,
       0,
       {"SessionBlocker"},
       0,
       [](const ModelFixture& f) {
         EXPECT_EQ(f.record.sessionBlockState, SessionBlockState::running);
         // Sixty minutes from the fixture's own clock. The host's time is a plain value that the
         // test reads back, so the comparison can be exact.
         EXPECT_EQ(f.record.sessionBlockUntil, f.host.now.AddSeconds(60.0 * 60));
       }},
      {"start the bridge too poor",
       [&](ModelFixture& f) {
         Balance(f, BridgeCost - 1);
         // Same state as in the paid start, so the one missing unit of cash is what turns the
         // result into tooPoor.
         f.record.sessionBlockState = SessionBlockState::notStarted;
       },
       StartBridge{5},
       Refusal::tooPoor,
       BridgeCost,
       0,
       {},
       0,
       none},
      {"start a running bridge",
       [](ModelFixture& f) { f.record.sessionBlockState = SessionBlockState::running; },
       StartBridge{5},
       Refusal::notAvailableNow,
       BridgeCost,
       0,
       {},
       0,
       none},
      {"start a bridge where none stands",
       nullptr,
       StartBridge{3},
       Refusal::noSuchSlot,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"shorten the running bridge by its video",
       [](ModelFixture& f) {
         f.record.sessionBlockState = SessionBlockState::running;
         // An hour still to run. The video takes off half of it: 3600 - 1800 leaves 1800 seconds,
         // and the end stays in the future.
         f.record.sessionBlockUntil = f.host.now.AddSeconds(3600);
       },
       ShortenBridge{5},
       Refusal::none,
       PseudoCash::Zero,
       0,
       {"SessionBlocker"},
       0,
       [](const ModelFixture& f) {
         EXPECT_EQ(f.record.sessionBlockUntil, f.host.now.AddSeconds(3600 - 30 * 60));
         // This flag is what limits the shortening to once; the next case sets it by hand and
         // expects a refusal.
         EXPECT_TRUE(f.record.hasWatchedSessionBlockerAd);
       }},
      {"shorten it a second time",
       [](ModelFixture& f) {
         f.record.sessionBlockState = SessionBlockState::running;
         f.record.hasWatchedSessionBlockerAd = true;
       },
       ShortenBridge{5},
       Refusal::notAvailableNow,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"shorten a bridge not started",
       [](ModelFixture& f) { f.record.sessionBlockState = SessionBlockState::notStarted; },
       ShortenBridge{5},
       Refusal::notAvailableNow,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"buy a market manager",
       [&](ModelFixture& f) { Balance(f, manager0 + 7); },
       BuyManager{ManagerPlace::market},
       Refusal::none,
       manager0,
       0,
       {"Manager"},
       0,
       [](const ModelFixture& f) {
         // An ASSERT in an effect leaves just that lambda, not the test: the loop goes on with the
         // next case.
         ASSERT_EQ(f.record.marketManagers.size(), 1u);
         EXPECT_EQ(f.record.balance(), PseudoCash(7));
       }},
      {"buy a pier manager too poor",
       [&](ModelFixture& f) { Balance(f, pier0 - 1); },
       BuyManager{ManagerPlace::pier},
       Refusal::tooPoor,
       pier0,
       0,
       {},
       0,
       none},
      {"collect a coin",
       [](ModelFixture& f) { f.record.buildingSlots()[1].coinAmount = PseudoCash(70); },
       CollectCoin{1},
       Refusal::none,
       PseudoCash::Zero,
       70,
       {},
       0,
       [](const ModelFixture& f) { EXPECT_EQ(f.record.buildingSlots()[1].coinAmount, PseudoCash::Zero); }},
      {"collect the coin of an empty slot",
       nullptr,
       CollectCoin{3},
       Refusal::noSuchSlot,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"collect idle cash doubled",
       [](ModelFixture& f) {
         f.record.idleCashPending = PseudoCash(40);
         // Milliseconds that show up only in the log text. The table compares event names alone;
         // the wording is checked in the next test.
         f.record.idleCashPendingMilliseconds = 65'400;
       },
       CollectIdleCash{true},
       Refusal::none,
       PseudoCash::Zero,
       80,
       {"IdleCash", "BonusCash"},
       0,
       [](const ModelFixture& f) { EXPECT_EQ(f.record.idleCashPending, PseudoCash::Zero); }},
      {"collect idle cash once",
       [](ModelFixture& f) { f.record.idleCashPending = PseudoCash(40); },
       CollectIdleCash{false},
       Refusal::none,
       PseudoCash::Zero,
       40,
       {"IdleCash", "BonusCash"},
       0,
       none},
      {"collect idle cash when none waits",
       nullptr,
       CollectIdleCash{false},
       Refusal::nothingToCollect,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"start the mega boost",
       nullptr,
       StartMegaBoost{},
       Refusal::none,
       PseudoCash::Zero,
       0,
       {},
       0,
       [](const ModelFixture& f) {
         EXPECT_EQ(f.record.megaBoostActiveUntil(), f.host.now.AddSeconds(300));
         // The cooldown is counted from the start, not from the end of the boost: 3900 is the 300
         // active seconds plus 3600 more.
         EXPECT_EQ(f.record.megaBoostCooldownUntil(), f.host.now.AddSeconds(3900));
       }},
      {"start the mega boost while it cools",
       [](ModelFixture& f) { f.record.SetMegaBoostCooldownUntil(f.host.now.AddSeconds(1)); },
       StartMegaBoost{},
       Refusal::notAvailableNow,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"upgrade a seller one level",
       [&](ModelFixture& f) { Balance(f, level2); },
       Upgrade{0, UpgradeKind::sellerLevel, {1}},
       Refusal::none,
       level2,
       0,
       {"WorkshopUpgrade"},
       1,
       [](const ModelFixture& f) { EXPECT_EQ(f.record.buildingSlots()[0].upgradeLevel, 2); }},
      {"upgrade a seller with a cost manager active",
       [&](ModelFixture& f) {
         MarketManagerData& m = f.record.marketManagers.emplace_back();
         // The discount needs the manager on the very slot being upgraded, and its active time
         // must not have run out; hence both this and activeUntil are set.
         m._assignedSlot = 0;
         m.specIndex = 13;  // halves the upgrade prices
         m.activeUntil = f.host.now.AddSeconds(30);
         // The full price is provided though half is expected to be charged. The price check after
         // Execute then shows that the reduced amount was taken, not the whole balance.
         Balance(f, level2);
       },
       Upgrade{0, UpgradeKind::sellerLevel, {1}},
       Refusal::none,
       level2 * 500 / 1000,
       0,
       {"WorkshopUpgrade"},
       1,
       none},
      {"upgrade a unit price",
       [&](ModelFixture& f) { Balance(f, price2); },
       Upgrade{1, UpgradeKind::unitPrice, {1}},
       Refusal::none,
       price2,
       0,
       {"WorkshopUpgrade"},
       1,
       [](const ModelFixture& f) { EXPECT_EQ(f.record.buildingSlots()[1].upgradeLevels.unitPrice, 2); }},
      {"upgrade as far as nothing covers",
       [](ModelFixture& f) { Balance(f, PseudoCash::Zero); },
       Upgrade{0, UpgradeKind::sellerLevel, {UpgradeCount::max}},
       Refusal::tooPoor,
       level2,
       0,
       {},
       0,
       none},
      {"upgrade an empty slot",
       nullptr,
       Upgrade{2, UpgradeKind::sellerLevel, {1}},
       Refusal::noSuchSlot,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"upgrade a seller at the top level",
       [](ModelFixture& f) { f.record.buildingSlots()[0].upgradeLevel = Balancing::Seller::UpgradeMaxLevel; },
       Upgrade{0, UpgradeKind::sellerLevel, {1}},
       Refusal::atCap,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"upgrade the boat two levels",
       [&](ModelFixture& f) { Balance(f, boat); },
       UpgradeBoat{BoatUpgradeKind::combined, {2}},
       Refusal::none,
       boat,
       0,
       {"SupplierUpgrade"},
       1,
       [&](const ModelFixture& f) { EXPECT_EQ(f.record.supplierUpgradeLevel(), boatLevel + 2); }},
      {"assign a manager nobody owns",
       nullptr,
       AssignManager{ManagerPlace::market, 0, 1},
       Refusal::noSuchManager,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"assign a manager to an empty slot",
       [](ModelFixture& f) { f.record.marketManagers.emplace_back(); },
       AssignManager{ManagerPlace::market, 0, 3},
       Refusal::noSuchSlot,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"activate a manager that is not assigned",
       [](ModelFixture& f) { f.record.pierManagers.emplace_back(); },
       ActivateManager{ManagerPlace::pier, 0},
       Refusal::notAvailableNow,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
      {"push a package without the scene",
       nullptr,
       PushPackage{0},
       Refusal::notAvailableNow,
       PseudoCash::Zero,
       0,
       {},
       0,
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record, host and model for each row, so no purchase, flag or count carries over and
    // the rows can stand in any order.
    ModelFixture f;
    if (c.setup) c.setup(f);
    // Asked before executing and on the same state, since the two must agree: the refusal is
    // compared with the same expected value both times.
    const Quote q = f.market.Query(c.action);
    EXPECT_EQ(q.refusal, c.refusal) << RefusalName(q.refusal);
    EXPECT_EQ(q.price, c.price);
    // A text key exists exactly when there is a refusal to explain: allowed gives an empty key,
    // refused a non-empty one.
    EXPECT_EQ(q.allowed() ? RefusalTextKey(q.refusal).empty() : !RefusalTextKey(q.refusal).empty(), true);

    const PseudoCash before = f.record.balance();
    // Created after the setup and the query, so the lines compared below are those that Execute
    // logs.
    EventLines events;
    const Outcome o = f.market.Execute(c.action);
    EXPECT_EQ(o.refusal, c.refusal);
    EXPECT_EQ(Names(events.lines), c.events);
    // Counted since the fixture was made, so a refresh caused by the query would show up here as
    // well.
    EXPECT_EQ(f.host.refreshes, c.refreshes);
    if (!o.done()) {
      EXPECT_EQ(f.record.balance(), before) << "a refused action changes no money";
      // Holds for the query too: neither it nor the refused Execute may have told the host
      // anything.
      EXPECT_TRUE(f.host.calls.empty());
      continue;
    }
    // A purchase is charged its quoted price once, with its CashSpent and the recorder told.
    if (c.price > PseudoCash::Zero) {
      EXPECT_EQ(f.record.balance(), before - c.price);
      // Guards the two indexed reads below. Being an ASSERT in the test body, it ends the whole
      // test, leaving the later rows unrun.
      ASSERT_GE(f.host.calls.size(), 2u);
      EXPECT_EQ(f.host.calls[0], "spent " + c.price.ToString());
      // The order matters as well: the host hears of the spending first, then of the clearing.
      // Calls after these two are allowed and not checked.
      EXPECT_EQ(f.host.calls[1], "clear");
      EXPECT_EQ(o.amount, c.price);
    } else {
      // Free actions leave the balance as it was or add to it: doubled idle cash of 40 gives +80,
      // a coin of 70 gives +70.
      EXPECT_EQ(f.record.balance(), before + PseudoCash(c.balanceChange));
      // rfind with position 0 is a prefix test. Other host calls may occur, but none that reports
      // spending.
      for (const std::string& call : f.host.calls)
        EXPECT_NE(call.rfind("spent", 0), 0u) << "nothing was bought";
    }
    // Reached by done actions only; refused ones have left through the continue above.
    c.effect(f);
  }
}

TEST(MarketModel, AnIdleCashCollectionLogsItsStepAndReason) {
  ModelFixture f;
  f.record.idleCashPending = PseudoCash(40);
  f.record.idleCashPendingMilliseconds = 65'400;
  EventLines events;
  ASSERT_TRUE(f.market.Execute(CollectIdleCash{true}).done());
  ASSERT_EQ(events.lines.size(), 2u);
  EXPECT_EQ(events.lines[0], "IdleCash step=3 stepName=adFinished");
  // 65'400 ms is logged as 65 whole seconds, the rest dropped, and the amount is the doubled one:
  // 2 x 40 = 80.
  EXPECT_EQ(events.lines[1], "BonusCash amount=80 reason=collect idle cash x2 (65 seconds)");
  // The first collection set the pending cash to zero, so a repeat finds nothing to pay.
  EXPECT_FALSE(f.market.Execute(CollectIdleCash{true}).done()) << "paid once";
  // The fixture opens with 1000; one payment of 80 makes 1080, where a second would have made
  // 1160.
  EXPECT_EQ(f.record.balance(), PseudoCash(1080));
}

// Refuses what it is told to, and lets the rules decide the rest.
class RefuseKind : public ActionPolicy {
 public:
  explicit RefuseKind(ActionKind kind) : _kind(kind) {}
  // Refusal::none here means "no objection", not "go ahead": the model still applies its own rules
  // afterwards.
  Refusal Allows(const Action& a) const override {
    return KindOf(a) == _kind ? Refusal::lockedByTutorial : Refusal::none;
  }

 private:
  ActionKind _kind;
};

TEST(MarketModel, ThePolicyIsAskedFirstAndKeepsThePrice) {
  ModelFixture f;
  const RefuseKind policy(ActionKind::buyManager);
  // The model is given an address, not a copy, so the policy object has to live as long as it is
  // set. It is taken off again with nullptr further down.
  f.market.SetPolicy(&policy);
  const Quote q = f.market.Query(BuyManager{ManagerPlace::market});
  EXPECT_EQ(q.refusal, Refusal::lockedByTutorial);
  EXPECT_EQ(q.price, Balancing::MarketManager::Cost(0)) << "a locked button still shows its price";
  EXPECT_EQ(RefusalTextKey(q.refusal), "refusal.lockedByTutorial");
  // Execute asks the policy itself and does not rely on the caller having queried first; the list
  // and the balance stay untouched.
  EXPECT_EQ(f.market.Execute(BuyManager{ManagerPlace::market}).refusal, Refusal::lockedByTutorial);
  EXPECT_TRUE(f.record.marketManagers.empty());
  EXPECT_EQ(f.record.balance(), PseudoCash(1000));
  // Other kinds follow the rules alone; a policy's "allowed" does not lift a rule.
  EXPECT_TRUE(f.market.Execute(CollectCoin{0}).done());
  // The policy has no objection to Build, but slot 1 already holds a workshop, so the rule
  // refuses.
  EXPECT_EQ(f.market.Query(Build{1}).refusal, Refusal::notAvailableNow);
  f.market.SetPolicy(nullptr);
  // With the policy removed, the purchase that was locked goes through on the same record, so the
  // lock left nothing behind.
  EXPECT_TRUE(f.market.Execute(BuyManager{ManagerPlace::market}).done());
}

TEST(MarketModel, SceneStepsRunAfterTheRulesAndListenersHearWhatWasDone) {
  ModelFixture f;
  f.record.marketManagers.emplace_back();
  std::vector<std::string> ran;
  // A scene step is registered per kind of action and reports by its result whether the scene
  // could carry it out: true lets the action be done, false turns it into notAvailableNow.
  f.market.SetSceneStep(ActionKind::assignManager, [&](const Action& a) {
    ran.push_back("assign " + std::to_string(std::get<AssignManager>(a).slot));
    return true;
  });
  f.market.SetSceneStep(ActionKind::pushPackage, [&](const Action&) { return false; });  // the seller is busy
  std::vector<ActionKind> heard;
  // Collects kinds only, to be compared at the end with the one action out of four that was done.
  f.market.AddListener([&](const Action& a, const Outcome&) { heard.push_back(KindOf(a)); });

  EXPECT_TRUE(f.market.Execute(AssignManager{ManagerPlace::market, 0, 1}).done());
  // Slot 4 has a record but no workshop. The rules refuse it before the scene step is run, which
  // is why "assign 4" is absent from the list checked below.
  EXPECT_EQ(f.market.Execute(AssignManager{ManagerPlace::market, 0, 4}).refusal, Refusal::noSuchSlot);
  EXPECT_EQ(f.market.Execute(PushPackage{0}).refusal, Refusal::notAvailableNow);
  EXPECT_EQ(f.market.Execute(UnassignManager{ManagerPlace::market, 0}).refusal, Refusal::notAvailableNow)
      << "no scene step for it";
  EXPECT_EQ(ran, (std::vector<std::string>{"assign 1"}));
  // The refused push did reach its scene step, yet listeners are not told of it: they hear of an
  // action after it has succeeded.
  EXPECT_EQ(heard, (std::vector<ActionKind>{ActionKind::assignManager}));
}

TEST(MarketModel, BuyingAManagerChargesOnceAndAppendsAnIdleOne) {
  ModelFixture f;
  SubtractiveRandom source(7);
  // A seeded source makes the drawn manager repeatable. The expectations below do not depend on
  // the seed, as they read the drawn spec back from the record.
  f.market.SetRandom(&source);
  EventLines events;
  const PseudoCash first = Balancing::MarketManager::Cost(0);
  f.record.SetBalance(first - 1);
  // The outcome's index is the new manager's place in its list, and -1 when nothing was bought.
  EXPECT_EQ(f.market.Execute(BuyManager{ManagerPlace::market}).index, -1);
  EXPECT_EQ(f.record.balance(), first - 1);
  EXPECT_TRUE(f.record.marketManagers.empty());
  EXPECT_TRUE(events.lines.empty());

  f.record.SetBalance(first);
  ASSERT_EQ(f.market.Execute(BuyManager{ManagerPlace::market}).index, 0);
  EXPECT_EQ(f.record.balance(), PseudoCash::Zero);
  ASSERT_EQ(f.record.marketManagers.size(), 1u);
  const MarketManagerData& m = f.record.marketManagers[0];
  // A bought manager starts without a slot, and both its times are default values: it has been
  // neither activated nor sent into a cooldown.
  EXPECT_EQ(m.assignedSlot(), -1);
  EXPECT_EQ(m.activeUntil, engine::FileTime());
  EXPECT_EQ(m.cooldownUntil, engine::FileTime());
  const std::string name =
      Balancing::MarketManager::AvailableSpecs()[static_cast<std::size_t>(m.specIndex)].name;
  ASSERT_EQ(events.lines.size(), 1u);
  EXPECT_EQ(events.lines[0], "Manager location=market action=bought type=" + name + " managers_bought=1");
  // The price depends on how many are owned, so the second market manager costs more than the
  // first.
  EXPECT_GT(f.market.Query(BuyManager{ManagerPlace::market}).price, first);

  // Still the price of a first one, although a market manager has been bought: each place counts
  // its own managers. The index below is 0 for the same reason.
  const PseudoCash pier = Balancing::PierManager::Cost(0);
  f.record.SetBalance(pier + 5);
  ASSERT_EQ(f.market.Execute(BuyManager{ManagerPlace::pier}).index, 0);
  EXPECT_EQ(f.record.balance(), PseudoCash(5));
  EXPECT_FALSE(f.record.pierManagers[0].assigned());
}

TEST(MarketModel, TheDrawnSpecsAndLooksFollowTheRandomSource) {
  // Two models on equal records with equally seeded sources draw the same: a replay gets the same market.
  ModelFixture a, b;
  // Two separate sources with one seed, not one shared source: sharing would give the second model
  // the draws that follow the first model's.
  SubtractiveRandom sa(11), sb(11);
  a.market.SetRandom(&sa);
  b.market.SetRandom(&sb);
  for (ModelFixture* f : {&a, &b}) {
    // 10 to the 40th, far more than is needed, so that six purchases at rising prices and a build
    // cannot fail for lack of cash.
    f->record.SetBalance(PseudoCash::Pow(PseudoCash(10), 40));
    // Even turns buy for the market and odd ones for the pier, three each. Both lists draw from
    // the one source in turn, so a draw added or moved in either would shift the later results.
    for (int i = 0; i < 6; ++i)
      ASSERT_TRUE(f->market.Execute(BuyManager{i % 2 ? ManagerPlace::pier : ManagerPlace::market}).done());
    ASSERT_TRUE(f->market.Execute(Build{2}).done());
  }
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(a.record.marketManagers[i].specIndex, b.record.marketManagers[i].specIndex);
    EXPECT_EQ(a.record.pierManagers[i].specIndex, b.record.pierManagers[i].specIndex);
  }
  // The build comes after the manager purchases, so its seller's look matches only if both models
  // have used up equally many draws before it.
  EXPECT_EQ(a.record.buildingSlots()[2].sellerCharacterIndex,
            b.record.buildingSlots()[2].sellerCharacterIndex);
}

TEST(MarketModel, TheFreeSlotsArePromisedTheUnusedTypesInOrder) {
  GameData g;
  // Two types in use and two free slots. Slots without a record are asked for as well further
  // down, so the promise does not depend on how many records exist.
  g.SetBuildingSlots({BuildingData(0, BuildingType::magicLamp, 1, {}, 0, 0),
                      BuildingData(1, BuildingType::voodooDoll, 1, {}, 0, 0),
                      BuildingData(2, BuildingType::none, 0, {}, 0, 0),
                      BuildingData(3, BuildingType::none, 0, {}, 0, 0)});
  // A slot with a workshop answers with the type it has.
  EXPECT_EQ(PromisedType(g, 0), BuildingType::magicLamp);
  EXPECT_EQ(PromisedType(g, 2), BuildingType::oneRing);
  // Slot 2 takes the first unused type and slot 3 the second, so a promise counts the free slots
  // before it.
  EXPECT_EQ(PromisedType(g, 3), static_cast<BuildingType>(4));
  // The thirteenth free slot, counted from slot 2, gets the thirteenth unused type: 3 + 12 = 15,
  // the last one.
  EXPECT_EQ(PromisedType(g, 14), static_cast<BuildingType>(15));
  EXPECT_EQ(PromisedType(g, 15), BuildingType::none) << "no slot past 14";
}
