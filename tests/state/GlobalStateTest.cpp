// The scene root in a small market scene: new games, balance changes, building, dialog rules,
// idle cash, and pause, resume and teardown reaching the save component.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/BalancingBuilding.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/PauseSequence.h"
#include "state/RecordEstimate.h"
#include "state/SaveContainer.h"
#include "state/SaveData.h"
#include "state/SaveJson.h"
#include "tests/state/StateFixture.h"
#include "tests/support/DialogRequestLog.h"

namespace {

// Writes what it hears as short text lines into one list, so a test can compare the order of calls
// of different kinds with a single check, such as "spent ..." before "built 0".
class FakeTelemetry : public TelemetryInterface {
 public:
  std::vector<std::string> calls;
  // Optional hook, run inside HandlePause after the call is logged. It lets a test look at other
  // state, such as the files in storage, at the very moment the pause arrives; while it is empty
  // it is skipped.
  std::function<void(bool)> onPause;
  void HandlePause(bool paused) override {
    calls.push_back(paused ? "pause" : "resume");
    if (onPause) onPause(paused);
  }
  void LogCashSpent(const PseudoCash& amount) override { calls.push_back("spent " + amount.ToString()); }
  void LogWorkshopBuilt(int slot) override { calls.push_back("built " + std::to_string(slot)); }
  void LogBonusCash(const PseudoCash& amount, const std::string& reason) override {
    calls.push_back("bonus " + amount.ToString() + " " + reason);
  }
};

// Stand-in for a workshop in a slot.
class FakeWorkshop : public engine::Component, public BuildingInterface {
 public:
  explicit FakeWorkshop(int s) : _slot(s) {}
  int BuildingSlot() const override { return _slot; }

 private:
  int _slot;
};

// Reports its own tutorial state, separate from the one in the game record. GameInProgress sets
// only the record's, so a test that changes one does not change the other.
class FakeTutorial : public TutorialInterface {
 public:
  TutorialState current = TutorialState::finished;
  TutorialState state() const override { return current; }
};

// A 64-bit count, so products such as 3600 * Second are computed in 64 bits although the other
// factor is an int literal.
constexpr std::int64_t Second = engine::FileTime::TicksPerSecond;

}  // namespace

// Tests fill the shared game record first and call BuildMarket after that, because loading the
// scene already reads the record and decides whether this is a new game. The fakes are members
// here and the scene only gets their addresses, so their logs can still be read after the world
// has shut down.
class GlobalStateTest : public StateFixture {
 protected:
  // A market: registry, save component, dialogs under the modal anchor, then the root.
  void BuildMarket() {
    // The builder runs inside LoadScene, not here. It sets the three component pointers anew on
    // each load, which is what allows a test to call BuildMarket again after a shutdown.
    world->RegisterScene("Scenes/Test", [this](engine::World& w) {
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>();
      saveData = &w.CreateObject("SaveData").AddComponent<SaveData>();
      root = &w.CreateObject("GlobalState").AddComponent<GlobalState>();
      model::InstallModel(*root);
      root->customTracking = &telemetry;
      root->tutorial = &tutorial;
      pause = &w.CreateObject("PauseSequence").AddComponent<PauseSequence>();
      pause->root = root;
      pause->dialogs = &dialogs;
      pause->saveData = saveData;
      pause->telemetry = &telemetry;
    });
    world->LoadScene("Scenes/Test");
  }

  // A game in progress: one first-level workshop in slot 0, the empty record after it.
  void GameInProgress(int balance) {
    GameData& g = gameData();
    // A runtime above zero marks the record as a game already played. With zero the root would
    // start a new game and replace the balance given here with 150.
    g.runtime = 100.0f;
    g.SetBalance(balance);
    g.SetTutorialState(TutorialState::finished);
    g.SetBuildingSlots({BuildingData(0, BuildingType::magicLamp, 1, {1, 1, 1, 1, 1}, 0, 0),
                        BuildingData(1, BuildingType::none, 0, {1, 1, 1, 1, 1}, 0, 0)});
  }

