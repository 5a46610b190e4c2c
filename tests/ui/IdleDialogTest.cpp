// The idle cash dialog in the real market scene: a pause, a wall clock moved on, a resume; whatever
// the player (or the game) then does, the shown amount reaches the balance exactly once, also when the
// game is quit (once or more) while the dialog is open.

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "PanelsFixture.h"
#include "economy/CashDisplay.h"
#include "market/MegaBoost.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/RewardedAds.h"
#include "telemetry/AdNetwork.h"
#include "telemetry/AdOptions.h"
#include "ui/Hud.h"
#include "ui/IdleModal.h"

namespace {

struct IdleCase {
  const char* name;
  std::vector<std::string> steps;  // collect, video, close, back, pause, closeAll
  int factor;                      // the balance gains factor x the first amount (plus a second one)
  bool secondAbsence;              // a second long pause while the dialog is open adds its amount
};

class IdleDialogTest : public PanelsFixture, public ::testing::WithParamInterface<IdleCase> {
 protected:
  void Away(double seconds) {
    pauseSequence().OnApplicationPause(true);
    wall.AdvanceSeconds(seconds);
    pauseSequence().OnApplicationPause(false);
    world.Step(2, kFrame);
  }
  IdleModal& dialog() { return *dialogs().idleModal; }
  AdOptions ads;
};

TEST_P(IdleDialogTest, TheShownAmountIsCreditedExactlyOnce) {
  const IdleCase& c = GetParam();
  ads.headless = true;
  ads.forcedResult = ShowResult::finished;
  for (const std::string& s : c.steps) {
    if (s == "videoSkipped") ads.forcedResult = ShowResult::skipped;
    if (s == "videoFailed") ads.forcedResult = ShowResult::failed;
  }
  engine::InstanceSlot<AdOptions>::Install(&ads);
  Start();
  data().SetTutorialState(TutorialState::finished);
  Build(0, BuildingType::magicLamp, 25);
  world.Step(60, kFrame);
  EventRecorder events;
  const PseudoCash before = data().balance();
  Away(400);
  ASSERT_TRUE(dialog().isShown()) << c.name;
  const PseudoCash first = dialog().payout().amount();
  ASSERT_GT(first, PseudoCash::Zero);
  PseudoCash second;
  for (const std::string& s : c.steps) {
    if (s == "collect") Tap(*dialog().collectButton.image);
    if (s == "video" || s == "videoSkipped" || s == "videoFailed") {
      Tap(*dialog().adButton.image);
      world.Step(3, kFrame);
    }
    if (s == "close") dialog().Close();
    if (s == "back") PressBack();
    if (s == "closeAll") dialogs().CloseAllModals();  // what the tutorial's entry actions do
    if (s == "pause") {
      const PseudoCash shown = dialog().payout().amount();
      Away(600);
      second = dialog().payout().amount() - shown;
      EXPECT_GT(second, PseudoCash::Zero) << c.name;
    }
    world.Step(2, kFrame);
  }
  world.Step(5, kFrame);
  EXPECT_FALSE(dialog().isShown()) << c.name;
  EXPECT_EQ(data().balance() - before, (first + second) * c.factor) << c.name;
  EXPECT_EQ(events.Named("BonusCash").size(), 1u) << c.name;
  // Nothing more arrives later.
  world.Step(30, kFrame);
  EXPECT_EQ(data().balance() - before, (first + second) * c.factor) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Idle, IdleDialogTest,
    ::testing::Values(IdleCase{"collect", {"collect"}, 1, false},
                      IdleCase{"videoFinished", {"video"}, 2, false},
                      IdleCase{"secondFinishReport", {"video", "video"}, 2, false},
                      IdleCase{"videoSkipped", {"videoSkipped", "collect"}, 1, false},
                      IdleCase{"videoFailed", {"videoFailed", "collect"}, 1, false},
                      IdleCase{"closedByTheCloseControl", {"close"}, 1, false},
                      IdleCase{"closedByBack", {"back"}, 1, false},
                      // Closing dialogs wholesale (the tutorial's entry actions) leaves it open.
                      IdleCase{"closingAllLeavesIt", {"closeAll", "video"}, 2, false},
                      IdleCase{"secondLongPauseWhileOpen", {"pause", "collect"}, 1, true}),
    [](const ::testing::TestParamInfo<IdleCase>& p) { return std::string(p.param.name); });

// Starts and quits of the game on one data directory, as a player does them.
class IdleRestartTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 30.0f;

