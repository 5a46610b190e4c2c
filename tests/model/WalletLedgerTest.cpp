// The wallet: the one writer of the balance, its ledger and its spend notices; and the property that
// after any sequence of actions and market steps the balance is the opening plus every credit minus
// every debit, each debit with its CashSpent.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/MegaBoost.h"
#include "model/Wallet.h"

using namespace model;

namespace {

struct ChannelCount {
  explicit ChannelCount(GameChannels& c) : sub(c.onBalanceChanged.Subscribe([this] { ++raised; })) {}
  int raised = 0;
  engine::Subscription sub;
};

}  // namespace

TEST(Wallet, DebitsOnlyWhatTheBalanceCoversAndTellsOfEachSpend) {
  ModelFixture f;
  Wallet& w = f.market.wallet();
  ChannelCount balance(f.channels);
  struct Step {
    bool credit;
    std::int64_t amount;
    bool done;
    std::int64_t balanceAfter;
  };
  const Step steps[] = {
      {false, 1001, false, 1000},  // one more than there is
      {false, 1000, true, 0},      // all of it
      {false, 0, true, 0},         // a free purchase is still a purchase
      {true, -5, false, 0},        // a negative credit is no credit
      {true, 0, true, 0},         {true, 250, true, 250},
      {false, -1, false, 250},  // a negative debit would be a credit
  };
  std::size_t spends = 0;
  int raised = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE((s.credit ? "credit " : "debit ") + std::to_string(s.amount));
    bool done = true;
    if (s.credit)
      w.Credit(PseudoCash(s.amount), MoneyReason::sale);
    else
      done = w.Debit(PseudoCash(s.amount), MoneyReason::upgrade);
    if (!s.credit) {
      EXPECT_EQ(done, s.done);
    }
    EXPECT_EQ(f.record.balance(), PseudoCash(s.balanceAfter));
    if (s.done) ++raised;
    EXPECT_EQ(balance.raised, raised) << "the balance channel is raised once per change";
    if (!s.credit && s.done) {
      spends += 2;
      ASSERT_EQ(f.host.calls.size(), spends);
      EXPECT_EQ(f.host.calls[spends - 2], "spent " + std::to_string(s.amount));
      EXPECT_EQ(f.host.calls[spends - 1], "clear");
    }
    EXPECT_EQ(f.host.calls.size(), spends) << "nothing told for a refused debit or a credit";
  }
  EXPECT_EQ(w.ledger().count(), 4);
  EXPECT_EQ(w.ledger().credited(), PseudoCash(250));
  EXPECT_EQ(w.ledger().debited(), PseudoCash(1000));
}

TEST(Wallet, ANewGameStartsFromZeroWithItsCapital) {
  ModelFixture f;
  ChannelCount balance(f.channels);
  f.market.wallet().StartNewGame(PseudoCash(150));
  EXPECT_EQ(f.record.balance(), PseudoCash(150));
  EXPECT_EQ(balance.raised, 2) << "set to 0, then the capital";
  EXPECT_EQ(f.market.wallet().opening(), PseudoCash::Zero);
  ASSERT_EQ(f.market.wallet().ledger().recent().size(), 1u);
  EXPECT_EQ(f.market.wallet().ledger().recent()[0],
            (LedgerEntry{true, PseudoCash(150), MoneyReason::newGame}));
}

TEST(Wallet, TheLedgerKeepsItsSumsBeyondItsRecentEntries) {
  Ledger ledger(3);
  for (int i = 1; i <= 5; ++i)
    ledger.Note({i % 2 == 1, PseudoCash(i), MoneyReason::sale});
  EXPECT_EQ(ledger.count(), 5);
  EXPECT_EQ(ledger.credited(), PseudoCash(1 + 3 + 5));
  EXPECT_EQ(ledger.debited(), PseudoCash(2 + 4));
  ASSERT_EQ(ledger.recent().size(), 3u);
  EXPECT_EQ(ledger.recent().front().amount, PseudoCash(3));
  EXPECT_EQ(ledger.recent().back().amount, PseudoCash(5));
}