  // Works out the expected idle rate from the current slots and the root's own supplier values,
  // with no variant flags and no tutorial block. It reads the root, so BuildMarket has to run
  // first.
  PseudoCash Estimate(bool megaBoost) {
    const GameData& g = gameData();
    return Balancing::General::EstimateIdleRevenue(g.buildingSlots(), root->SupplierParameters(),
                                                   root->ComputeSupplierPathLength(), megaBoost, false, {})
        .moneyPerSecond;
  }

  FakeTelemetry telemetry;
  FakeTutorial tutorial;
  DialogRequestLog dialogs;
  // The three pointers below do not own anything: the components belong to the world. They are
  // null before BuildMarket, and stale between a shutdown and the next BuildMarket.
  SaveData* saveData = nullptr;
  GlobalState* root = nullptr;
  PauseSequence* pause = nullptr;
};

TEST_F(GlobalStateTest, ANewGameStartsWith150AndAnnouncesTheWholeState) {
  // The log has to exist before the scene is built, since both balance changes of a new game are
  // announced during the load, before the first step.
  ChannelLog log(channels());
  BuildMarket();
  EXPECT_EQ(GlobalState::Instance(), root);
  EXPECT_EQ(gameData().balance(), PseudoCash(150));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"balance", "balance"})) << "set to 0, then 150 added";
  log.lines.clear();
  // Set to true by hand, so that finding it false after the step proves that the start step
  // changed it.
  world->screen().SetSleepAllowed(true);
  world->Step(1.0f / 30.0f);  // the start step announces the state once
  EXPECT_EQ(log.lines, (std::vector<std::string>{"balance", "visitors", "idle", "mega"}));
  EXPECT_TRUE(dialogs.idleOffers.empty()) << "never saved: no idle cash";
  EXPECT_EQ(world->targetFrameRate(), 30);
  EXPECT_FALSE(world->screen().sleepAllowed()) << "the screen stays awake";

  // The counter is static and may have counted frames of other tests in the same process, so only
  // the difference is checked: ten steps, ten counts.
  const std::uint32_t before = GlobalState::counter();
  world->Step(10, 0.5f);
  EXPECT_FLOAT_EQ(gameData().runtime, 1.0f / 30.0f + 5.0f);
  EXPECT_EQ(GlobalState::counter() - before, 10u);
}

TEST_F(GlobalStateTest, AGameInProgressKeepsItsBalance) {
  GameInProgress(5000);
  BuildMarket();
  EXPECT_EQ(gameData().balance(), PseudoCash(5000));
}

// Weeks of play: at 2^21 s a float sum no longer moves by a 30th of a second, but play time does; the
// save still holds it as a float, made when the record is written.
TEST_F(GlobalStateTest, PlayTimeKeepsGrowingEveryFrameAfterWeeksOfPlay) {
  GameInProgress(5000);
  // Neighbouring floats are 0.25 s apart from here on. A frame of 0.033 s is less than half of
  // that, so adding it to a float would round back to the old value and play time would stand
  // still.
  gameData().runtime = 2'097'152.0f;  // 2^21 s
  BuildMarket();
  // A step of zero length runs the start step without adding play time, so the first value of
  // before is still the starting time.
  world->Step(0.0f);
  double before = gameData().runtime.seconds();
  for (int frame = 0; frame < 90; ++frame) {
    world->Step(1.0f / 30.0f);
    const double now = gameData().runtime.seconds();
    // Compares neighbouring frames rather than just the total, so time that stalls for some frames
    // and then jumps by 0.25 s fails here even if the sum comes out right.
    ASSERT_NEAR(now - before, 1.0 / 30.0, 1e-6) << "frame " << frame;
    before = now;
  }
  // 90 frames of 1/30 s make 3 s: 2,097,152 + 3 = 2,097,155.
  EXPECT_NEAR(gameData().runtime.seconds(), 2'097'155.0, 1e-4);

  world->SetApplicationPaused(true);
  GameData saved = GameData::Fresh();
  SaveJson::Overwrite(SaveContainer::Unwrap(*storage->ReadAll("gameData2.pso")), saved);
  // Whole seconds of this size fit a float exactly, so the narrowing on save loses nothing that
  // this check could trip over.
  EXPECT_FLOAT_EQ(saved.runtime, 2'097'155.0f);
}