  IdleRestartTest()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-idle-restart-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {}
  ~IdleRestartTest() override {
    Quit();
    std::filesystem::remove_all(_dir);
  }
  void Launch() {
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(shared.get());
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<AdOptions>::Install(&ads);
    world = std::make_unique<engine::World>(wall);
    app::RegisterScenes(*world, NoTutorial());
    world->LoadScene(app::StartScenePath);
    ASSERT_TRUE(world->RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    world->Step(10, kFrame);
  }
  // The teardown saves, as closing the window does.
  void Quit() {
    if (!world) return;
    world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }
  GlobalState& root() { return *GlobalState::Instance(); }
  DialogRouter& dialogs() { return *world->FindObjectOfType<DialogRouter>(); }
  PauseSequence& pauseSequence() { return *world->FindObjectOfType<PauseSequence>(); }
  GameData& data() { return shared->gameData; }
  IdleModal& dialog() { return *dialogs().idleModal; }
  void Tap(const engine::Graphic& g) { PlayTap(*world, input, ScreenCentre(g), kFrame, 5); }
  // The video button, once the provider has a video ready.
  void TapVideo() {
    ASSERT_TRUE(world->RunUntil(300, kFrame, [] { return RewardedAds::Ready(); }));
    Tap(*dialog().adButton.image);
  }
  // A market with one workshop, saved an hour ago: the start offers the hour's idle cash.
  // `video` is how the provider of that start answers a video.
  void AnHourAway(ShowResult video) {
    ads.headless = true;
    ads.forcedResult = video;
    Launch();
    data().SetTutorialState(TutorialState::finished);
    ASSERT_TRUE(
        root().AddBuilding(BuildingData(0, BuildingType::magicLamp, 25, {1, 1, 1, 1, 1}, 0, 0), false));
    world->Step(30, kFrame);
    Quit();
    wall.AdvanceSeconds(3600);
    Launch();
    ASSERT_TRUE(dialog().isShown());
  }
  // What `seconds` away earn at the record's current rate.
  PseudoCash Earned(std::int64_t seconds) { return (seconds * data().idleBalance()) / 10; }

  std::filesystem::path _dir;
  engine::Storage storage;
  std::unique_ptr<SharedState> shared;
  engine::Input input;
  AdOptions ads;
  engine::FakeWallClock wall;
  std::unique_ptr<engine::World> world;
};

struct RestartCase {
  const char* name;
  // Before each quit with the dialog open: "" nothing, "videoSkipped"/"videoFailed" a video that did
  // not finish, "pause" a long pause and resume (adds its earnings).
  std::vector<std::string> beforeQuits;
  std::int64_t secondsBetween;  // wall clock between a quit and the next start; negative: set back
  bool video;                   // collected with a finished video (x2) instead of the button (x1)
};

class IdleRestartCases : public IdleRestartTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(IdleRestartCases, AQuitWithTheDialogOpenKeepsItsAmountForTheNextStart) {
  const RestartCase& c = GetParam();
  const std::string& first = c.beforeQuits.front();
  AnHourAway(first == "videoSkipped"  ? ShowResult::skipped
             : first == "videoFailed" ? ShowResult::failed
                                      : ShowResult::finished);
  const PseudoCash balance = data().balance();
  const PseudoCash hour = dialog().payout().amount();
  ASSERT_GT(hour, PseudoCash::Zero);
  EXPECT_EQ(hour, Earned(3600));
  PseudoCash expected = hour;
  std::int64_t expectedSeconds = 3600;
  for (const std::string& step : c.beforeQuits) {
    if (step == "videoSkipped" || step == "videoFailed") {
      TapVideo();
      EXPECT_TRUE(dialog().isShown()) << "a video that did not finish leaves the dialog open";
    }
    if (step == "pause") {
      pauseSequence().OnApplicationPause(true);
      wall.AdvanceSeconds(600);
      pauseSequence().OnApplicationPause(false);
      world->Step(2, kFrame);
      expected = expected + Earned(600);
      expectedSeconds += 600;
    }
    EXPECT_EQ(dialog().payout().amount(), expected);
    Quit();
    EXPECT_EQ(data().balance(), balance) << "the quit pays nothing";
    ads.forcedResult = ShowResult::finished;
    wall.AdvanceSeconds(static_cast<double>(c.secondsBetween));
    Launch();
    ASSERT_TRUE(dialog().isShown()) << "the next start offers it again";
    EXPECT_EQ(data().balance(), balance);
    if (c.secondsBetween > 0) {
      expected = expected + Earned(c.secondsBetween);
      expectedSeconds += c.secondsBetween;
    }
    EXPECT_EQ(dialog().payout().amount(), expected);
    EXPECT_EQ(dialog().payout().wholeSeconds(), expectedSeconds) << "the time away shown is the sum";
  }

