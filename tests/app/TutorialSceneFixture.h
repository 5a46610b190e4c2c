#pragma once
// The real market scene with its tutorial, headless at 1/30 s frames, on a data directory of its
// own. A test starts it on a fresh directory, on a record changed before the load, or on a save
// packed with bazaar-save from tests/fixtures/tutorial (the variant file beside it, as the game
// leaves it, so the variant check keeps the save).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/Scenes.h"
#include "guidance/StoryTeller.h"
#include "guidance/Tutorial.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "ui/DialogRouter.h"

class TutorialSceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 30.0f;
  // The variant new installations get; written as the data directory's variant file.
  static constexpr const char* kVariant = "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect";

  TutorialSceneFixture()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-tutorial-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {}
  ~TutorialSceneFixture() override {
    Stop();
    std::filesystem::remove_all(_dir);
  }

#ifdef BAZAAR_SAVE_TOOL
  // Puts the save `name` (tests/fixtures/tutorial/NAME.json) with `_tutorialState` = `saved` into the
  // data directory, packed by bazaar-save as a player's game would be stored.
  void PackSave(const std::string& name, int saved) {
    const std::filesystem::path source =
        std::filesystem::path(BAZAAR_SOURCE_DIR) / "tests/fixtures/tutorial" / (name + ".json");
    std::ifstream in(source);
    ASSERT_TRUE(in) << source;
    std::ostringstream text;
    text << in.rdbuf();
    const std::regex key("\"_tutorialState\": *-?[0-9]+");
    ASSERT_TRUE(std::regex_search(text.str(), key)) << source << " has no _tutorialState";
    const std::string json =
        std::regex_replace(text.str(), key, "\"_tutorialState\": " + std::to_string(saved));
    const std::filesystem::path work = _dir.string() + "-source.json";
    std::ofstream(work) << json;
    const std::string command = std::string(BAZAAR_SAVE_TOOL) + " pack '" + work.string() + "' '" +
                                (_dir / "gameData2.pso").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::filesystem::remove(work);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    storage.Write("currentVariant", kVariant);
  }
#endif

  // Starts the game. `prepare` changes the record before the market scene loads (a save in the data
  // directory then overwrites what it holds); `configure` sees the tutorial after the scene is built
  // and before the tutorial starts.
  void Start(const std::function<void(GameData&)>& prepare = {},
             const std::function<void(Tutorial&)>& configure = {}, int settleFrames = 5) {
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(shared.get());
    engine::InstanceSlot<engine::Input>::Install(&input);
    world = std::make_unique<engine::World>(wall);
    if (prepare) prepare(shared->gameData);
    app::RegisterScenes(*world);
    world->LoadScene(app::StartScenePath);
    ASSERT_TRUE(
        world->RunUntil(300, kFrame, [this] { return world->FindObjectOfType<Tutorial>() != nullptr; }));
    tutorial = world->FindObjectOfType<Tutorial>();
    ASSERT_EQ(tutorial->resumedState(), TutorialState::none) << "the tutorial started before its set-up";
    if (configure) configure(*tutorial);
    world->Step(settleFrames, kFrame);
  }
  void Stop() {
    if (!world) return;
    world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
    tutorial = nullptr;
  }
  // Taps through the story teller's open telling (at most `frames` frames).
  void TapThroughStory(int frames = 900) {
    StoryTeller* t = StoryTeller::Instance();
    for (int i = 0; i < frames && t && (t->active() || t->closing()); ++i) {
      if (t->waiting()) t->OnTouchDown();
      world->Step(kFrame);
    }
  }
  GameData& data() {
    return shared->gameData;
  }
  GlobalState& root() {
    return *GlobalState::Instance();
  }
  DialogRouter& dialogs() {
    return *world->FindObjectOfType<DialogRouter>();
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  std::unique_ptr<SharedState> shared;
  engine::Input input;
  engine::FakeWallClock wall;
  std::unique_ptr<engine::World> world;
  Tutorial* tutorial = nullptr;
};
