// Managers at fake wall-clock times: activation, the active phase's effect on the workshop or the
// boat, the cooldown, a restart in the middle, a clock set back, and reassignment.

#include <string>
#include <vector>

#include "MarketFixture.h"
#include "market/GlobalManager.h"
#include "market/ManagerButtons.h"
#include "market/MarketArt.h"
#include "market/MarketTemplates.h"
#include "market/WorldText.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "state/SaveJson.h"

namespace markettest {
namespace {

constexpr std::int64_t Noon = 1'767'268'800;  // 2026-01-01 12:00:00 UTC

class BoatStandIn : public PierManagerTarget {
 public:
  Balancing::PierManager::Spec spec = Balancing::PierManager::IdentitySpec();
  void SetActiveManagerSpecs(const Balancing::PierManager::Spec& s) override { spec = s; }
};

class ManagersTest : public MarketFixture {
 protected:
  ManagersTest() { wall.Set(BeforeFrame(engine::FileTime::FromUnixSeconds(Noon))); }
  // The wall clock one frame before `t`: the next frame then runs at `t` exactly.
  static engine::FileTime BeforeFrame(engine::FileTime t) {
    return engine::FileTime(t.ticks - engine::FileTime().AddSeconds(kStep).ticks);
  }

  // A market with one workshop, the managers runtime and a pier button; `managers` market managers
  // of spec 0 (service × 2, 60 s active, 30 s cooldown) and one pier manager of spec 0 (load × 2).
  void Market(int managers = 1) {
    if (gameData().buildingSlots().empty()) {
      gameData().SetBuildingSlots(
          {Workshop(0, BuildingType::magicLamp, 1, 1), Workshop(1, BuildingType::oneRing)});
      gameData().marketManagers.resize(static_cast<std::size_t>(managers));
      gameData().pierManagers.resize(1);
    }
    GlobalState& root = Root();
    for (int slot : {0, 1}) {
      engine::GameObject& o =
          world->Instantiate(WorkshopTemplate(root, dialogs), "Workshop", root.buildingAnchor);
      auto* b = o.GetComponent<Building>();
      b->managerButtons->SetActive(false);  // as the layout creates it
      b->Set(gameData().buildingSlots()[static_cast<std::size_t>(slot)]);
      workshops[slot] = b;
    }
    engine::GameObject& pierButtons = world->CreateObject("PierButtons");
    ManagerButtonsTemplate()(pierButtons);
    world->Instantiate(
        [this, &root](engine::GameObject& o) {
          runtime = &o.AddComponent<GlobalManager>();
          runtime->root = &root;
        },
        "GlobalManager");
    runtime->supplier = &boat;
    runtime->pierManagerButtons = pierButtons.GetComponent<ManagerButtons>();
    runtime->pierManagerButtons->onPier = true;
    runtime->pierManagerButtons->dialogs = &dialogs;
    Frames(1);
  }
  MarketManagerData& M(int i = 0) { return gameData().marketManagers[static_cast<std::size_t>(i)]; }
  PierManagerData& P() { return gameData().pierManagers[0]; }
  ManagerButtons& Buttons(int slot) {
    return *workshops[slot]->managerButtons->GetComponent<ManagerButtons>();
  }
  void At(double secondsAfterNoon) {
    wall.Set(BeforeFrame(engine::FileTime::FromUnixSeconds(Noon).AddSeconds(secondsAfterNoon)));
    Frames(1);  // moves the wall clock on by the frame
  }
  void Restart() {
    const std::string json = SaveJson::Write(gameData());
    world->Shutdown();
    world = std::make_unique<engine::World>(wall);
    gameData() = GameData::Fresh(&shared->channels);
    SaveJson::Overwrite(json, gameData());
    gameData().Recover();
    Market();
  }

  BoatStandIn boat;
  GlobalManager* runtime = nullptr;
  Building* workshops[2] = {};
};

TEST_F(ManagersTest, AnActiveManagerBoostsItsWorkshopForItsTimeThenCoolsDown) {
  Market();
  EXPECT_FALSE(runtime->Activate(M())) << "an unassigned manager cannot be activated";
  runtime->Assign(M(), 0);
  EXPECT_TRUE(workshops[0]->managerButtons->activeSelf());
  EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, 1.0f) << "assigning applies nothing";
  // What the button reads: "BOOST" while idle, the seconds left with one decimal while active or cooling.
  auto shown = [&] { return Buttons(0).seconds ? Buttons(0).seconds->text() : std::string("-"); };
  EXPECT_EQ(shown(), "BOOST");

