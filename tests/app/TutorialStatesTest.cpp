// Tutorial states a scripted player shows badly, in the real market scene: the manager stage with
// the dialog-layer hand on the button to press, every state without a story teller, panels and
// dialogs removed while a state reads them, and the hesitation pictures.

#include <algorithm>
#include <cmath>

#include "economy/BalancingBuilding.h"
#include "guidance/TutorialFinger.h"
#include "market/Building.h"
#include "market/EmptyBuilding.h"
#include "market/ManagerButtons.h"
#include "market/Pier.h"
#include "market/Supplier.h"
#include "market/WorldButton.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/RectTransform.h"
#include "presentation/MainCamera.h"
#include "state/SceneInterfaces.h"
#include "telemetry/ScreenshotHandler.h"
#include "tests/app/TutorialSceneFixture.h"
#include "ui/BuildingInfo.h"
#include "ui/ManagerItemRow.h"
#include "ui/ManagerModal.h"
#include "ui/SupplierInfo.h"
#include "ui/TrackedButton.h"

namespace {

using S = TutorialState;

class TutorialStatesTest : public TutorialSceneFixture {
 protected:
  void StartOn(const char* save, S saved, const std::function<void(Tutorial&)>& configure = {}) {
    PackSave(save, static_cast<int>(saved));
    Start({}, configure);
  }
  void StartWithoutStoryTeller(const char* save, S saved) {
    StartOn(save, saved, [](Tutorial& t) { t.useStoryTeller = false; });
  }
  // Whether the dialog-layer hand's tip lies on `button` this frame.
  bool CanvasHandOn(const engine::Component* button) const {
    if (!button || !tutorial->canvasFinger) return false;
    const auto tip = tutorial->canvasFinger->tip();
    auto* rt = button->gameObject().GetComponent<engine::RectTransform>();
    return tip && rt && rt->canvasRect().Contains(*tip);
  }
  MarketManagerModal& Managers() {
    auto* m = dialogs().marketManagerModal;
    EXPECT_NE(m, nullptr);
    return *m;
  }
  ManagerItemRow* FirstRowWithManager(const std::vector<ManagerItemRow*>& rows) {
    for (ManagerItemRow* row : rows)
      if (row->marketIndex() >= 0) return row;
    return nullptr;
  }
};

TEST_F(TutorialStatesTest, TheManagerStageBuysAssignsAndActivatesWithTheHandOnEachButton) {
  StartOn("second-workshop", S::step05_01);
  ASSERT_EQ(tutorial->state(), S::step05_01);
  TapThroughStory();
  EXPECT_EQ(tutorial->pointerStep(), 501);
  // The scene hand shows the second workshop's manager button, the way into the dialog.
  auto* second = dynamic_cast<Building*>(root().BuildingSlotToBuilding(1));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->managerButtons, nullptr);
  ASSERT_TRUE(second->managerButtons->activeInHierarchy()) << "the manager stage offers the button";
  const auto sceneTip = tutorial->sceneFinger->tip();
  ASSERT_TRUE(sceneTip.has_value());
  EXPECT_NEAR(sceneTip->x, second->managerButtons->position().x, 1e-3);
  EXPECT_NEAR(sceneTip->y, second->managerButtons->position().y, 1e-3);

  // Tapping it opens the dialog: point to buying.
  auto* button = second->managerButtons->GetComponent<ManagerButtons>();
  ASSERT_NE(button, nullptr);
  button->OnTouchPressed();
  world->Step(2, kFrame);
  ASSERT_EQ(tutorial->state(), S::step05_02);
  TapThroughStory();
  EXPECT_EQ(tutorial->pointerStep(), 502);
  EXPECT_TRUE(CanvasHandOn(Managers().buyButton.button));
  // Closing it goes back a step; opening it again comes back without losing the saved progress.
  dialogs().CloseMarketManagerModal();
  world->Step(2, kFrame);
  EXPECT_EQ(tutorial->state(), S::step05_01);
  EXPECT_EQ(data().tutorialState(), S::step05_02);
  dialogs().ShowMarketManagerModal(1);
  world->Step(2, kFrame);
  EXPECT_EQ(tutorial->state(), S::step05_02);
  TapThroughStory();