  EventRecorder events;
  if (c.video)
    TapVideo();
  else
    Tap(*dialog().collectButton.image);
  world->Step(5, kFrame);
  EXPECT_FALSE(dialog().isShown());
  const int factor = c.video ? 2 : 1;
  EXPECT_EQ(data().balance() - balance, expected * factor);
  ASSERT_EQ(events.Named("BonusCash").size(), 1u);
  EXPECT_NE(events.Named("BonusCash")[0].find(IdleCashPayout::Reason(c.video, expectedSeconds)),
            std::string::npos)
      << events.Named("BonusCash")[0];

  // Paid: the next start (no time away) neither shows it nor pays it again.
  const PseudoCash paid = data().balance();
  Quit();
  Launch();
  EXPECT_FALSE(dialog().isShown());
  EXPECT_EQ(data().balance(), paid);
  EXPECT_EQ(data().idleCashPending, PseudoCash::Zero);
}

INSTANTIATE_TEST_SUITE_P(Idle, IdleRestartCases,
                         ::testing::Values(RestartCase{"quitTwiceThenCollect", {"", ""}, 3, false},
                                           RestartCase{"quitTwiceThenVideo", {"", ""}, 3, true},
                                           RestartCase{"skippedVideoThenQuit", {"videoSkipped"}, 3, false},
                                           RestartCase{"failedVideoThenQuit", {"videoFailed"}, 3, true},
                                           RestartCase{"pauseResumeThenQuit", {"pause"}, 3, false},
                                           RestartCase{"clockSetBack", {""}, -86400, true}),
                         [](const ::testing::TestParamInfo<RestartCase>& p) {
                           return std::string(p.param.name);
                         });

// The HUD's income is the estimate of the moment: boosted from the boost's start, plain again from its
// end, also when the game was restarted while the boost ran.
TEST_F(IdleRestartTest, TheHudIncomeFollowsTheMegaBoostAcrossARestart) {
  ads.headless = true;
  Launch();
  data().SetTutorialState(TutorialState::finished);
  ASSERT_TRUE(root().AddBuilding(BuildingData(0, BuildingType::magicLamp, 25, {1, 1, 1, 1, 1}, 0, 0), false));
  world->Step(5, kFrame);
  const auto hudIncome = [this] { return world->FindObjectOfType<Hud>()->idleBalanceText->text(); };
  const auto shows = [&](const PseudoCash& rate) {
    return hudIncome().find(CashDisplay::Format(rate)) != std::string::npos;
  };
  const PseudoCash plain = data().idleBalance();
  ASSERT_GT(plain, PseudoCash::Zero);
  // The estimate of each moment: recomputing it by hand changes nothing.
  const auto current = [this] {
    const PseudoCash shown = data().idleBalance();
    root().UpdateIdleBalance();
    return shown == data().idleBalance();
  };

  ASSERT_TRUE(MegaBoost::Start(data(), wall.UtcNow()));  // what the boost dialog does after its video
  world->Step(2, kFrame);
  const PseudoCash boosted = data().idleBalance();
  EXPECT_GT(boosted, plain);
  EXPECT_TRUE(shows(boosted)) << hudIncome();
  EXPECT_TRUE(current());

  wall.AdvanceSeconds(120);
  world->Step(2, kFrame);
  Quit();  // two minutes into the boost
  Launch();
  EXPECT_EQ(data().idleBalance(), boosted);
  EXPECT_TRUE(shows(boosted)) << hudIncome();

  wall.AdvanceSeconds(181);  // the boost's five minutes are over
  world->Step(2, kFrame);
  EXPECT_EQ(MegaBoost::PhaseAt(data(), wall.UtcNow()), MegaBoost::Phase::cooling);
  EXPECT_EQ(data().idleBalance(), plain);
  EXPECT_TRUE(shows(plain)) << hudIncome();
  EXPECT_TRUE(current());
}

}  // namespace