// A manager keeps the workshop of its slot; once the player's workshop is removed, the manager reads
// it as gone from the next frame on (no dangling workshop), and finds the one built in its place.
TEST_F(GlobalStateTest, AManagersWorkshopReadsAsGoneInTheFrameAfterItsRemoval) {
  GameInProgress(5000);
  BuildMarket();
  engine::GameObject& anchor = world->CreateObject("Buildings");
  root->buildingAnchor = &anchor;
  engine::GameObject& first = anchor.CreateChild("Workshop 0");
  auto& workshop = first.AddComponent<FakeWorkshop>(0);
  MarketManagerData manager;
  // The manager is given only a slot number, no pointer to the workshop. That is why it can later
  // find a different object built in the same slot without being assigned again.
  manager.SetAssignedSlot(0);
  EXPECT_EQ(manager.assignedBuilding(), &workshop);

  world->Destroy(first);
  EXPECT_EQ(manager.assignedBuilding(), &workshop) << "still there until the frame ends";
  // Destroy takes effect when the frame ends. After this step, first and workshop refer to objects
  // that are gone, so the test must not use them any more.
  world->Step(1.0f / 30.0f);
  EXPECT_EQ(manager.assignedBuilding(), nullptr);

  auto& rebuilt = anchor.CreateChild("Workshop 0").AddComponent<FakeWorkshop>(0);
  EXPECT_EQ(manager.assignedBuilding(), &rebuilt);
}

TEST_F(GlobalStateTest, AddBuildingChecksSlotAndPriceAndRecordsTheBuild) {
  GameInProgress(0);
  gameData().SetBuildingSlots({BuildingData(0, BuildingType::none, 0, {}, 0, 0)});
  BuildMarket();
  // Gets the announcements of the start step out of the way before the log below is opened.
  world->Step(0.0f);
  const PseudoCash price = Balancing::Building::BuildCosts(0);
  const BuildingData lamp(0, BuildingType::magicLamp, 1, {1, 1, 1, 1, 1}, 2, 3);

  // One unit short of the price. The refused build must leave no trace: balance, slot,
  // announcements and build history are each checked afterwards. The log is opened after this line
  // so that it does not catch this balance change.
  gameData().SetBalance(price - 1);
  ChannelLog log(channels());
  model::MarketModel& market = model::ModelOf(*root);
  EXPECT_FALSE(market.Execute(model::Build{0}).done());
  EXPECT_EQ(gameData().balance(), price - 1);
  EXPECT_EQ(gameData().buildingSlots()[0].type, BuildingType::none);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(gameData().statsEntries.empty());

  gameData().SetBalance(price);
  // An arbitrary time that differs from the default, so the later check can tell that a successful
  // build resets it.
  gameData().sessionBlockUntil = engine::FileTime(77);
  gameData().buildingSlots().push_back(BuildingData(1, BuildingType::none, 0, {}, 0, 0));
  log.lines.clear();
  telemetry.calls.clear();
  EXPECT_TRUE(market.Execute(model::Build{0}).done());
  EXPECT_EQ(gameData().balance(), PseudoCash::Zero);
  EXPECT_EQ(gameData().buildingSlots()[0].type, model::PromisedType(gameData(), 0));
  // The order matters to listeners: the payment is announced first, then the slot, and the idle
  // rate last, once the new workshop counts.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"balance", "slot 0 false", "idle"}));
  EXPECT_EQ(telemetry.calls, (std::vector<std::string>{"spent " + price.ToString(), "built 0"}));
  EXPECT_EQ(gameData().sessionBlockUntil, engine::FileTime());
  EXPECT_FALSE(root->AddBuilding(lamp, true)) << "the slot is taken";
  EXPECT_FALSE(market.Execute(model::Build{0}).done()) << "the slot is taken";

  // A second workshop 90.7 s later, restored without paying.
  clock.AdvanceSeconds(90.7);
  gameData().buildingSlots().push_back(BuildingData(2, BuildingType::none, 0, {}, 0, 0));
  log.lines.clear();
  EXPECT_TRUE(root->AddBuilding(BuildingData(1, BuildingType::oneRing, 1, {1, 1, 1, 1, 1}, 0, 0), false));
  // No "balance" line this time, because the second argument of AddBuilding was false and nothing
  // was paid.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"slot 1 true", "idle"}));
  ASSERT_EQ(gameData().statsEntries.size(), 2u);
  // New entries go to the front of the history, so index 0 is the latest build and the one for
  // slot 0 has moved to index 1.
  const StatsEntry& newest = gameData().statsEntries[0];
  EXPECT_EQ(newest.type, "W.Built");
  EXPECT_EQ(newest.name, "Slot 1");
  // The 90.7 s since the previous build are cut to whole seconds, not rounded to 91. The very
  // first entry has no predecessor and holds 0.
  EXPECT_EQ(newest.deltaToLast, 90);
  EXPECT_EQ(newest.lastSellerLevel, 1);
  EXPECT_EQ(newest.timestamp, clock.UtcNow());
  EXPECT_EQ(gameData().statsEntries[1].name, "Slot 0");
  EXPECT_EQ(gameData().statsEntries[1].deltaToLast, 0);
  EXPECT_EQ(gameData().statsEntries[1].lastSellerLevel, 0);

  log.lines.clear();
  // Deleting empties the record in place: the slot stays in the list with type none and level 0,
  // so the indexes of other slots do not shift.
  root->DeleteBuilding(1);
  EXPECT_EQ(gameData().buildingSlots()[1].type, BuildingType::none);
  EXPECT_EQ(gameData().buildingSlots()[1].upgradeLevel, 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"slot 1 false", "idle"}));
}