  // Bought: point to assigning it.
  Managers().OnBuy();
  ASSERT_EQ(data().marketManagers.size(), 1u);
  world->Step(2, kFrame);
  ASSERT_EQ(tutorial->state(), S::step05_03);
  TapThroughStory();
  EXPECT_EQ(tutorial->pointerStep(), 503);
  ManagerItemRow* available = FirstRowWithManager(Managers().availableRows());
  ASSERT_NE(available, nullptr);
  EXPECT_TRUE(CanvasHandOn(available->assignButton.button));
  // Leaving the dialog here starts the stage over, and reopening it skips to where the player was.
  dialogs().CloseMarketManagerModal();
  world->Step(2, kFrame);
  EXPECT_EQ(tutorial->state(), S::step05_01);
  dialogs().ShowMarketManagerModal(1);
  world->Step(2, kFrame);
  EXPECT_EQ(tutorial->state(), S::step05_03);
  TapThroughStory();
  available = FirstRowWithManager(Managers().availableRows());
  ASSERT_NE(available, nullptr);

  // Assigned: point to activating it.
  available->OnAssign();
  world->Step(2, kFrame);
  ASSERT_EQ(tutorial->state(), S::step05_04);
  TapThroughStory();
  EXPECT_EQ(tutorial->pointerStep(), 504);
  ManagerItemRow* assigned = FirstRowWithManager(Managers().assignedRows());
  ASSERT_NE(assigned, nullptr);
  EXPECT_TRUE(CanvasHandOn(assigned->activateButton.button));

  // Activated: the stage is over, the dialog closes and the boat is watched.
  assigned->OnActivate();
  world->Step(2, kFrame);
  EXPECT_EQ(tutorial->state(), S::step06_01);
  EXPECT_FALSE(dialogs().marketManagerModal->gameObject().activeSelf());
  EXPECT_EQ(tutorial->pointerStep(), 601);
  EXPECT_EQ(data().tutorialState(), S::step06_01);
}

TEST_F(TutorialStatesTest, WithoutAStoryTellerEveryStateShowsItsHandAtOnceAndGoesOn) {
  const struct {
    S saved;
    const char* save;
    S after;  // ten frames later, with nobody tapping
    int pointer;
  } table[] = {
      {S::step01_01, "new-market", S::step01_01, 101},
      {S::step02_01, "first-workshop", S::step02_01, 201},
      // No visitor at the counter: on to the seller's walk at once.
      {S::step02_02, "first-workshop", S::step02_03, 203},
      // The boat's state: it must be shown and go on by itself (the story's end did that before).
      {S::step03_01, "first-workshop", S::step04_01, 401},
      {S::step04_02, "first-workshop", S::step04_02, 402},
      {S::step04_03, "first-workshop", S::step04_02, 402},  // the panel is not open
      {S::step04_05, "first-workshop", S::step04_0501, 602},
      {S::step04_0502, "first-workshop", S::step04_0501, 602},
      {S::step04_06, "first-workshop", S::step04_07, 407},
      {S::step05_01, "second-workshop", S::step05_01, 501},
      {S::step06_02, "second-workshop", S::step06_02, 602},
      {S::step06_04, "second-workshop", S::finished, 0},
  };
  for (const auto& row : table) {
    SCOPED_TRACE("saved " + std::to_string(static_cast<int>(row.saved)));
    Stop();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    StartWithoutStoryTeller(row.save, row.saved);
    world->Step(10, kFrame);
    EXPECT_EQ(tutorial->state(), row.after);
    EXPECT_EQ(tutorial->pointerStep(), row.pointer);
    EXPECT_FALSE(dialogs().isStoryTellerOpen);
    EXPECT_FALSE(StoryTeller::Instance()->active()) << "a story was started for nobody to read";
    if (row.saved == S::step04_06) {
      EXPECT_EQ(data().balance(), PseudoCash(40 + 100)) << "the gift";
    }
    if (row.after == S::step04_01) {
      // The first coin: its hand stays on it.
      tutorial->OnMoneyEarned();
      world->Step(2, kFrame);
      EXPECT_EQ(tutorial->state(), S::step04_01_01);
      EXPECT_EQ(tutorial->pointerStep(), 401);
      for (engine::GameObject* part : tutorial->boat) {
        if (part) {
          EXPECT_TRUE(part->activeSelf()) << "the boat stays hidden";
        }
      }
    }
  }
}

