// The dialogs' logic without a scene: the manager draw, the idle cash paid exactly once,
// the mega boost bar over a boost's life and restarts, and the texts the dialogs compute.

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/SubtractiveRandom.h"
#include "state/GameData.h"
#include "ui/BoostBarState.h"
#include "ui/DialogFormats.h"
#include "ui/IdleCashPayout.h"
#include "ui/ManagerShop.h"

namespace {

// 2026-01-01 12:00:00 UTC plus `seconds`.
engine::FileTime At(double seconds) {
  return engine::FileTime::FromUnixSeconds(1'767'268'800).AddSeconds(seconds);
}

}  // namespace

TEST(ManagerShop, PickWeightedFollowsRunningSums) {
  // The chances add up to 700, with running sums 100, 130, 140, 240 and so on. The pick is the
  // first index whose running sum exceeds the roll: 99 gives 0, 100 gives 1, 139 gives 2 and 140
  // gives 3. Rolls outside the range end at the nearest index, so 700 gives 14 and -5 gives 0.
  const std::vector<std::int32_t> chances{100, 30, 10, 100, 30, 10, 100, 30, 10, 100, 30, 10, 100, 30, 10};
  const std::pair<int, int> cases[] = {{0, 0},   {99, 0},  {100, 1},  {129, 1},  {130, 2},
                                       {139, 2}, {140, 3}, {699, 14}, {700, 14}, {-5, 0}};
  for (const auto& [roll, expected] : cases)
    EXPECT_EQ(ManagerShop::PickWeighted(chances, roll), expected) << "roll " << roll;
  // An entry with chance 0 is passed over even at roll 0, because its running sum of 0 does not
  // exceed the roll.
  const std::vector<std::int32_t> zeroFirst{0, 5};
  EXPECT_EQ(ManagerShop::PickWeighted(zeroFirst, 0), 1);
}

TEST(ManagerShop, SeededDrawsFollowTheChances) {
  for (const bool pier : {false, true}) {
    // Taken from the balancing tables, so changed chances need no change here.
    std::vector<std::int32_t> chances;
    if (pier)
      for (const auto& s : Balancing::PierManager::AvailableSpecs())
        chances.push_back(s.chance);
    else
      for (const auto& s : Balancing::MarketManager::AvailableSpecs())
        chances.push_back(s.chance);
    double sum = 0;
    for (auto c : chances)
      sum += c;
    // The fixed seed repeats the same draws in each run, so the result can't vary by luck.
    SubtractiveRandom source(1234);
    constexpr int Draws = 140'000;
    std::vector<int> counts(chances.size());
    for (int i = 0; i < Draws; ++i) {
      const int spec = pier ? ManagerShop::DrawPierSpec(source) : ManagerShop::DrawMarketSpec(source);
      // Must stop the test on failure, since spec is used as an index just below.
      ASSERT_GE(spec, 0);
      ASSERT_LT(spec, static_cast<int>(chances.size()));
      ++counts[static_cast<std::size_t>(spec)];
    }
    for (std::size_t i = 0; i < chances.size(); ++i) {
      // A chance of 100 out of 700 expects 20,000 draws, with a tolerance of about 656. The
      // product is formed in int before the division, so with 140,000 draws a chance must not
      // exceed 15,339.
      const double expected = Draws * chances[i] / sum;
      // Five standard deviations of a binomial count.
      const double tolerance = 5 * std::sqrt(expected * (1 - chances[i] / sum)) + 1;
      EXPECT_NEAR(counts[i], expected, tolerance) << (pier ? "pier" : "market") << " spec " << i;
    }
  }
}

// Each row: what happens to one dialog showing, and what the balance gets in the end.
struct PayoutCase {
  const char* name;
  std::vector<std::string> steps;  // "offer N", "collect", "video", "hide"
  // The sum over all showings in the case, not the amount of the last one.
  std::int64_t credited;
  // One text per payment, in order, so an additional payment shows up even if it adds nothing to
  // the balance.
  std::vector<std::string> reasons;
};

TEST(IdleCashPayout, PaysEachShowingExactlyOnce) {
  // Offers add up until they are collected: two absences of 400.7 s make 801.4 and are reported as
  // 801, so the fraction must survive until the text is written. In the last case 1500 is paid
  // once and 10 twice, which gives 1520.
  const PayoutCase cases[] = {
      {"collect", {"offer 1500", "collect", "hide"}, 1500, {"collect idle cash x1 (400 seconds)"}},
      {"video finished", {"offer 1500", "video", "hide"}, 3000, {"collect idle cash x2 (400 seconds)"}},
      {"second finish report",
       {"offer 1500", "video", "video", "hide"},
       3000,
       {"collect idle cash x2 (400 seconds)"}},
      {"hidden without collecting", {"offer 1500", "hide"}, 1500, {"collect idle cash x1 (400 seconds)"}},
      {"second absence adds",
       {"offer 1500", "offer 500", "collect"},
       2000,
       {"collect idle cash x1 (801 seconds)"}},
      {"video after the hide", {"offer 1500", "hide", "video"}, 1500, {"collect idle cash x1 (400 seconds)"}},
      {"two showings",
       {"offer 1500", "collect", "offer 10", "video"},
       1520,
       {"collect idle cash x1 (400 seconds)", "collect idle cash x2 (400 seconds)"}},
  };
  for (const PayoutCase& c : cases) {
    EventRecorder events;
    IdleCashPayout payout;
    PseudoCash balance;
    // Adds instead of assigning, so a second call for the same showing would change the total.
    const auto pay = [&](const PseudoCash& a) { balance = balance + a; };
    for (const std::string& step : c.steps) {
      // An offer's amount starts after the six characters of "offer "; the 400.7 s of absence are
      // the same for all offers.
      if (step.rfind("offer ", 0) == 0)
        payout.Offer(400.7, PseudoCash(std::stoll(step.substr(6))));
      else if (step == "collect" || step == "hide")  // the dialog's hide pays the single amount too
        payout.Collect(false, pay);
      else if (step == "video")
        payout.Collect(true, pay);
    }
    EXPECT_EQ(balance, PseudoCash(c.credited)) << c.name;
    EXPECT_FALSE(payout.pending()) << c.name;
    std::vector<std::string> reasons;
    // Skips the seven characters of "reason=" and takes the rest of the line, since the text
    // itself contains blanks.
    for (const std::string& l : events.Named("BonusCash"))
      reasons.push_back(l.substr(l.find("reason=") + 7));
    EXPECT_EQ(reasons, c.reasons) << c.name;
  }
}

TEST(BoostBarState, FollowsABoostThroughItsLifeAndRestarts) {
  GameData data;
  // The boost runs for 300 s and cools down for 3600 s, so it is available again at 3900 s.
  ASSERT_TRUE(MegaBoost::Start(data, At(0)));
  struct Moment {
    double seconds;
    MegaBoost::Phase phase;
    const char* timer;
    const char* button;
    bool interactable;
  };
  // Remaining time is cut to whole seconds: at 0.04 s, 299.96 s are left and show as 4:59. A phase
  // ends exactly on its limit, so 300.0 is already cooling and 3900.0 already available. Minutes
  // don't turn into hours, hence 60:00; at 600 s the remaining 3300 s read 55:00.
  const Moment moments[] = {
      {0.0, MegaBoost::Phase::active, "5:00", "Boost!", false},
      {0.04, MegaBoost::Phase::active, "4:59", "Boost!", false},
      {55.0, MegaBoost::Phase::active, "4:05", "Boost!", false},
      {180.0, MegaBoost::Phase::active, "2:00", "Boost!", false},  // restart at 12:03
      {300.0, MegaBoost::Phase::cooling, "", "60:00", false},      // 12:05
      {300.04, MegaBoost::Phase::cooling, "", "59:59", false},
      {600.0, MegaBoost::Phase::cooling, "", "55:00", false},     // restart at 12:10
      {3900.0, MegaBoost::Phase::available, "", "Boost!", true},  // 13:05
  };
  for (const Moment& m : moments) {
    // A restart reads the same saved times: a copy of the record through the save's JSON is not
    // needed, the state depends on the times alone.
    const BoostBarState s = BoostBarState::At(data, At(m.seconds), "Boost!");
    EXPECT_EQ(s.phase, m.phase) << m.seconds;
    EXPECT_EQ(s.timerText, m.timer) << m.seconds;
    EXPECT_EQ(s.buttonText, m.button) << m.seconds;
    EXPECT_EQ(s.buttonInteractable, m.interactable) << m.seconds;
    // The button is hidden during the boost and comes back for the cooldown, where it shows the
    // countdown but can't be pressed.
    EXPECT_EQ(s.buttonShown, m.phase != MegaBoost::Phase::active) << m.seconds;
    EXPECT_EQ(s.particlesPlaying, m.phase == MegaBoost::Phase::active) << m.seconds;
  }
}

TEST(DialogFormats, TimesAndDurations) {
  // Minutes are not padded but seconds are: 245 is 4 * 60 + 5 and gives 4:05. A negative remainder
  // counts as zero.
  EXPECT_EQ(DialogFormats::RemainingTime(42), "0:42");
  EXPECT_EQ(DialogFormats::RemainingTime(245), "4:05");
  EXPECT_EQ(DialogFormats::RemainingTime(-3), "0:00");
  EXPECT_EQ(DialogFormats::ButtonSeconds(12.5), "12.5s");
  // The sum is 93784.9 s; the fraction is cut, not rounded up to 5 seconds.
  const auto d = DialogFormats::SplitDuration(86400 + 2 * 3600 + 3 * 60 + 4.9);
  EXPECT_EQ(d.days, 1);
  EXPECT_EQ(d.hours, 2);
  EXPECT_EQ(d.minutes, 3);
  EXPECT_EQ(d.seconds, 4);
}

TEST(DialogFormats, BonusLinesListChangedFactorsInOrder) {
  Balancing::MarketManager::Spec spec;
  // The duration comes first in both lists, split into padded minutes and seconds. Factors left at
  // their defaults produce no line.
  spec.activeDuration = 60;
  // The percentage is the distance from 1, so a factor of 2.0 reads +100%.
  spec.serviceFactor = 2.0f;
  auto lines = DialogFormats::BonusLines(spec);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].labelKey, "manager.bonusDuration");
  EXPECT_EQ(lines[0].valueArgs, (std::vector<std::string>{"01", "00"}));
  EXPECT_EQ(lines[1].labelKey, "manager.bonusService");
  EXPECT_EQ(lines[1].valueArgs, (std::vector<std::string>{"+100%"}));
  // The order is fixed by the formatter and not by what was set first: revenue now comes before
  // service, which moves to index 2.
  spec.revenueFactor = 1.5f;
  // 0.8f is not exactly 0.8, and its distance from 1 comes out slightly under 20 percent, so the
  // value has to be rounded; cutting it would give -19%.
  spec.costFactor = 0.8f;
  lines = DialogFormats::BonusLines(spec);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].labelKey, "manager.bonusRevenue");
  EXPECT_EQ(lines[1].valueArgs[0], "+50%");
  EXPECT_EQ(lines[3].labelKey, "manager.bonusCost");
  EXPECT_EQ(lines[3].valueArgs[0], "-20%");
}

TEST(DialogFormats, StatisticsTable) {
  const std::string s = "+---------+---------+-----------------+-----------+------+------+\n";
  const std::string header = "| type    | name    | time in UTC     | delta     | sell | supp |\n";
  // An empty table keeps its closing border, so two borders follow the header.
  EXPECT_EQ(DialogFormats::FormatStats({}), s + header + s + s);

  // 187 s after noon is 12:03:07, and the delta of 125 s is written as 2m 5s with each number
  // padded to its width.
  StatsEntry good{"W.Built", "Slot 3", At(3 * 60 + 7), 125, 12, 4};
  // This time and the largest possible one are not usable dates. Their rows are left out and the
  // good row stays as it would be alone.
  StatsEntry bad{"W.Built", "Slot 9", engine::FileTime(-1), 0, 1, 1};
  StatsEntry far{"W.Built", "Slot 8", engine::FileTime(INT64_MAX), 0, 1, 1};
  const std::string table = DialogFormats::FormatStats({good, bad, far});
  EXPECT_EQ(table,
            s + header + s + "| W.Built | Slot 3  | 01.01. 12:03:07 |    2m  5s |   12 |    4 |\n" + s);
}