TEST_F(GlobalStateTest, IdleCashIsPaidSilentlyBelow300SecondsAndThroughTheDialogFromThere) {
  struct Case {
    std::int64_t awaySeconds;
    bool dialog;
  };
  // 299 and 300 sit on either side of the dialog limit, and 400 days show that long absences are
  // not capped.
  for (const Case c : {Case{299, false}, Case{300, true}, Case{std::int64_t{86400} * 400, true}}) {
    SCOPED_TRACE(c.awaySeconds);
    GameInProgress(1000);
    gameData().saveTime = engine::FileTime(clock.UtcNow().ticks - c.awaySeconds * Second);
    telemetry.calls.clear();
    dialogs.idleOffers.clear();
    BuildMarket();
    world->Step(0.0f);
    const PseudoCash idle = gameData().idleBalance();
    ASSERT_GT(idle, PseudoCash::Zero);
    EXPECT_EQ(idle, Estimate(false));
    // Idle time earns a tenth of the normal rate. At 70 a second, 300 seconds away give 300 * 70 /
    // 10 = 2100.
    const PseudoCash amount = c.awaySeconds * idle / 10;
    if (c.dialog) {
      ASSERT_EQ(dialogs.idleOffers.size(), 1u);
      EXPECT_DOUBLE_EQ(dialogs.idleOffers[0].seconds, static_cast<double>(c.awaySeconds));
      EXPECT_EQ(dialogs.idleOffers[0].amount, amount);
      EXPECT_EQ(gameData().balance(), PseudoCash(1000)) << "the dialog pays";
    } else {
      EXPECT_TRUE(dialogs.idleOffers.empty());
      EXPECT_EQ(gameData().balance(), PseudoCash(1000) + amount);
      EXPECT_EQ(telemetry.calls.back(),
                "bonus " + amount.ToString() + " collect idle cash silent (299 seconds)");
    }
    // Shutdown writes save files, which the next case would load in place of the record it
    // prepares, so they are deleted below together with their backups. The registry reset also
    // empties the storage and record slots, and the save component refuses to be created without
    // them, hence the two installs.
    world->Shutdown();
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    engine::InstanceSlot<SharedState>::Install(shared.get());
    storage->Delete("gameData2.pso");
    storage->Delete("visitorData2.pso");
    storage->Delete("gameData2.pso.bak");
    storage->Delete("visitorData2.pso.bak");
  }
}