// The seller's empty shelf: without a story to end them, the two highlights end with their states,
// and each ends on its own sprite only.
TEST_F(TutorialStatesTest, HighlightsEndWithTheirStatesAndTheShelvesStay) {
  StartOn("first-workshop", S::step02_03);
  // Resumed before the sale; with nobody at the counter it goes on to the seller's walk at once.
  ASSERT_EQ(tutorial->resumedState(), S::step02_02);
  ASSERT_EQ(tutorial->state(), S::step02_03);
  auto* first = dynamic_cast<Building*>(root().BuildingSlotToBuilding(0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->capacityHighlight, nullptr);
  ASSERT_NE(first->shelves, nullptr);
  EXPECT_TRUE(first->capacityHighlight->enabled());
  // The seller runs out of stock before the player has read state 5's story: state 6 ends the
  // capacity highlight, its shelf highlight runs on, and the shelves stay shown.
  tutorial->SwitchState(S::step03_01);
  world->Step(15, kFrame);
  EXPECT_FALSE(first->capacityHighlight->enabled());
  EXPECT_TRUE(first->shelves->enabled());
  EXPECT_TRUE(first->shelves->gameObject().activeInHierarchy());
  EXPECT_LT(first->shelves->color.g, 0.99f) << "the shelves are highlighted";
  // The story's end goes on to state 7: the shelves get their colour back.
  TapThroughStory();
  world->Step(3, kFrame);
  EXPECT_GE(static_cast<int>(tutorial->state()), static_cast<int>(S::step04_01));
  const engine::Color white = engine::Color::White();
  EXPECT_EQ(first->shelves->color.r, white.r);
  EXPECT_EQ(first->shelves->color.g, white.g);
  EXPECT_EQ(first->shelves->color.b, white.b);
}

// Panels and dialogs removed while a state reads them read as closed: the state goes back a step,
// and the hand pointing into them hides. Run under the address sanitizer this also shows that
// nothing reads the removed objects.
TEST_F(TutorialStatesTest, ARemovedPanelOrDialogReadsAsClosed) {
  const struct {
    const char* name;
    const char* save;
    S saved;
    std::function<void(DialogRouter&)> open;
    std::function<engine::GameObject*(Tutorial&)> panel;
    S opened, afterRemoval;
  } table[] = {
      {"workshop panel", "first-workshop", S::step04_02, [](DialogRouter& r) { r.ShowSellerInfo(0); },
       [](Tutorial& t) { return &t.buildingInfoNewSellerBehaviour->gameObject(); }, S::step04_03,
       S::step04_02},
      {"supplier panel", "first-workshop", S::step04_0501, [](DialogRouter& r) { r.ShowSupplierInfo(); },
       [](Tutorial& t) { return &t.supplierInfo->gameObject(); }, S::step04_0502, S::step04_0501},
      {"manager dialog", "second-workshop", S::step05_01,
       [](DialogRouter& r) { r.ShowMarketManagerModal(1); }, [](Tutorial& t) { return t.marketManagerModal; },
       S::step05_02, S::step05_01},
      {"inventory", "new-market", S::step01_01, [](DialogRouter& r) { r.ShowInventory(); },
       [](Tutorial& t) { return t.inventory; }, S::step01_02, S::step01_01},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    Stop();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    StartOn(row.save, row.saved);
    TapThroughStory();
    row.open(dialogs());
    world->Step(2, kFrame);
    ASSERT_EQ(tutorial->state(), row.opened);
    TapThroughStory();
    engine::GameObject* panel = row.panel(*tutorial);
    ASSERT_NE(panel, nullptr);
    world->Destroy(*panel);
    world->Step(3, kFrame);
    EXPECT_EQ(tutorial->state(), row.afterRemoval);
    TapThroughStory();
    world->Step(3, kFrame);
    EXPECT_FALSE(tutorial->canvasFinger->tip().has_value());
  }
}

// The tutorial may hear of the first workshop before the workshop itself stands: the state waits for
// it and goes on once it is there.
TEST_F(TutorialStatesTest, TheFirstWorkshopHeardOfBeforeItStandsIsWaitedFor) {
  StartOn("new-market", S::step01_01);
  dialogs().ShowInventory();
  world->Step(2, kFrame);
  ASSERT_EQ(tutorial->state(), S::step01_02);
  // The record says slot 0 holds a workshop; the market has not built it yet.
  BuildingData& record = data().buildingSlots()[0];
  record.type = BuildingType::magicLamp;
  record.upgradeLevel = 1;
  tutorial->OnBuildingSlotChanged();
  ASSERT_EQ(tutorial->state(), S::step02_01);
  TapThroughStory();
  world->Step(30, kFrame);
  EXPECT_EQ(tutorial->state(), S::step02_01);
  EXPECT_EQ(tutorial->pointerStep(), 201);
  EXPECT_FALSE(tutorial->sceneFinger->tip().has_value()) << "the hand points at a workshop that is not there";
  // Now the market builds it: the hand shows it, and the first visitor at the counter moves on.
  data().channels()->onBuildingSlotChanged.Raise(0, false);
  world->Step(2, kFrame);
  ASSERT_NE(root().BuildingSlotToBuilding(0), nullptr);
  EXPECT_TRUE(tutorial->sceneFinger->tip().has_value());
  EXPECT_TRUE(world->RunUntil(90 * 30, kFrame, [this] { return tutorial->state() == S::step02_02; }))
      << "no visitor reached the seller in 90 s";
}

// A removed first workshop (its highlight running, its money coin watched) makes the state wait.
TEST_F(TutorialStatesTest, ARemovedFirstWorkshopMakesTheStateWait) {
  StartOn("first-workshop", S::step02_03);
  world->Step(3, kFrame);
  ASSERT_EQ(tutorial->state(), S::step02_03);
  root().DeleteBuilding(0);
  TapThroughStory();  // the story's end ends the highlight of the removed workshop
  world->Step(30, kFrame);
  EXPECT_EQ(tutorial->state(), S::step02_03);
  EXPECT_FALSE(tutorial->sceneFinger->tip().has_value());
}

// Hesitating in a state the player must act in asks the screen recorder for dense pictures; every
// state switch ends the request, and the waiting states never make one.
TEST_F(TutorialStatesTest, HesitationAsksForDensePicturesUntilTheStateChanges) {
  ScreenshotHandler* handler = nullptr;
  auto withRecorder = [&](Tutorial& t) {
    handler = &world->CreateObject("Recorder").AddComponent<ScreenshotHandler>();  // not taking pictures
    t.screenshotHandler = handler;
  };
  const std::string save = "first-workshop";
  PackSave(save, static_cast<int>(S::step04_02));
  Start({}, withRecorder);
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(tutorial->state(), S::step04_02);
  world->Step(static_cast<int>(9.5f / kFrame), kFrame);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), ScreenshotHandler::_idleRecordDelta);
  world->Step(static_cast<int>(1.0f / kFrame), kFrame);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), ScreenshotHandler::_recordDelta);
  // The player opens the workshop panel: the next state starts without the request.
  dialogs().ShowSellerInfo(0);
  world->Step(2, kFrame);
  ASSERT_EQ(tutorial->state(), S::step04_03);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), ScreenshotHandler::_idleRecordDelta);

  // A state that waits for the game itself (the gift's) never asks.
  Stop();
  std::filesystem::remove_all(_dir);
  std::filesystem::create_directories(_dir);
  PackSave(save, static_cast<int>(S::step04_07));
  Start({}, withRecorder);
  world->Step(static_cast<int>(30.0f / kFrame), kFrame);
  EXPECT_EQ(tutorial->state(), S::step04_07);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), ScreenshotHandler::_idleRecordDelta);
}

