// The market bot's check after a pause: the saves load strictly and hold the running game's record.

#include "autoplay/SaveCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Storage.h"
#include "state/GameData.h"
#include "state/SaveFiles.h"
#include "state/SaveStorage.h"
#include "state/VisitorPersister.h"

namespace autoplay {
namespace {

namespace fs = std::filesystem;

// Directory iteration has no fixed order, so the names are sorted and two listings can be compared
// with ==. Only names are returned; a change inside a file does not show here.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveCheckTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, each from the one before. The comma expression empties
  // the directory before the storage opens on it, so leftovers of an earlier run cannot count as
  // saves. The process id keeps test processes running side by side apart.
  SaveCheckTest()
      : dir(fs::temp_directory_path() / ("bazaar-savecheck-" + std::to_string(::getpid()))),
        storage((fs::remove_all(dir), dir)),
        saveStorage(storage),
        files(saveStorage) {
    WriteGoodSaves();
  }
  ~SaveCheckTest() override { fs::remove_all(dir); }

  // A game of one workshop with a balance far beyond 64 bits, saved as the pause saves it.
  void WriteGoodSaves() {
    // Starting from a fresh game drops whatever the previous case changed in the live one.
    live = GameData::Fresh();
    live.SetBalance(PseudoCash(std::string_view("123456789012345678901234567890")));
    live.buildingSlots() = {BuildingData(0, BuildingType::magicLamp, 7, BuildingLevel{2, 2, 1, 3, 1}, 0, 0),
                            BuildingData(1, BuildingType::none, 0, BuildingLevel{}, 0, 0)};
    live.SetSupplierUpgradeLevel(4);
    live.runtime = PlayTime(600.0f);
    files.WriteGameData(live);
    files.WriteVisitors(visitors);
  }

  fs::path dir;
  engine::Storage storage;
  EngineSaveStorage saveStorage;
  SaveFiles files;
  GameData live = GameData::Fresh();
  VisitorPersister visitors;
};

TEST_F(SaveCheckTest, SavesOfTheRunningGamePass) {
  EXPECT_EQ(CheckSavedGame(dir, live), "");
}

TEST_F(SaveCheckTest, EveryFaultIsNamedAndNoFileIsTouched) {
  struct Case {
    const char* name;
    // Receives both sides of the comparison, so a case can change either the running game or the
    // files on disk.
    std::function<void(GameData& game, const fs::path& data)> spoil;
    const char* expect;  // part of the line
  };
  const std::vector<Case> cases = {
      {"the game moved on after the save",
       [](GameData& game, const fs::path&) { game.SetBalance(PseudoCash(5)); }, "saved balance"},
      {"a workshop level that did not reach the file",
       [](GameData& game, const fs::path&) { game.buildingSlots()[0].upgradeLevel += 1; },
       "slot 0 is saved as"},
      {"the supplier level", [](GameData& game, const fs::path&) { game.SetSupplierUpgradeLevel(5); },
       "supplier level"},
      {"a truncated game file",
       [](GameData&, const fs::path& data) { fs::resize_file(data / "gameData2.pso", 20); }, "does not load"},
      {"no visitor file", [](GameData&, const fs::path& data) { fs::remove(data / "visitorData2.pso"); },
       "visitorData2.pso"},
  };
  for (const Case& c : cases) {
    WriteGoodSaves();  // each case spoils good saves of the same record
    // Shows that the unspoiled saves pass, so a problem reported below comes from this case's
    // change alone.
    ASSERT_EQ(CheckSavedGame(dir, live), "") << c.name;
    c.spoil(live, dir);
    // Listed after the spoiling, because a case may itself remove a file; only what the check does
    // is compared.
    const std::vector<std::string> before = FilesIn(dir);
    const std::string problem = CheckSavedGame(dir, live);
    // An empty result, meaning no problem found, fails here too, since none of the expected parts
    // occurs in an empty string.
    EXPECT_NE(problem.find(c.expect), std::string::npos) << c.name << ": " << problem;
    EXPECT_EQ(FilesIn(dir), before) << c.name << ": the check changed the data directory";
  }
}

}  // namespace
}  // namespace autoplay