  ASSERT_TRUE(runtime->Activate(M()));
  EXPECT_EQ(M().activeUntil, engine::FileTime::FromUnixSeconds(Noon + 60));
  EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, 2.0f);
  EXPECT_TRUE(workshops[0]->seller->activeEffectWrapper->activeSelf());
  EXPECT_FALSE(runtime->Activate(M())) << "already active";

  At(15);
  EXPECT_FLOAT_EQ(Buttons(0).cooldownFraction(), 0.25f);
  EXPECT_EQ(Buttons(0).displaySeconds(), 45);
  EXPECT_EQ(shown(), "45.0s");
  At(47.55);
  EXPECT_EQ(shown(), "12.4s") << "tenths, cut: never more than is left";
  At(59.9);
  EXPECT_GT(M().activeUntil, engine::FileTime());
  At(60);  // the first frame at 12:01:00
  EXPECT_EQ(M().activeUntil, engine::FileTime());
  EXPECT_EQ(M().cooldownUntil, engine::FileTime::FromUnixSeconds(Noon + 90));
  EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, 1.0f);
  EXPECT_FALSE(workshops[0]->seller->activeEffectWrapper->activeSelf());
  EXPECT_FALSE(runtime->Activate(M())) << "cooling";

  At(80);  // 10 of 30 s left
  EXPECT_FLOAT_EQ(Buttons(0).cooldownFraction(), 1.0f / 3.0f);
  EXPECT_EQ(Buttons(0).displaySeconds(), 10);
  At(90);
  EXPECT_EQ(M().cooldownUntil, engine::FileTime());
  EXPECT_EQ(Buttons(0).displaySeconds(), 0);
  EXPECT_EQ(shown(), "BOOST");
  EXPECT_TRUE(runtime->Activate(M()));
}

TEST_F(ManagersTest, PhasesRunOnAcrossARestart) {
  Market();
  runtime->Assign(M(), 0);
  runtime->Assign(P());
  runtime->Activate(M());
  runtime->Activate(P());
  EXPECT_EQ(boat.spec.loadFactor, 2.0f);

  // Back 20 s later, in the middle of the active phase: the boost is applied again at start.
  wall.Set(engine::FileTime::FromUnixSeconds(Noon + 20));
  boat.spec = Balancing::PierManager::IdentitySpec();
  Restart();
  EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, 2.0f);
  EXPECT_EQ(boat.spec.loadFactor, 2.0f);
  EXPECT_TRUE(Buttons(0).activeAnimationPlaying());
  EXPECT_TRUE(runtime->pierManagerButtons->gameObject().activeSelf());

  // Back 10 minutes later: the 30 s cooldown has run out already; cooling for one frame, then idle.
  wall.Set(engine::FileTime::FromUnixSeconds(Noon + 600));
  Restart();
  EXPECT_EQ(M().activeUntil, engine::FileTime());
  EXPECT_GT(M().cooldownUntil, engine::FileTime());
  EXPECT_LE(M().cooldownUntil, wall.UtcNow());
  EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, 1.0f);
  EXPECT_EQ(boat.spec.loadFactor, 1.0f);
  Frames(1);
  EXPECT_EQ(M().cooldownUntil, engine::FileTime());
  EXPECT_EQ(P().cooldownUntil, engine::FileTime());
  EXPECT_TRUE(runtime->Activate(M()));
}

TEST_F(ManagersTest, AClockSetBackNeverStretchesAPhase) {
  Market();
  runtime->Assign(M(), 0);
  runtime->Assign(P());
  runtime->Activate(M());
  runtime->Activate(P());
  At(-3600);  // the clock jumps an hour back
  EXPECT_EQ(M().activeUntil, engine::FileTime::FromUnixSeconds(Noon - 3600 + 60));
  EXPECT_EQ(P().activeUntil, engine::FileTime::FromUnixSeconds(Noon - 3600 + 60));
  At(-3600 + 60);
  EXPECT_EQ(M().activeUntil, engine::FileTime());
  EXPECT_EQ(M().cooldownUntil, engine::FileTime::FromUnixSeconds(Noon - 3600 + 90));
  At(-7200);  // and again, during the cooldown
  EXPECT_EQ(M().cooldownUntil, engine::FileTime::FromUnixSeconds(Noon - 7200 + 30));
  EXPECT_EQ(Buttons(0).displaySeconds(), 30);
  At(-7200 + 30);
  EXPECT_EQ(M().cooldownUntil, engine::FileTime());
}

