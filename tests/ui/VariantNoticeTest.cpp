// The variant-changed notice in the real market scene, with the tutorial: a start that reset the game
// shows it, the tutorial's first state leaves it open, and its gift reaches the balance exactly once
// per showing, however it is closed and also when the game was quit while it was open.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EventRecorder.h"
#include "PanelsFixture.h"
#include "app/Scenes.h"
#include "guidance/Tutorial.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/UrlOpener.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "presentation/MainCamera.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "ui/DialogRouter.h"
#include "ui/ExternalLinks.h"
#include "ui/VariantChangedModal.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
const PseudoCash NewGame(150);
const PseudoCash Gift(10000);

class VariantNoticeTest : public ::testing::Test {
 protected:
  VariantNoticeTest()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-variant-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {
    // A save from before variants existed: the start finds no valid variant and resets the game.
    std::ofstream(_dir / "gameData2.pso") << "an old game";
  }
  ~VariantNoticeTest() override {
    Stop();
    std::filesystem::remove_all(_dir);
  }
  void Start() {
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(shared.get());
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::UrlOpener>::Install(&opener);
    world = std::make_unique<engine::World>(wall);
    app::RegisterScenes(*world);
    world->LoadScene(app::StartScenePath);
    ASSERT_TRUE(world->RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    world->Step(30, kFrame);
  }
  // Quits the game as the player does: the teardown saves.
  void Stop() {
    if (!world) return;
    world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }
  VariantChangedModal& notice() { return *world->FindObjectOfType<DialogRouter>()->variantChangedModal; }
  GameData& data() { return shared->gameData; }
  void Tap(const engine::Graphic& g) { PlayTap(*world, input, ScreenCentre(g), kFrame, 2); }
  void PressBack() {
    engine::TouchScript back;
    back.Key(0, engine::Input::KeyBack);
    back.Run(*world, input, kFrame, 1);
    input.BeginFrame((back.lastFrame() + 2) * static_cast<double>(kFrame));
    world->Step(2, kFrame);
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  std::unique_ptr<SharedState> shared;
  engine::Input input;
  engine::RecordingUrlOpener opener;
  engine::FakeWallClock wall;
  std::unique_ptr<engine::World> world;
};

TEST_F(VariantNoticeTest, EachWayOfClosingPaysTheGiftOnceAndTheNoticeDoesNotReturn) {
  for (const std::string way : {"ok", "feedback", "back", "closeControl"}) {
    SCOPED_TRACE(way);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    std::ofstream(_dir / "gameData2.pso") << "an old game";
    opener.Clear();
    Start();
    ASSERT_TRUE(notice().isShown());
    // The tutorial has entered its first state, which closes dialogs, and the story waits for the notice.
    auto* tutorial = world->FindObjectOfType<Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->state(), TutorialState::step01_01);
    EXPECT_FALSE(world->FindObjectOfType<DialogRouter>()->isStoryTellerOpen);
    EXPECT_EQ(data().balance(), NewGame);
    EventRecorder events;
    if (way == "ok") Tap(*notice().okButton.image);
    if (way == "feedback") Tap(*notice().feedbackButton.image);
    if (way == "back") PressBack();
    if (way == "closeControl") notice().Close();
    world->Step(10, kFrame);
    EXPECT_FALSE(notice().isShown());
    EXPECT_EQ(data().balance(), NewGame + Gift);
    ASSERT_EQ(events.Named("BonusCash").size(), 1u);
    EXPECT_NE(events.Named("BonusCash")[0].find("variant_changed"), std::string::npos)
        << events.Named("BonusCash")[0];
    if (way == "feedback") {
      ASSERT_EQ(opener.requests().size(), 1u);
      EXPECT_EQ(opener.requests()[0], ExternalLinks::FeedbackAddress());
    } else {
      EXPECT_TRUE(opener.requests().empty());
    }
    // The story may tell now; the tutorial's later closing of dialogs pays nothing more.
    world->FindObjectOfType<DialogRouter>()->CloseAllModals();
    world->Step(60, kFrame);
    EXPECT_EQ(data().balance(), NewGame + Gift);

    Stop();
    Start();
    EXPECT_FALSE(notice().isShown()) << "the next start shows no notice";
    EXPECT_EQ(data().balance(), NewGame + Gift);
    Stop();
  }
}

TEST_F(VariantNoticeTest, QuitWhileOpenShowsItAgainAndPaysOnce) {
  Start();
  ASSERT_TRUE(notice().isShown());
  // Other dialogs closing wholesale (the tutorial, idle cash) leave it open.
  world->FindObjectOfType<DialogRouter>()->CloseAllModals();
  world->Step(2, kFrame);
  EXPECT_TRUE(notice().isShown());
  Stop();  // quit with the notice open: no gift yet, and it is kept for the next start

  Start();
  ASSERT_TRUE(notice().isShown());
  EXPECT_EQ(data().balance(), NewGame);
  EventRecorder events;
  Tap(*notice().okButton.image);
  world->Step(5, kFrame);
  EXPECT_EQ(data().balance(), NewGame + Gift);
  EXPECT_EQ(events.Named("BonusCash").size(), 1u);
  Stop();

  Start();
  EXPECT_FALSE(notice().isShown());
  EXPECT_EQ(data().balance(), NewGame + Gift);
}

}  // namespace
