// Where a saved game's tutorial goes on: every saved state (and values no game writes), each loaded
// from a save packed with bazaar-save into a real headless market scene; and a return with idle cash
// due, whose dialog the tutorial leaves to the player.

#include <algorithm>

#include "market/Supplier.h"
#include "market/VisitorFactory.h"
#include "platform/core/GameObject.h"
#include "tests/app/TutorialSceneFixture.h"
#include "ui/IdleModal.h"

namespace {

using S = TutorialState;

class TutorialResumeTest : public TutorialSceneFixture {};

TEST_F(TutorialResumeTest, EverySavedStateResumesWhereThePlayerCanGoOn) {
  // The saves: a market before its first workshop, one with a workshop, one with two. In the last two
  // the boat is on its way to the first workshop, away from the pier.
  const struct {
    int saved;
    const char* save;
    S resumed;
    bool boatReset;  // put back at the pier, waiting
    int savedAfter;  // the saved progress is at least this after the start (never lowered)
  } table[] = {
      {0, "new-market", S::step01_01, false, 1},
      {1, "new-market", S::step01_01, false, 1},
      {2, "new-market", S::step01_02, false, 2},
      {3, "first-workshop", S::step02_01, false, 3},
      {4, "first-workshop", S::step02_02, true, 4},
      {5, "first-workshop", S::step02_02, true, 5},
      {6, "first-workshop", S::step03_01, false, 6},
      {7, "first-workshop", S::step02_02, true, 7},
      {8, "first-workshop", S::step02_02, true, 8},
      {9, "first-workshop", S::step04_02, false, 9},
      {10, "first-workshop", S::step04_03, false, 10},
      {11, "first-workshop", S::step04_04, false, 11},
      {12, "first-workshop", S::step04_05, false, 12},
      {13, "first-workshop", S::step04_0501, false, 13},
      {14, "first-workshop", S::step04_0502, false, 14},
      {15, "first-workshop", S::step04_0503, false, 15},
      {16, "first-workshop", S::step04_06, false, 16},
      {17, "first-workshop", S::step04_07, false, 17},
      {18, "second-workshop", S::step05_01, false, 18},
      {19, "second-workshop", S::step05_01, false, 19},
      {20, "second-workshop", S::step05_01, false, 20},
      {21, "second-workshop", S::step05_01, false, 21},
      {22, "second-workshop", S::step06_01, false, 22},
      {23, "second-workshop", S::step06_02, false, 23},
      {24, "second-workshop", S::step06_02, false, 24},
      {25, "second-workshop", S::step06_04, false, 25},
      {26, "second-workshop", S::finished, false, 26},
      // Values this game never writes (a damaged or a newer game's save): the nearest known state. A
      // higher value stays saved, as progress is never lowered.
      {-3, "new-market", S::step01_01, false, 1},
      {27, "second-workshop", S::finished, false, 27},
      {9999, "second-workshop", S::finished, false, 9999},
  };
  for (const auto& row : table) {
    SCOPED_TRACE("saved " + std::to_string(row.saved) + " in " + row.save);
    Stop();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    PackSave(row.save, row.saved);
    // One frame: the state it resumed in, before any exit check could move on.
    const bool unknown = row.saved < 0 || row.saved > static_cast<int>(S::finished);
    if (unknown) testing::internal::CaptureStderr();
    Start({}, {}, 1);
    if (unknown) {
      const std::string log = testing::internal::GetCapturedStderr();
      EXPECT_NE(log.find("tutorial: saved state " + std::to_string(row.saved) + " is unknown"),
                std::string::npos)
          << log;
    }
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->resumedState(), row.resumed);
    EXPECT_GE(static_cast<int>(data().tutorialState()), row.savedAfter);
    // The boat: hidden before the player has met it, and put back at the pier where the first sale
    // starts again; elsewhere it goes on from where it was saved.
    ASSERT_NE(tutorial->supplier, nullptr);
    const bool boatShown = std::all_of(tutorial->boat.begin(), tutorial->boat.end(),
                                       [](engine::GameObject* part) { return !part || part->activeSelf(); });
    EXPECT_EQ(boatShown, static_cast<int>(row.resumed) > static_cast<int>(S::step03_01));
    if (row.boatReset) {
      EXPECT_EQ(data().supplierState, SupplierState::pier);
      EXPECT_EQ(data().supplierTargetBuildingIndex, -1);
      const engine::Vector3 at = tutorial->supplier->gameObject().position();
      EXPECT_NEAR(at.x, tutorial->supplierDefaultPosition.x, 1e-3);
      EXPECT_NEAR(at.y, tutorial->supplierDefaultPosition.y, 1e-3);
    } else if (std::string(row.save) != "new-market") {
      EXPECT_EQ(data().supplierTargetBuildingIndex, 0) << "the boat was sent back although the save said not";
    }
    // Visitors: none before the first workshop, fewer until the gift, then as many as the market draws.
    auto* factory = world->FindObjectOfType<VisitorFactory>(true);
    ASSERT_NE(factory, nullptr);
    using M = VisitorFactory::OperationMode;
    const int saved = static_cast<int>(data().tutorialState());
    const M mode = static_cast<int>(row.resumed) < static_cast<int>(S::step02_01) ? M::tutorialNoSpawn
                   : saved < static_cast<int>(S::step04_06)                       ? M::tutorialReducedSpawn
                                                                                  : M::regular;
    EXPECT_EQ(factory->mode, mode);
  }
}

TEST_F(TutorialResumeTest, ReturningWithIdleCashDueLeavesTheDialogToThePlayer) {
  const struct {
    int saved;
    const char* save;
    S after;  // the state once the player has chosen (17 with two workshops and cash for a manager: 22)
  } table[] = {
      {16, "first-workshop", S::step04_07},  {17, "first-workshop", S::step04_07},
      {17, "second-workshop", S::step06_01}, {22, "second-workshop", S::step06_01},
      {23, "second-workshop", S::step06_02},
  };
  for (const auto& row : table) {
    SCOPED_TRACE("saved " + std::to_string(row.saved) + " in " + row.save);
    Stop();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    PackSave(row.save, row.saved);
    // Saved an hour ago (the fixture saves hold no save time, so the loaded record keeps this one).
    Start([this](GameData& d) { d.saveTime = wall.UtcNow().AddSeconds(-3600); }, {}, 1);
    IdleModal& dialog = *dialogs().idleModal;
    // Long enough for every entry action and state change of these states (16 pays its gift at once).
    world->Step(90, kFrame);
    const PseudoCash balance = data().balance();
    world->Step(30, kFrame);
    ASSERT_TRUE(dialog.isShown()) << "the tutorial closed the idle dialog";
    const PseudoCash offered = dialog.payout().amount();
    ASSERT_GT(offered, PseudoCash::Zero);
    EXPECT_FALSE(dialogs().isStoryTellerOpen) << "the story waits for the player's choice";
    EXPECT_EQ(data().balance(), balance) << "nothing collected for the player";

    dialog.Collect(true);  // the video the player chose
    world->Step(5, kFrame);
    EXPECT_FALSE(dialog.isShown());
    EXPECT_EQ(data().balance(), balance + offered * 2);
    EXPECT_EQ(tutorial->state(), row.after);
  }
}

}  // namespace