TEST_F(GlobalStateTest, AMegaBoostThatEndedWhileAwayPaysItsPartBoosted) {
  struct Case {
    TutorialState tutorial;
    std::int64_t boostEndAfterSave;  // seconds
    std::int64_t boostedSeconds;     // expected part at the boosted rate
  };
  // The player is away for 1000 s in these cases, and the boost end is counted from the save. An
  // end at 400 gives 400 boosted and 600 normal seconds; an end at 1200 lies 200 s after the
  // return.
  const Case cases[] = {
      {TutorialState::finished, 400, 400},
      {TutorialState::finished, 1200, 0},  // still running at the return: already in the estimate
      {TutorialState::finished, -10, 0},   // ended before the save
      {TutorialState::step04_06, 400, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boostEndAfterSave);
    GameInProgress(0);
    const std::int64_t now = clock.UtcNow().ticks;
    gameData().saveTime = engine::FileTime(now - 1000 * Second);
    gameData().SetMegaBoostActiveUntil(
        engine::FileTime(gameData().saveTime.ticks + c.boostEndAfterSave * Second));
    shared->gameData.SetTutorialState(c.tutorial);
    if (c.tutorial == TutorialState::step04_06) {
      // The tutorial state only rises: start this record over.
      GameData g = GameData::Fresh(&shared->channels);
      // The replacement record needs a runtime too, or the root would treat it as a new game.
      g.runtime = 100.0f;
      g.SetBuildingSlots(gameData().buildingSlots());
      g.saveTime = gameData().saveTime;
      g.SetMegaBoostActiveUntil(gameData().megaBoostActiveUntil());
      g.SetTutorialState(TutorialState::step04_06);
      shared->gameData = g;
    }
    dialogs.idleOffers.clear();
    BuildMarket();
    world->Step(0.0f);
    ASSERT_EQ(dialogs.idleOffers.size(), 1u);
    const PseudoCash normal = gameData().idleBalance();
    // At step04_06 itself the estimate is paid, but the boosted part counts nothing.
    const PseudoCash boosted = c.tutorial == TutorialState::step04_06 ? PseudoCash::Zero : Estimate(true);
    // With a normal rate of 70 and a boosted rate of 140, the first case offers (600 * 70 + 400 *
    // 140) / 10 = 9800. At step04_06 the boosted part is zero and 600 * 70 / 10 = 4200 remain.
    EXPECT_EQ(dialogs.idleOffers[0].amount,
              ((1000 - c.boostedSeconds) * normal + c.boostedSeconds * boosted) / 10);
    if (c.boostEndAfterSave == 1200) {
      EXPECT_EQ(normal, Estimate(true));
    } else {
      EXPECT_EQ(normal, Estimate(false));
    }
    world->Shutdown();
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    engine::InstanceSlot<SharedState>::Install(shared.get());
    for (const char* f : {"gameData2.pso", "visitorData2.pso", "gameData2.pso.bak", "visitorData2.pso.bak"})
      storage->Delete(f);
  }
}