// The supplier watch: a round is incomplete when the boat turns back to the pier from a workshop before
// the last built one; three in a row point to the supplier upgrade, a full round starts the count over.
TEST_F(TutorialStatesTest, ThreeIncompleteSupplierRoundsInARowPointToTheUpgrade) {
  StartOn("second-workshop", S::step06_01);
  ASSERT_EQ(tutorial->state(), S::step06_01);
  tutorial->supplier->SetEnabled(false);  // the rounds are scripted into the boat's record below
  auto round = [&](int lastStop) {
    data().supplierState = SupplierState::load;
    data().supplierTargetBuildingIndex = lastStop;
    world->Step(2, kFrame);
    data().supplierState = SupplierState::movingToStorage;
    world->Step(2, kFrame);
    data().supplierState = SupplierState::pier;
    world->Step(2, kFrame);
  };
  round(0);
  round(0);
  EXPECT_EQ(tutorial->incompleteRounds(), 2);
  round(1);  // reached the second workshop, the last one built
  EXPECT_EQ(tutorial->incompleteRounds(), 0);
  EXPECT_EQ(tutorial->state(), S::step06_01);
  round(0);
  round(0);
  EXPECT_EQ(tutorial->state(), S::step06_01);
  round(0);
  EXPECT_EQ(tutorial->state(), S::step06_02);
  TapThroughStory();
  EXPECT_EQ(tutorial->pointerStep(), 602);
  // It points at the pier's info button (once the camera has brought it into view).
  for (int i = 0; i < 90 && !tutorial->sceneFinger->tip(); ++i)
    world->Step(kFrame);
  engine::GameObject* badge = tutorial->pierInfoButton;
  ASSERT_NE(badge, nullptr);
  const auto tip = tutorial->sceneFinger->tip();
  ASSERT_TRUE(tip.has_value());
  EXPECT_NEAR(tip->x, badge->position().x, 1e-3);
  EXPECT_NEAR(tip->y, badge->position().y, 1e-3);
}

