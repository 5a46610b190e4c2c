// The tutorial in the real market scene, headless at 1/30 s frames: where a saved state resumes, the
// first state of a new game, the inventory going back and forth, the boat reset, and the gift paid
// exactly once across a restart.

#include <string>

#include "market/VisitorFactory.h"
#include "platform/core/GameObject.h"
#include "tests/app/TutorialSceneFixture.h"
#include "ui/Inventory.h"

namespace {

using S = TutorialState;

TEST(TutorialResume, EverySavedStateResumesWhereAPlayerCanGoOn) {
  const struct {
    int saved;
    S resumed;
  } table[] = {
      {0, S::step01_01},
      {1, S::step01_01},
      {2, S::step01_02},
      {3, S::step02_01},
      {4, S::step02_02},
      {5, S::step02_02},
      {6, S::step03_01},
      {7, S::step02_02},
      {8, S::step02_02},
      {9, S::step04_02},
      {10, S::step04_03},
      {11, S::step04_04},
      {12, S::step04_05},
      {13, S::step04_0501},
      {14, S::step04_0502},
      {15, S::step04_0503},
      {16, S::step04_06},
      {17, S::step04_07},
      {18, S::step05_01},
      {19, S::step05_01},
      {20, S::step05_01},
      {21, S::step05_01},
      {22, S::step06_01},
      {23, S::step06_02},
      {24, S::step06_02},
      {25, S::step06_04},
      {26, S::finished},
      // Unknown values (a damaged or newer save): the nearest known state.
      {-3, S::step01_01},
      {27, S::finished},
      {9999, S::finished},
  };
  for (const auto& row : table)
    EXPECT_EQ(Tutorial::ResumeState(static_cast<S>(row.saved)), row.resumed) << "saved " << row.saved;
}

class TutorialSceneTest : public TutorialSceneFixture {};

TEST_F(TutorialSceneTest, ANewGameWelcomesThePlayerWithNoVisitorsAndNoBoat) {
  Start();
  EXPECT_EQ(tutorial->state(), S::step01_01);
  EXPECT_EQ(data().tutorialState(), S::step01_01);
  auto* factory = world->FindObjectOfType<VisitorFactory>(true);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->mode, VisitorFactory::OperationMode::tutorialNoSpawn);
  ASSERT_FALSE(tutorial->boat.empty());
  EXPECT_FALSE(tutorial->boat.front()->activeSelf());
  world->Step(60, kFrame);
  EXPECT_TRUE(dialogs().isStoryTellerOpen);
  EXPECT_EQ(tutorial->pointerStep(), 0);
  TapThroughStory();
  EXPECT_FALSE(dialogs().isStoryTellerOpen);
  EXPECT_EQ(tutorial->pointerStep(), 101);
  // Opening the new-workshop dialog moves on; closing it without building goes back.
  engine::GameObject* inventory = &dialogs().inventory->gameObject();
  ASSERT_NE(inventory, nullptr);
  inventory->SetActive(true);
  world->Step(2, kFrame);
  EXPECT_EQ(tutorial->state(), S::step01_02);
  TapThroughStory();
  inventory->SetActive(false);
  world->Step(2, kFrame);
  EXPECT_EQ(tutorial->state(), S::step01_01);
  EXPECT_EQ(data().tutorialState(), S::step01_02);  // the furthest state stays saved
}

TEST_F(TutorialSceneTest, ASavedFirstSaleResumesBeforeItWithTheBoatBackAtThePier) {
  Start([](GameData& d) {
    d.SetTutorialState(S::step04_01);
    d.supplierState = SupplierState::movingToBuilding;
    d.supplierTargetBuildingIndex = 0;
    d.supplierPosition = {3, 40, 0};
  });
  EXPECT_EQ(tutorial->state(), S::step02_02);
  EXPECT_EQ(data().supplierState, SupplierState::pier);
  EXPECT_EQ(data().supplierTargetBuildingIndex, -1);
  EXPECT_EQ(data().tutorialState(), S::step04_01);  // progress is not lowered
}

TEST_F(TutorialSceneTest, TheGiftIsPaidExactlyOnceAcrossARestart) {
  Start([](GameData& d) {
    d.runtime = 100.0f;
    d.SetBalance(PseudoCash(5));
    d.SetTutorialState(S::step04_06);
  });
  const PseudoCash before(5);
  world->Step(3, kFrame);
  // The state moved on and the gift was paid in the same frame, before the story has been read.
  EXPECT_EQ(tutorial->state(), S::step04_07);
  EXPECT_EQ(data().balance(), before + PseudoCash(100));
  // Quit now, in the middle of the story, and start again from what was saved.
  const TutorialState saved = data().tutorialState();
  const PseudoCash balance = data().balance();
  Stop();
  Start([&](GameData& d) {
    d.runtime = 100.0f;
    d.SetTutorialState(saved);
    d.SetBalance(balance);
  });
  world->Step(3, kFrame);
  TapThroughStory();
  world->Step(30, kFrame);
  EXPECT_EQ(tutorial->state(), S::step04_07);
  EXPECT_EQ(data().balance(), balance);
}

}  // namespace