// Random actions (valid and not) mixed with the market's own steps: sales to the balance, takings
// into the coins, idle cash offered, time passing, boosts ending, bridges coming up.
TEST(Wallet, AfterAnyActionsAndMarketStepsTheLedgerAddsUpAndEveryDebitLoggedItsSpend) {
  const std::uint32_t seed = 20270103;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto amount = [&] {
    // From a few coins to far beyond 64 bits, so every size of cash is met.
    return PseudoCash(pick(1000) + 1) * PseudoCash::Pow(PseudoCash(10), pick(30));
  };

  ModelFixture f;
  f.market.SetSceneStep(ActionKind::assignManager, [](const Action&) { return true; });
  f.market.SetSceneStep(ActionKind::pushPackage, [](const Action&) { return true; });
  Wallet& w = f.market.wallet();
  w.ledger().SetCapacity(100000);
  const PseudoCash opening = w.opening();
  EXPECT_EQ(opening, PseudoCash(1000));

  const auto slot = [&] { return pick(8) - 1; };  // -1 .. 6: empty, built and missing slots
  const auto place = [&] { return pick(2) ? ManagerPlace::pier : ManagerPlace::market; };
  const auto count = [&] { return UpgradeCount{std::array<int, 3>{1, 10, UpgradeCount::max}[pick(3)]}; };
  int executed = 0, refused = 0;
  for (int step = 0; step < 10000; ++step) {
    switch (pick(16)) {
      case 0:
        f.market.wallet().Credit(amount(), MoneyReason::sale);
        continue;
      case 1: {
        const int s = pick(5);
        if (f.record.buildingSlots()[static_cast<std::size_t>(s)].type != BuildingType::none)
          f.record.buildingSlots()[static_cast<std::size_t>(s)].coinAmount =
              f.record.buildingSlots()[static_cast<std::size_t>(s)].coinAmount + amount();
        continue;
      }
      case 2:
        f.record.idleCashPending = f.record.idleCashPending + amount();
        f.record.idleCashPendingMilliseconds += pick(100000);
        continue;
      case 3:
        f.host.now = f.host.now.AddSeconds(pick(4000));
        MegaBoost::Step(f.record, f.host.now);
        continue;
      case 4:
        if (pick(4) == 0) f.record.sessionBlockState = SessionBlockState::notStarted;
        continue;
      default:
        break;
    }
    Action a;
    switch (pick(13)) {
      case 0:
        a = Upgrade{slot(), static_cast<UpgradeKind>(pick(6)), count()};
        break;
      case 1:
        a = Build{slot()};
        break;
      case 2:
        a = StartBridge{pick(2) ? 5 : slot()};
        break;
      case 3:
        a = ShortenBridge{pick(2) ? 5 : slot()};
        break;
      case 4:
        a = BuyManager{place()};
        break;
      case 5:
        a = AssignManager{place(), pick(3) - 1, slot()};
        break;
      case 6:
        a = UnassignManager{place(), pick(3)};
        break;
      case 7:
        a = ActivateManager{place(), pick(3)};
        break;
      case 8:
        a = CollectCoin{slot()};
        break;
      case 9:
        a = CollectIdleCash{pick(2) == 0};
        break;
      case 10:
        a = StartMegaBoost{};
        break;
      case 11:
        a = UpgradeBoat{static_cast<BoatUpgradeKind>(pick(5)), count()};
        break;
      default:
        a = PushPackage{slot()};
        break;
    }
    const PseudoCash before = f.record.balance();
    const Quote q = f.market.Query(a);
    const Outcome o = f.market.Execute(a);
    ASSERT_EQ(o.refusal, q.refusal) << ToJsonLine({step, a});
    if (!o.done()) {
      ++refused;
      ASSERT_EQ(f.record.balance(), before) << ToJsonLine({step, a});
      continue;
    }
    ++executed;
    if (q.price > PseudoCash::Zero) {
      ASSERT_EQ(f.record.balance(), before - q.price) << ToJsonLine({step, a});
    }
    ASSERT_GE(f.record.balance(), PseudoCash::Zero);
  }
  EXPECT_GT(executed, 500);
  EXPECT_GT(refused, 500);

  // The sums: the balance is the opening plus what the ledger credited minus what it debited,
  // summed both by the ledger and entry by entry here.
  EXPECT_EQ(f.record.balance(), opening + w.ledger().credited() - w.ledger().debited());
  ASSERT_EQ(static_cast<std::int64_t>(w.ledger().recent().size()), w.ledger().count());
  PseudoCash credits, debits;
  std::vector<std::string> spent;
  for (const LedgerEntry& e : w.ledger().recent()) {
    (e.credit ? credits : debits) = (e.credit ? credits : debits) + e.amount;
    if (!e.credit) spent.push_back("spent " + e.amount.ToString());
  }
  EXPECT_EQ(f.record.balance(), opening + credits - debits);
  // Every debit logged its CashSpent, in the same order and amount, and nothing else did.
  std::vector<std::string> logged;
  for (const std::string& c : f.host.calls)
    if (c.rfind("spent ", 0) == 0) logged.push_back(c);
  EXPECT_EQ(logged, spent);
  EXPECT_GT(spent.size(), 100u);
}