TEST_F(ManagersTest, AssigningToAnOccupiedSlotReleasesTheOtherWithAFullCooldown) {
  Market(2);
  runtime->Assign(M(0), 0);
  runtime->Activate(M(0));
  At(20);
  runtime->Assign(M(1), 0);
  EXPECT_EQ(M(0).assignedSlot(), -1);
  EXPECT_EQ(M(0).activeUntil, engine::FileTime());
  EXPECT_EQ(M(0).cooldownUntil, engine::FileTime::FromUnixSeconds(Noon + 20 + 30));
  EXPECT_EQ(runtime->GetManagerBySlot(0), &M(1));
  EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, 1.0f);
  EXPECT_EQ(Buttons(0).marketManagerIndex(), 1);

  // Moved to the other workshop, the released one shows there; unassigned, the buttons show the empty
  // slot again (offered: this market has no tutorial, so it counts as finished).
  runtime->Assign(M(0), 1);
  EXPECT_TRUE(workshops[1]->managerButtons->activeSelf());
  EXPECT_FALSE(Buttons(1).emptyLook->activeSelf());
  runtime->Unassign(M(0));
  EXPECT_TRUE(workshops[1]->managerButtons->activeSelf());
  EXPECT_TRUE(Buttons(1).emptyLook->activeSelf());
  EXPECT_FALSE(Buttons(1).icon->gameObject().activeSelf());
  EXPECT_EQ(runtime->GetSprite("purple2"), runtime->managerIcons[14]);
  EXPECT_EQ(runtime->GetSprite("gold"), nullptr);
}

TEST_F(ManagersTest, AWorkshopBuiltWhereAManagerWaitsShowsItAndItsBoost) {
  Market();
  runtime->Assign(M(), 0);
  runtime->Activate(M());
  // The workshop is replaced (as the layout does on a slot change): the new one takes the manager.
  world->Destroy(workshops[0]->gameObject());
  Frames(1);
  engine::GameObject& o = world->Instantiate(WorkshopTemplate(*GlobalState::Instance(), dialogs), "Workshop",
                                             GlobalState::Instance()->buildingAnchor);
  auto* fresh = o.GetComponent<Building>();
  fresh->managerButtons->SetActive(false);
  fresh->Set(gameData().buildingSlots()[0]);
  shared->channels.onBuildingSlotChanged.Raise(0, false);
  Frames(1);
  EXPECT_TRUE(fresh->managerButtons->activeSelf());
  EXPECT_EQ(fresh->activeManagerSpecs().serviceFactor, 2.0f);
  EXPECT_TRUE(fresh->managerButtons->GetComponent<ManagerButtons>()->activeAnimationPlaying());
}

TEST_F(ManagersTest, TheBoostButtonActivatesTheManagerItShows) {
  Market();
  runtime->Assign(M(), 0);
  Buttons(0).OnTouchPressed();
  EXPECT_GT(M().activeUntil, engine::FileTime());
  runtime->Assign(P());
  runtime->pierManagerButtons->OnTouchPressed();
  EXPECT_EQ(boat.spec.loadFactor, 2.0f);
}

TEST_F(ManagersTest, AfterARestartTheButtonsShowThePhaseTheWallClockHasReached) {
  // Activated at 12:00:00 (60 s active, 30 s cooldown); the game comes back at these moments.
  const struct {
    double at;
    bool active;
    bool cooling;
    long long seconds;  // shown on the button
    float fraction;
    float serviceFactor;
  } cases[] = {
      {20, true, false, 40, 1.0f / 3.0f, 2.0f},  // within the active time
      {75, false, true, 15, 0.5f, 1.0f},         // the cooldown counts from 12:01:00
      {200, false, false, 0, 0.0f, 1.0f},        // after the cooldown: ready again
  };
  Market();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "back after " << c.at << " s");
    runtime->Assign(M(), 0);
    M().activeUntil = engine::FileTime::FromUnixSeconds(Noon + 60);
    M().cooldownUntil = engine::FileTime();
    wall.Set(BeforeFrame(engine::FileTime::FromUnixSeconds(Noon).AddSeconds(c.at)));
    Restart();
    Frames(2);  // a phase ended while away turns over in the first frames
    EXPECT_EQ(M().activeUntil > engine::FileTime(), c.active);
    EXPECT_EQ(M().cooldownUntil > engine::FileTime(), c.cooling);
    EXPECT_NEAR(static_cast<double>(Buttons(0).displaySeconds()), static_cast<double>(c.seconds), 1.0);
    EXPECT_NEAR(Buttons(0).cooldownFraction(), c.fraction, 0.01f);
    EXPECT_EQ(Buttons(0).activeAnimationPlaying(), c.active);
    EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, c.serviceFactor);
    EXPECT_EQ(runtime->Activate(M()), !c.active && !c.cooling);
  }
}