TEST_F(GlobalStateTest, NothingIsPaidForAClockSetBackANewGameOrDuringTheEarlyTutorial) {
  GameInProgress(1000);
  // The time away comes out as minus one hour and must neither pay nor take money.
  gameData().saveTime = engine::FileTime(clock.UtcNow().ticks + 3600 * Second);  // saved "in the future"
  BuildMarket();
  world->Step(0.0f);
  EXPECT_TRUE(dialogs.idleOffers.empty());
  EXPECT_EQ(gameData().balance(), PseudoCash(1000));

  // Times at the ends of the range, as a damaged save may hold them, neither overflow nor pay for
  // a clock set back.
  gameData().saveTime = engine::FileTime(INT64_MAX);
  gameData().SetMegaBoostActiveUntil(engine::FileTime(INT64_MIN));
  gameData().statsEntries.push_back({"W.Built", "Slot 0", engine::FileTime(INT64_MIN), 0, 0, 0});
  // ApplyIdleCash is called directly here, without a pause and resume. Setting the flag before
  // each call keeps the result independent of what the call before left in it.
  pause->idleCashEligible = true;
  pause->ApplyIdleCash();
  EXPECT_TRUE(dialogs.idleOffers.empty());
  gameData().saveTime = engine::FileTime(INT64_MIN);
  pause->idleCashEligible = true;
  pause->ApplyIdleCash();
  ASSERT_EQ(dialogs.idleOffers.size(), 1u) << "no upper limit on the time away";
  EXPECT_GT(dialogs.idleOffers[0].amount, PseudoCash::Zero);
  dialogs.idleOffers.clear();
  ASSERT_TRUE(root->AddBuilding(BuildingData(1, BuildingType::oneRing, 1, {1, 1, 1, 1, 1}, 0, 0), false));
  // The previous entry is dated INT64_MIN, so the plain difference to now would not fit in 64
  // bits. The expected value is that difference held at INT64_MAX and then turned into whole
  // seconds.
  EXPECT_EQ(gameData().statsEntries[0].deltaToLast, INT64_MAX / engine::FileTime::TicksPerSecond);

  // Before step04_06 the estimate itself is 0.
  GameData early = GameData::Fresh(&shared->channels);
  early.SetTutorialState(TutorialState::step04_05);
  early.SetBuildingSlots(gameData().buildingSlots());
  // 5000 s is far beyond the 300 s from which the dialog appears, so a missing offer below can
  // only come from the zero estimate.
  early.saveTime = engine::FileTime(clock.UtcNow().ticks - 5000 * Second);
  shared->gameData = early;
  pause->idleCashEligible = true;
  pause->ApplyIdleCash();
  EXPECT_EQ(gameData().idleBalance(), PseudoCash::Zero);
  EXPECT_TRUE(dialogs.idleOffers.empty());
  EXPECT_EQ(gameData().balance(), PseudoCash::Zero);
}

TEST_F(GlobalStateTest, PauseSavesAfterTheTelemetryAndResumePaysIdleCashUnlessAnAdRan) {
  GameInProgress(1000);
  // Ten seconds are below the dialog limit, so the start pays silently and uses up the
  // eligibility. The balance after the start is therefore the baseline for the checks that follow.
  gameData().saveTime = engine::FileTime(clock.UtcNow().ticks - 10 * Second);
  BuildMarket();
  world->Step(0.0f);
  EXPECT_FALSE(pause->idleCashEligible);
  const PseudoCash afterStart = gameData().balance();

  // Starts as true so that the check fails both when the file was already there and when the hook
  // never ran.
  bool savedBeforeTelemetry = true;
  telemetry.onPause = [&](bool paused) {
    if (paused) savedBeforeTelemetry = storage->Exists("gameData2.pso");
  };
  telemetry.calls.clear();
  world->SetApplicationPaused(true);
  EXPECT_FALSE(savedBeforeTelemetry) << "the telemetry hears the pause before the save";
  EXPECT_TRUE(storage->Exists("gameData2.pso"));
  EXPECT_TRUE(storage->Exists("visitorData2.pso"));
  EXPECT_TRUE(pause->idleCashEligible);
  GameData saved = GameData::Fresh();
  SaveJson::Overwrite(SaveContainer::Unwrap(*storage->ReadAll("gameData2.pso")), saved);
  EXPECT_EQ(saved.saveTime, clock.UtcNow());

  clock.AdvanceSeconds(100);
  world->SetApplicationPaused(false);
  EXPECT_EQ(telemetry.calls[0], "pause");
  EXPECT_EQ(telemetry.calls[1], "resume");
  // 100 s are again paid silently, at a tenth of the rate: with 70 a second that adds 700.
  EXPECT_EQ(gameData().balance(), afterStart + 100 * gameData().idleBalance() / 10);

  // A rewarded ad was on screen: its resume pays nothing and clears the flag.
  world->SetApplicationPaused(true);
  // Set while paused, because the resume reads the flag and clears it.
  gameData().adRunning = true;
  clock.AdvanceSeconds(100);
  const PseudoCash beforeAd = gameData().balance();
  world->SetApplicationPaused(false);
  EXPECT_FALSE(gameData().adRunning);
  EXPECT_EQ(gameData().balance(), beforeAd);
  EXPECT_TRUE(pause->idleCashEligible) << "stays eligible until the next payment";
}