// After its last state the tutorial stays for its three one-off tips, then leaves the scene.
TEST_F(TutorialStatesTest, AfterTheLastStateTheTipsAreToldOnceThenTheTutorialGoes) {
  StartOn("second-workshop", S::finished);
  ASSERT_EQ(tutorial->state(), S::finished);
  // An older workshop lags behind a newer one: the bottleneck tip, told once.
  data().buildingSlots()[1].upgradeLevel = data().buildingSlots()[0].upgradeLevel + 2;
  data().channels()->onIdleBalanceChanged.Raise();
  world->Step(2, kFrame);
  EXPECT_TRUE(StoryTeller::Instance()->active());
  TapThroughStory();
  EXPECT_TRUE(data().tutorialBottleNeckTipShown);
  data().channels()->onIdleBalanceChanged.Raise();
  world->Step(2, kFrame);
  EXPECT_FALSE(StoryTeller::Instance()->active()) << "told twice";
  // The other two tips pending: still there. Once all three are shown it goes.
  data().explainedSessionBlocker = true;
  world->Step(2, kFrame);
  EXPECT_NE(world->FindObjectOfType<Tutorial>(), nullptr);
  data().hintedSecondMarket = true;
  world->Step(2, kFrame);
  EXPECT_EQ(world->FindObjectOfType<Tutorial>(), nullptr);
  tutorial = nullptr;
  EXPECT_EQ(root().tutorial, nullptr);
  world->Step(30, kFrame);  // nothing reads the removed tutorial
}

