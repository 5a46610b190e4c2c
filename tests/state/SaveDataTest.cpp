// The save component on its own: periodic saves during play, and a disk that fills up.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/GlobalSharedObjects.h"
#include "state/SaveContainer.h"
#include "state/SaveData.h"
#include "state/SaveJson.h"
#include "tests/state/StateFixture.h"

namespace {

// The engine's storage, counting atomic writes; from the `failFrom`-th on (1-based, 0: never) every
// write fails as on a full disk.
class FillingDisk : public EngineSaveStorage {
 public:
  using EngineSaveStorage::EngineSaveStorage;
  int writes = 0;
  int failFrom = 0;
  void WriteAtomic(std::string_view name, std::string_view bytes) override {
    ++writes;
    if (failFrom > 0 && writes >= failFrom)
      throw engine::StorageError("cannot write '" + std::string(name) + ".tmp': No space left on device");
    EngineSaveStorage::WriteAtomic(name, bytes);
  }
};

}  // namespace

class SaveDataTest : public StateFixture {
 protected:
  SaveDataTest() : disk(*storage) {}
  ~SaveDataTest() override { world->Shutdown(); }  // its final save still uses `disk`

  void BuildScene() {
    world->RegisterScene("Scenes/Save", [this](engine::World& w) {
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>();
      saveData = &w.CreateObject("SaveData").AddComponent<SaveData>();
      saveData->storage = &disk;
    });
    world->LoadScene("Scenes/Save");
  }
  // The joker counter as saved in the game file (-1 without one).
  int SavedJokerCounter() {
    const auto bytes = storage->ReadAll("gameData2.pso");
    if (!bytes) return -1;
    GameData saved = GameData::Fresh();
    SaveJson::Overwrite(SaveContainer::Unwrap(*bytes), saved);
    return saved.jokerCounter;
  }
  // Steps `seconds` of frames at 30 per second, then lets a periodic write finish.
  void Play(double seconds) {
    world->Step(static_cast<int>(seconds * 30.0 + 0.5), 1.0f / 30.0f);
    saveData->WaitForBackgroundSave();
  }

  FillingDisk disk;
  SaveData* saveData = nullptr;
};

TEST_F(SaveDataTest, PlaySavesEveryMinuteAndPausedTimeDoesNotCount) {
  BuildScene();
  gameData().jokerCounter = 1;
  Play(59.5);
  EXPECT_EQ(SavedJokerCounter(), -1) << "no save before a minute of play";
  Play(1.0);
  EXPECT_EQ(SavedJokerCounter(), 1);
  EXPECT_EQ(disk.writes, 2) << "both files";

  gameData().jokerCounter = 2;
  world->SetApplicationPaused(true);
  saveData->Save();  // as the root's pause sequence does: saves at once, and restarts the minute
  EXPECT_EQ(SavedJokerCounter(), 2);
  const int afterPause = disk.writes;
  Play(300);  // the app is in the background: frames may still run, but nobody plays
  EXPECT_EQ(disk.writes, afterPause);
  world->SetApplicationPaused(false);
  gameData().jokerCounter = 3;
  Play(59.5);
  EXPECT_EQ(SavedJokerCounter(), 2);
  Play(1.0);
  EXPECT_EQ(SavedJokerCounter(), 3);
}

// The disk fills up at the Nth write, whichever file that is: the last good save stays loadable, and
// the failure names the file and the reason, up to the final save at teardown.
TEST_F(SaveDataTest, AFullDiskKeepsTheLastGoodSaveAndReportsTheFailure) {
  for (int failFrom : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE("disk full from write " + std::to_string(failFrom));
    for (const auto& f : std::filesystem::directory_iterator(dir()))
      std::filesystem::remove_all(f.path());
    world->Shutdown();
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    engine::InstanceSlot<SharedState>::Install(shared.get());
    world = std::make_unique<engine::World>(clock);
    disk.writes = 0;
    disk.failFrom = 0;
    BuildScene();
    gameData().jokerCounter = 10;
    EXPECT_TRUE(saveData->Save().empty());  // a good save: 2 writes (no backups yet)
    disk.failFrom = failFrom + 2;
    gameData().jokerCounter = 11;
    const std::vector<std::string> first = saveData->Save();  // 3 writes: backup, game, visitors
    gameData().jokerCounter = 12;
    saveData->Save();   // the pause
    world->Shutdown();  // the final save
    const std::vector<std::string>& final = shared->lastSaveFailures;
    ASSERT_FALSE(final.empty());
    EXPECT_NE(final[0].find("No space left on device"), std::string::npos) << final[0];
    EXPECT_TRUE(final[0].rfind("gameData2.pso: ", 0) == 0 || final[0].rfind("visitorData2.pso: ", 0) == 0)
        << final[0];

    // Whatever was written last in full loads.
    disk.failFrom = 0;
    GameData back = GameData::Fresh();
    VisitorPersister visitors;
    const LoadReport report = SaveFiles(disk).Load(back, visitors, UnreadableSave::setAside, clock.UtcNow());
    EXPECT_TRUE(report.loadedGame);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(back.jokerCounter, first.empty() || first[0].rfind("visitor", 0) == 0 ? 11 : 10);
  }
}

namespace {

// A visitor as the save component sees it: counts the times it was asked to write its record.
class CountingVisitor final : public engine::Component, public VisitorSaveInterface {
 public:
  int* saves = nullptr;
  void Save() override { ++*saves; }
};

}  // namespace

// Quitting tears the scene down with every component marked destroyed before the final save runs; the
// visitors must still write their positions then, or the next start puts them back where the last
// pause left them (and the ones that came since at the origin).
TEST_F(SaveDataTest, TheFinalSaveAtTeardownStillAsksEveryVisitor) {
  BuildScene();
  engine::GameObject& anchor = world->CreateObject("Visitors");
  int saves[3] = {0, 0, 0};
  for (int& count : saves) {
    engine::GameObject& visitor = world->CreateObject("Visitor", &anchor);
    visitor.AddComponent<CountingVisitor>().saves = &count;
  }
  anchor.children()[2]->SetActive(false);  // a visitor still waiting for its looks
  saveData->visitorAnchor = &anchor;
  saveData->Save();  // a pause
  EXPECT_EQ(saves[0] + saves[1] + saves[2], 3);
  world->Shutdown();  // the final save
  EXPECT_EQ(saves[0], 2);
  EXPECT_EQ(saves[1], 2);
  EXPECT_EQ(saves[2], 2);
}