TEST_F(ManagersTest, AManagerOfAnUnknownKindShowsNowhereAndNeverActivates) {
  Market();
  M().specIndex = 99;  // as a damaged save may hold it
  M().SetAssignedSlot(0);
  P().specIndex = -1;
  P().SetAssigned(true);
  Restart();
  EXPECT_EQ(Buttons(0).marketManagerIndex(), -1);
  EXPECT_FALSE(runtime->Activate(M()));
  EXPECT_FALSE(runtime->Activate(P()));
  EXPECT_EQ(runtime->pierManagerButtons->pierManagerIndex(), -1);
  EXPECT_EQ(workshops[0]->activeManagerSpecs().serviceFactor, 1.0f);
}

class TutorialAt : public TutorialInterface {
 public:
  TutorialState at = TutorialState::none;
  TutorialState state() const override { return at; }
};

TEST_F(ManagersTest, TheButtonsAreOfferedFromTheTutorialsManagerStageUnlessTheSettingIsOff) {
  Market();
  TutorialAt tutorial;
  GlobalState::Instance()->tutorial = &tutorial;
  struct Case {
    TutorialState state;
    bool setting;
    bool offered;
  };
  const Case cases[] = {
      {TutorialState::none, true, false},       {TutorialState::step04_06, true, false},
      {TutorialState::step04_07, true, false},  {TutorialState::step05_01, true, true},
      {TutorialState::step05_04, true, true},   {TutorialState::step06_02, true, true},
      {TutorialState::finished, true, true},    {TutorialState::finished, false, false},
      {TutorialState::step05_01, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "tutorial state " << static_cast<int>(c.state) << ", setting " << c.setting);
    tutorial.at = c.state;
    runtime->managersVisible = c.setting;
    Frames(1);
    for (int slot : {0, 1}) {
      EXPECT_EQ(workshops[slot]->managerButtons->activeSelf(), c.offered);
      EXPECT_EQ(Buttons(slot).manageBadge->activeSelf(), c.offered);
    }
    EXPECT_EQ(runtime->pierManagerButtons->gameObject().activeSelf(), c.offered);
  }

  // Withdrawn, the buttons still show an attached manager (with neither the empty slot nor the badge).
  runtime->Assign(M(), 1);
  runtime->Assign(P());
  Frames(1);
  EXPECT_TRUE(workshops[1]->managerButtons->activeSelf());
  EXPECT_FALSE(Buttons(1).emptyLook->activeSelf());
  EXPECT_FALSE(Buttons(1).manageBadge->activeSelf());
  EXPECT_TRUE(runtime->pierManagerButtons->gameObject().activeSelf());
  EXPECT_FALSE(workshops[0]->managerButtons->activeSelf());
  GlobalState::Instance()->tutorial = nullptr;
}

TEST_F(ManagersTest, AnOfferedButtonOpensTheDialogOfItsSlotAndTheBadgeOpensItWithAManagerAttached) {
  Market();
  Frames(1);

  Buttons(1).OnTouchPressed();
  EXPECT_EQ(dialogs.requests, (std::vector<std::string>{"market managers 1"}));
  EXPECT_EQ(M().activeUntil, engine::FileTime()) << "an empty button activates nothing";
  dialogs.requests.clear();

  runtime->pierManagerButtons->OnTouchPressed();
  EXPECT_EQ(dialogs.requests, (std::vector<std::string>{"pier managers"}));
  dialogs.requests.clear();

  // With a manager attached the button activates it, and the badge still opens the dialog.
  runtime->Assign(M(), 0);
  Buttons(0).OnTouchPressed();
  EXPECT_GT(M().activeUntil, engine::FileTime());
  EXPECT_TRUE(dialogs.requests.empty());
  Buttons(0).manageBadge->GetComponent<ManagerDialogBadge>()->OnTouchPressed();
  EXPECT_EQ(dialogs.requests, (std::vector<std::string>{"market managers 0"}));
}

}  // namespace
}  // namespace markettest