// A one-off tip that comes up while the player is in a panel waits until it is closed; a state's own
// story opens over the panel it is about.
TEST_F(TutorialStatesTest, OneOffTipsWaitForTheOpenPanel) {
  const struct {
    const char* name;
    const char* save;
    std::function<void(GameData&)> raise;
    std::function<bool(const GameData&)> shown;
  } tips[] = {
      {"bottleneck", "second-workshop",
       [](GameData& d) {
         d.buildingSlots()[1].upgradeLevel = d.buildingSlots()[0].upgradeLevel + 2;
         d.channels()->onIdleBalanceChanged.Raise();
       },
       [](const GameData& d) { return d.tutorialBottleNeckTipShown; }},
      {"second workshop", "first-workshop",
       [](GameData& d) { d.SetBalance(Balancing::Building::BuildCosts(1)); },
       [](const GameData& d) { return d.hintedSecondMarket; }},
  };
  for (const auto& tip : tips) {
    SCOPED_TRACE(tip.name);
    Stop();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    StartOn(tip.save, S::finished);
    ASSERT_EQ(tutorial->state(), S::finished);
    dialogs().ShowSellerInfo(0);
    world->Step(2, kFrame);
    ASSERT_TRUE(dialogs().isModalOpen);
    tip.raise(data());
    world->Step(30, kFrame);
    EXPECT_FALSE(StoryTeller::Instance()->active()) << "told over the open panel";
    dialogs().CloseAllModals();
    world->Step(2, kFrame);
    EXPECT_TRUE(StoryTeller::Instance()->active()) << "not told once the panel closed";
    TapThroughStory();
    EXPECT_TRUE(tip.shown(data()));
  }
  // The workshop panel's own state tells its story over the panel.
  Stop();
  std::filesystem::remove_all(_dir);
  std::filesystem::create_directories(_dir);
  StartOn("first-workshop", S::step04_02);
  TapThroughStory();
  dialogs().ShowSellerInfo(0);
  world->Step(2, kFrame);
  ASSERT_EQ(tutorial->state(), S::step04_03);
  EXPECT_TRUE(dialogs().isModalOpen);
  EXPECT_TRUE(StoryTeller::Instance()->active());
}

// The construction site's build button beats while the player can buy the workshop, but not behind
// the story overlay.
TEST_F(TutorialStatesTest, TheBuildButtonBeatsWhenAffordableAndNoStoryIsTold) {
  StartOn("new-market", S::step01_01);
  EmptyBuilding* site = world->FindObjectOfType<EmptyBuilding>();
  ASSERT_NE(site, nullptr);
  ASSERT_TRUE(site->buildCosts() <= data().balance()) << "the fixture can afford its first workshop";
  world->Step(30, kFrame);
  ASSERT_TRUE(dialogs().isStoryTellerOpen);
  EXPECT_FALSE(site->buildButtonPlaying());
  EXPECT_FLOAT_EQ(site->buildCostsButton->gameObject().localScale().x, 1.0f);
  TapThroughStory();
  float smallest = 2.0f, largest = 0.0f;
  for (int i = 0; i < 45; ++i) {
    world->Step(kFrame);
    EXPECT_TRUE(site->buildButtonPlaying());
    const float k = site->buildCostsButton->gameObject().localScale().x;
    smallest = std::min(smallest, k);
    largest = std::max(largest, k);
  }
  EXPECT_LT(smallest, 1.01f);
  EXPECT_GT(largest, 1.05f);
  // Spending the money stops it, back at its own size.
  model::ModelOf(root()).wallet().Debit(data().balance(), model::MoneyReason::upgrade);
  world->Step(2, kFrame);
  EXPECT_FALSE(site->buildButtonPlaying());
  EXPECT_FLOAT_EQ(site->buildCostsButton->gameObject().localScale().x, 1.0f);
}

}  // namespace

// The first coin can pay for the second workshop at once: the tip joins the story of the coin's state
// instead of replacing it, so the hand to the workshop's panel still shows when the story ends.
TEST_F(TutorialStatesTest, TheSecondWorkshopTipJoinsTheStoryOfTheFirstCoin) {
  StartOn("first-workshop", S::step02_02);
  TapThroughStory();
  tutorial->SwitchState(S::step04_01_01);  // the boat has unloaded; the coin is up
  TapThroughStory();
  ASSERT_EQ(tutorial->state(), S::step04_01_01);
  ASSERT_FALSE(data().hintedSecondMarket);
  data().SetBalance(Balancing::Building::BuildCosts(1));
  world->Step(2, kFrame);
  ASSERT_EQ(tutorial->state(), S::step04_02);
  EXPECT_TRUE(data().hintedSecondMarket);
  TapThroughStory();
  world->Step(5, kFrame);
  EXPECT_EQ(tutorial->pointerStep(), 402);
}
