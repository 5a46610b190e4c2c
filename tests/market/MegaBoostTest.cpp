// The mega boost's timeline on the wall clock: doubled prices for five minutes, a cooldown until an
// hour after that, both across a restart, and a clock set back.

#include "MarketFixture.h"
#include "economy/BalancingSeller.h"
#include "market/MarketTemplates.h"
#include "market/MegaBoost.h"
#include "platform/core/GameObject.h"

namespace markettest {
namespace {

constexpr std::int64_t Noon = 1'767'268'800;  // 2026-01-01 12:00:00 UTC

// Minutes may be negative for times before noon. The int64 factor keeps the product in 64 bits.
// At(4, 59) is Noon + 240 + 59, so 299 seconds past noon.
engine::FileTime At(int minutes, int seconds = 0) {
  return engine::FileTime::FromUnixSeconds(Noon + std::int64_t{60} * minutes + seconds);
}

class MegaBoostTest : public MarketFixture {
 protected:
  // Set the wall clock before calling this: the frame at the end already lets the boost clock act
  // on the current time.
  void Market() {
    if (gameData().buildingSlots().empty())
      gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp)});
    GlobalState& root = Root();
    engine::GameObject& o =
        world->Instantiate(WorkshopTemplate(root, dialogs), "Workshop", root.buildingAnchor);
    workshop = o.GetComponent<Building>();
    workshop->Set(gameData().buildingSlots()[0]);
    world->CreateObject("MegaBoostClock").AddComponent<MegaBoostClock>();
    Frames(1);
  }
  void Frame(engine::FileTime t) {
    // Frames(1) moves the wall on by one step, so it starts one step early and the frame lands
    // exactly on t.
    wall.Set(engine::FileTime(t.ticks - engine::FileTime().AddSeconds(kStep).ticks));
    Frames(1);
  }
  // Tests exact equality with twice the unit price, so false means any other price, not
  // necessarily the single one.
  bool Doubled() const {
    return workshop->serviceSalesRevenue() == Balancing::Seller::UnitPrice(1, 0, false) * 2;
  }

  Building* workshop = nullptr;
};

TEST_F(MegaBoostTest, PricesDoubleForFiveMinutesAndANewBoostWaitsAnHour) {
  wall.Set(At(0));
  Market();
  EXPECT_FALSE(Doubled());
  int events = 0;
  auto subscription = shared->channels.onMegaBoostChanged.Subscribe([&] { ++events; });
  ASSERT_TRUE(MegaBoost::Start(gameData(), At(0)));
  // One start raises the channel twice, so a listener has to cope with being called again for the
  // same boost.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(gameData().megaBoostActiveUntil(), At(5));
  // The cooldown counts from the boost's end, not its start: 5 + 60 = 65.
  EXPECT_EQ(gameData().megaBoostCooldownUntil(), At(65));
  EXPECT_TRUE(Doubled());
  EXPECT_FALSE(MegaBoost::Start(gameData(), At(1)));

  Frame(At(4, 59));
  EXPECT_TRUE(Doubled());
  EXPECT_EQ(MegaBoost::PhaseAt(gameData(), At(4, 59)), MegaBoost::Phase::active);
  // The end is exclusive: at 5:00 exactly the price is single again and the stored end is reset to
  // the default time.
  Frame(At(5));
  EXPECT_FALSE(Doubled());
  EXPECT_EQ(gameData().megaBoostActiveUntil(), engine::FileTime());
  EXPECT_EQ(MegaBoost::PhaseAt(gameData(), At(5)), MegaBoost::Phase::cooling);
  Frame(At(65).AddSeconds(-1));
  EXPECT_FALSE(MegaBoost::CanStart(gameData(), At(65).AddSeconds(-1)));
  Frame(At(65));
  EXPECT_EQ(gameData().megaBoostCooldownUntil(), engine::FileTime());
  EXPECT_TRUE(MegaBoost::Start(gameData(), At(65)));
}

TEST_F(MegaBoostTest, ABoostThatEndedWhileClosedIsGoneOnReopening) {
  // Started before any boost clock exists, so the end times sit in the game data as if left by an
  // earlier session.
  MegaBoost::Start(gameData(), At(0));
  wall.Set(At(10));  // closed at 12:03, reopened at 12:10
  Market();
  EXPECT_FALSE(Doubled());
  EXPECT_EQ(gameData().megaBoostActiveUntil(), engine::FileTime());
  EXPECT_EQ(MegaBoost::PhaseAt(gameData(), At(10)), MegaBoost::Phase::cooling);
}

TEST_F(MegaBoostTest, AClockSetBackKeepsAtMostAWholeBoostAndCooldown) {
  wall.Set(At(0));
  Market();
  MegaBoost::Start(gameData(), At(0));
  // The stored ends would now lie 125 and 185 minutes ahead. They are cut to 5 and 65 minutes from
  // the new time.
  Frame(At(-120));  // two hours back
  EXPECT_EQ(gameData().megaBoostActiveUntil(), At(-120 + 5));
  EXPECT_EQ(gameData().megaBoostCooldownUntil(), At(-120 + 65));
  Frame(At(-120 + 5));
  // The boost is already over, so only the hour of cooldown may remain: the limit is 60 minutes
  // here, not 65.
  Frame(At(-300));  // back again while cooling
  EXPECT_EQ(gameData().megaBoostCooldownUntil(), At(-300 + 60));
}

}  // namespace
}  // namespace markettest