// Missing required references stop the scene build with an error that names what is missing.
TEST_F(GlobalStateTest, RequiredReferencesAreCheckedWhenTheComponentIsCreated) {
  // Each case takes away or leaves out one reference and supplies the others its component needs,
  // so the message can only name that one.
  struct Case {
    const char* scene;
    std::function<void()> remove;
    std::function<void(engine::World&)> build;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Scenes/NoStorage", [] { engine::InstanceSlot<engine::Storage>::Reset(); },
       [](engine::World& w) { w.CreateObject("SaveData").AddComponent<SaveData>(); }, "SaveData: no storage"},
      {"Scenes/NoRecordToSave", [] { engine::InstanceSlot<SharedState>::Reset(); },
       [](engine::World& w) { w.CreateObject("SaveData").AddComponent<SaveData>(); },
       "SaveData: no game record"},
      {"Scenes/NoRecordForRoot", [] { engine::InstanceSlot<SharedState>::Reset(); },
       [](engine::World& w) { w.CreateObject("GlobalState").AddComponent<GlobalState>(); },
       "GlobalState: no game record"},
      {"Scenes/PauseWithoutRoot", [] {},
       [this](engine::World& w) {
         // The references are assigned after AddComponent returns, so the check has to come later
         // in the scene load. A check inside AddComponent would report a missing root in the next
         // two scenes as well.
         auto& p = w.CreateObject("PauseSequence").AddComponent<PauseSequence>();
         p.dialogs = &dialogs;
         p.saveData = &w.CreateObject("SaveData").AddComponent<SaveData>();
       },
       "PauseSequence: no scene root"},
      {"Scenes/PauseWithoutDialogs", [] {},
       [](engine::World& w) {
         auto& p = w.CreateObject("PauseSequence").AddComponent<PauseSequence>();
         p.root = &w.CreateObject("GlobalState").AddComponent<GlobalState>();
         p.saveData = &w.CreateObject("SaveData").AddComponent<SaveData>();
       },
       "PauseSequence: no dialog router"},
      {"Scenes/PauseWithoutSave", [] {},
       [this](engine::World& w) {
         auto& p = w.CreateObject("PauseSequence").AddComponent<PauseSequence>();
         p.root = &w.CreateObject("GlobalState").AddComponent<GlobalState>();
         p.dialogs = &dialogs;
       },
       "PauseSequence: no save component"},
  };
  for (const Case& c : cases) {
    // An earlier case may have emptied one of these slots, so both are filled again before this
    // case removes its own.
    engine::InstanceSlot<engine::Storage>::Reset();
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    engine::InstanceSlot<SharedState>::Reset();
    engine::InstanceSlot<SharedState>::Install(shared.get());
    c.remove();
    world->RegisterScene(c.scene, c.build);
    try {
      world->LoadScene(c.scene);
      // Reached only if LoadScene did not throw. An exception of a type other than logic_error is
      // not caught here and fails the test as well.
      ADD_FAILURE() << c.scene << " was built";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(GlobalStateTest, TeardownSavesAndTheNextRunLoadsItBeforeTheRootStarts) {
  GameInProgress(4242);
  BuildMarket();
  world->Step(10, 0.1f);
  gameData().jokerCounter = 9;
  shared->visitorPersister.Add(
      VisitorData(VisitorState::exiting, 0, {1, 2, 3}, 1, 0.5f, {}, true, WalkingDirection::up, 3, false));
  world->Shutdown();
  EXPECT_EQ(GlobalState::Instance(), nullptr);

  // A new run: fresh shared objects, the files from the last one.
  engine::InstanceRegistry::ResetAll();
  // A new, empty record, so the values checked below can only have come from the files.
  shared = std::make_unique<SharedState>();
  engine::InstanceSlot<engine::Storage>::Install(storage.get());
  engine::InstanceSlot<SharedState>::Install(shared.get());
  world = std::make_unique<engine::World>(clock);
  BuildMarket();
  // No step has run yet, so the save must have been read during the scene load. Had the root
  // looked at the record first, it would have found a runtime of zero and given the 150 of a new
  // game.
  EXPECT_EQ(gameData().balance(), PseudoCash(4242)) << "not a new game: the loaded runtime is set";
  // 100 s from GameInProgress plus ten steps of 0.1 s.
  EXPECT_FLOAT_EQ(gameData().runtime, 101.0f);
  EXPECT_EQ(gameData().jokerCounter, 9);
  ASSERT_EQ(shared->visitorPersister.visitors().size(), 1u);
  EXPECT_EQ(shared->visitorPersister.visitors()[0]->followPathWalkingDirection, WalkingDirection::up);
  EXPECT_TRUE(saveData->lastLoad().loadedGame);
}

namespace {

class FakeRecorder : public ScreenshotRecorderInterface {
 public:
  std::vector<std::string> calls;
  // Stays true once set, as ClearRecord does not reset it. A repeated stand-by request would show
  // up as an extra line in calls.
  bool standingBy = false;
  void RecordFor(float seconds) override {
    calls.push_back("record " + std::to_string(static_cast<int>(seconds)));
  }
  bool standBy() const override { return standingBy; }
  void SetStandBy() override {
    standingBy = true;
    calls.push_back("stand-by");
  }
  void StartRecord() override { calls.push_back("start"); }
  void ClearRecord() override { calls.push_back("clear"); }
};

class FakeAudio : public AudioSourceInterface {
 public:
  bool muted = false;
  void SetMute(bool mute) override { muted = mute; }
  bool mute() const override { return muted; }
};

}  // namespace

TEST_F(GlobalStateTest, StartAndFramesDriveTheScreenshotRecorderAndTheMuteSettings) {
  GameInProgress(1000);
  gameData().runtime = 1790.0f;
  gameData().sfxEnabled = false;
  FakeRecorder recorder;
  FakeAudio music, sfx;
  world->RegisterScene("Scenes/Recorder", [&](engine::World& w) {
    auto& r = w.CreateObject("GlobalState").AddComponent<GlobalState>();
    r.screenshotHandler = &recorder;
    r.musicAudioSource = &music;
    r.sfxAudioSource = &sfx;
  });
  world->LoadScene("Scenes/Recorder");
  world->Step(0.0f);
  EXPECT_TRUE(recorder.calls.empty()) << "past the first 240 s nothing is recorded";
  EXPECT_FALSE(music.muted);
  EXPECT_TRUE(sfx.muted);
  // 1790 + 30 = 1820, so the limit is passed partway through and several more frames follow. The
  // single "stand-by" shows that the request is made once and not in each later frame.
  world->Step(30, 1.0f);  // past 1800 s of play
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"stand-by"}));
  // Spending money is what makes the root clear the recording; the debit goes through the wallet,
  // as a purchase would.
  model::ModelOf(*GlobalState::Instance()).wallet().Debit(PseudoCash(10), model::MoneyReason::upgrade);
  EXPECT_EQ(recorder.calls.back(), "clear");
  EXPECT_EQ(gameData().balance(), PseudoCash(990));
}

TEST_F(GlobalStateTest, AnEarlyGameRecordsTheRestOfItsFirstFourMinutes) {
  GameInProgress(1000);
  gameData().runtime = 40.0f;
  FakeRecorder recorder;
  world->RegisterScene("Scenes/Recorder", [&](engine::World& w) {
    w.CreateObject("GlobalState").AddComponent<GlobalState>().screenshotHandler = &recorder;
  });
  world->LoadScene("Scenes/Recorder");
  // The zero step keeps play time at exactly 40 s, so 240 - 40 = 200 s are left. The fake cuts to
  // whole seconds, and a remainder of 199.97 would be logged as 199.
  world->Step(0.0f);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"record 200"}));
}
