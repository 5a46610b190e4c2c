// Writing and loading the two save files: backups, torn writes and unreadable files.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "state/SaveContainer.h"
#include "state/SaveFiles.h"
#include "state/SaveJson.h"
#include "state/SaveLimits.h"
#include "tests/state/StateFixture.h"

namespace fs = std::filesystem;

namespace {

// The engine's storage, except that chosen atomic writes die half-way like a crash or a full disk:
// half of the bytes reach the temporary file, then the write fails.
class CrashingStorage : public EngineSaveStorage {
 public:
  using EngineSaveStorage::EngineSaveStorage;
  std::string crashOn;  // name of the file whose next write dies

  void WriteAtomic(std::string_view name, std::string_view bytes) override {
    if (name == crashOn) {
      std::ofstream(tempDir / (std::string(name) + ".tmp"), std::ios::binary)
          << bytes.substr(0, bytes.size() / 2);
      throw engine::StorageError("simulated crash while writing " + std::string(name));
    }
    EngineSaveStorage::WriteAtomic(name, bytes);
  }
  fs::path tempDir;
};

GameData GameWithBalance(int balance) {
  GameData g = GameData::Fresh();
  g.SetBalance(balance);
  g.runtime = static_cast<float>(balance);
  g.SetBuildingSlots({BuildingData(0, BuildingType::magicLamp, 3, {1, 1, 1, 1, 1}, 0, 0)});
  return g;
}

}  // namespace

class SaveFilesTest : public StateFixture {
 protected:
  SaveFilesTest() : disk(*storage) { disk.tempDir = dir(); }

  LoadReport LoadInto(GameData& g, VisitorPersister& v, UnreadableSave mode = UnreadableSave::setAside) {
    return SaveFiles(disk).Load(g, v, mode, clock.UtcNow());
  }
  std::string Read(const std::string& name) { return storage->ReadAll(name).value_or("<missing>"); }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  CrashingStorage disk;
};

TEST_F(SaveFilesTest, WritesAreAtomicAndKeepThePreviousSaveAsBackup) {
  SaveFiles files(disk);
  files.WriteGameData(GameWithBalance(1));
  EXPECT_FALSE(storage->Exists("gameData2.pso.bak")) << "nothing to keep at the first save";
  files.WriteGameData(GameWithBalance(2));
  EXPECT_EQ(SaveContainer::Unwrap(Read("gameData2.pso.bak")), SaveJson::Write(GameWithBalance(1)));
  EXPECT_EQ(SaveContainer::Unwrap(Read("gameData2.pso")), SaveJson::Write(GameWithBalance(2)));

  GameData back = GameData::Fresh();
  VisitorPersister visitors;
  EXPECT_TRUE(LoadInto(back, visitors).loadedGame);
  EXPECT_EQ(back.balance(), PseudoCash(2));

  // A file that was damaged on disk never becomes the backup.
  storage->Write("gameData2.pso", "damaged");
  SaveFiles(disk).WriteGameData(GameWithBalance(3));
  EXPECT_EQ(SaveContainer::Unwrap(Read("gameData2.pso.bak")), SaveJson::Write(GameWithBalance(1)));
  EXPECT_EQ(SaveContainer::Unwrap(Read("gameData2.pso")), SaveJson::Write(GameWithBalance(3)));
}

TEST_F(SaveFilesTest, ACrashInTheMiddleOfASaveLosesNothing) {
  SaveFiles files(disk);
  files.WriteGameData(GameWithBalance(10));
  files.WriteGameData(GameWithBalance(11));
  disk.crashOn = "gameData2.pso";
  EXPECT_THROW(files.WriteGameData(GameWithBalance(12)), engine::StorageError);

  GameData back = GameData::Fresh();
  VisitorPersister visitors;
  const LoadReport report = LoadInto(back, visitors);
  EXPECT_TRUE(report.loadedGame);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(back.balance(), PseudoCash(11)) << "the last complete save";

  // The backup write dying instead leaves the save itself in place and still writes the new one.
  disk.crashOn = "gameData2.pso.bak";
  files.WriteGameData(GameWithBalance(13));
  EXPECT_EQ(SaveContainer::Unwrap(Read("gameData2.pso")), SaveJson::Write(GameWithBalance(13)));
}

TEST_F(SaveFilesTest, AnUnreadableSaveIsSetAsideAndTheBackupLoaded) {
  SaveFiles files(disk);
  files.WriteGameData(GameWithBalance(20));
  files.WriteGameData(GameWithBalance(21));
  // A torn file, as an in-place write cut short leaves it.
  const std::string good = Read("gameData2.pso");
  storage->Write("gameData2.pso", good.substr(0, good.size() / 2));

  clock.Set(engine::FileTime::FromUnixSeconds(1'798'000'515));  // 2026-12-23 04:35:15 UTC
  GameData back = GameData::Fresh();
  VisitorPersister visitors;
  const LoadReport report = LoadInto(back, visitors);
  EXPECT_TRUE(report.loadedGame);
  EXPECT_EQ(back.balance(), PseudoCash(20));
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("ends inside the root string"), std::string::npos) << report.problems[0];
  EXPECT_EQ(Read("gameData2.pso.corrupt-20261223T043515Z"), good.substr(0, good.size() / 2));
  EXPECT_EQ(Read("gameData2.pso"), Read("gameData2.pso.bak")) << "the backup is put back in place";

  // The game dies before it saves again: the next start still finds the backup's game.
  GameData again = GameData::Fresh();
  const LoadReport second = LoadInto(again, visitors);
  EXPECT_TRUE(second.loadedGame);
  EXPECT_TRUE(second.problems.empty());
  EXPECT_EQ(again.balance(), PseudoCash(20));

  // The next save writes a new file and keeps the set-aside one and the backup.
  back.SetBalance(22);
  files.WriteGameData(back);
  EXPECT_EQ(Files(), (std::vector<std::string>{"gameData2.pso", "gameData2.pso.bak",
                                               "gameData2.pso.corrupt-20261223T043515Z"}));
  EXPECT_EQ(SaveContainer::Unwrap(Read("gameData2.pso.bak")), SaveJson::Write(GameWithBalance(20)));
}

TEST_F(SaveFilesTest, WhenTheBackupIsUnreadableTooBothAreKeptAndTheRecordIsUntouched) {
  storage->Write("gameData2.pso", SaveContainer::Wrap(R"({"runtime":5,"_balanceString":"1",)"));
  storage->Write("gameData2.pso.bak", SaveContainer::Wrap(R"({"runtime":"five"})"));
  storage->Write("gameData2.pso.corrupt-20260101T000000Z", "an earlier one");
  GameData g = GameWithBalance(30);
  const std::string before = SaveJson::Write(g);
  VisitorPersister visitors;
  const LoadReport report = LoadInto(g, visitors);
  EXPECT_FALSE(report.loadedGame);
  EXPECT_FALSE(report.migrated);
  EXPECT_EQ(report.problems.size(), 2u);
  EXPECT_EQ(SaveJson::Write(g), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"gameData2.pso.bak.corrupt-20260101T000000Z",
                                               "gameData2.pso.corrupt-20260101T000000Z",
                                               "gameData2.pso.corrupt-20260101T000000Z-2"}));
}

TEST_F(SaveFilesTest, ReadOnlyLoadingFailsWithoutTouchingAnything) {
  storage->Write("gameData2.pso", "not a container");
  storage->Write("gameData2.pso.bak", SaveContainer::Wrap("{}"));
  GameData g = GameData::Fresh();
  VisitorPersister visitors;
  try {
    LoadInto(g, visitors, UnreadableSave::fail);
    ADD_FAILURE() << "accepted";
  } catch (const SaveFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("gameData2.pso: not a binary serialization stream"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"gameData2.pso", "gameData2.pso.bak"}));
}

// Whatever stands in place of the game file, a readable backup brings the player's game back, nothing
// blocks, and what was there is kept for support.
TEST_F(SaveFilesTest, ABackupIsLoadedWheneverTheSaveItselfCannotBe) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;  // on the path of gameData2.pso
    bool keptAside;                               // the damaged thing is moved aside
  } cases[] = {
      {"missing", [](const fs::path& p) { fs::remove(p); }, false},
      {"dangling link",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_symlink(p.parent_path() / "nowhere", p);
       },
       true},
      {"FIFO",
       [](const fs::path& p) {
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
       },
       true},
      {"directory",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       true},
      {"empty file", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& f : fs::directory_iterator(dir()))
      fs::remove_all(f.path());
    SaveFiles files(disk);
    files.WriteGameData(GameWithBalance(50));
    files.WriteGameData(GameWithBalance(51));
    c.damage(dir() / "gameData2.pso");

    GameData back = GameData::Fresh();
    VisitorPersister visitors;
    const LoadReport report = LoadInto(back, visitors);
    EXPECT_TRUE(report.loadedGame);
    EXPECT_EQ(back.balance(), PseudoCash(50)) << "the backup's game";
    EXPECT_EQ(Read("gameData2.pso"), Read("gameData2.pso.bak")) << "put back in place";
    const auto files_ = Files();
    EXPECT_EQ(std::count_if(files_.begin(), files_.end(),
                            [](const std::string& f) { return f.find(".corrupt-") != std::string::npos; }),
              c.keptAside ? 1 : 0);

    // The game plays on and saves; the next start reads its own save.
    back.SetBalance(52);
    files.WriteGameData(back);
    GameData again = GameData::Fresh();
    EXPECT_TRUE(LoadInto(again, visitors).problems.empty());
    EXPECT_EQ(again.balance(), PseudoCash(52));
  }
}

// A full disk: the unreadable save is set aside, but the backup cannot be copied back. Once space is
// freed, the next start must still find the backup's game rather than begin anew.
TEST_F(SaveFilesTest, ABackupThatCouldNotBePutBackIsStillLoadedAtTheNextStart) {
  SaveFiles files(disk);
  files.WriteGameData(GameWithBalance(60));
  files.WriteGameData(GameWithBalance(61));
  storage->Write("gameData2.pso", "torn");
  disk.crashOn = "gameData2.pso";
  GameData first = GameData::Fresh();
  VisitorPersister visitors;
  EXPECT_EQ(LoadInto(first, visitors).loadedGame, true);
  EXPECT_EQ(first.balance(), PseudoCash(60));
  EXPECT_FALSE(storage->Exists("gameData2.pso"));
  // The game dies without a save (its saves fail too).
  EXPECT_THROW(files.WriteGameData(first), engine::StorageError);
  EXPECT_TRUE(storage->Exists("gameData2.pso.bak"));

  disk.crashOn.clear();
  GameData second = GameData::Fresh();
  const LoadReport report = LoadInto(second, visitors);
  EXPECT_TRUE(report.loadedGame);
  EXPECT_EQ(second.balance(), PseudoCash(60));
  SaveFiles(disk).WriteGameData(second);
  EXPECT_TRUE(storage->Exists("gameData2.pso.bak")) << "writing after such a start keeps the backup";
}

// The balance text that is not an integer reads as 0 (the game's rule), but the file as read is kept.
TEST_F(SaveFilesTest, ABalanceTextThatIsNotAnIntegerIsLoggedAndTheFileKept) {
  GameData g = GameWithBalance(70);
  std::string json = SaveJson::Write(g);
  const std::string good = "\"_balanceString\":\"70\"";
  ASSERT_NE(json.find(good), std::string::npos);
  json.replace(json.find(good), good.size(), "\"_balanceString\":\"7O\"");
  const std::string bytes = SaveContainer::Wrap(json);
  storage->Write("gameData2.pso", bytes);

  clock.Set(engine::FileTime::FromUnixSeconds(1'798'000'515));
  GameData back = GameData::Fresh();
  VisitorPersister visitors;
  const LoadReport report = LoadInto(back, visitors);
  EXPECT_TRUE(report.loadedGame);
  EXPECT_EQ(back.balance(), PseudoCash::Zero);
  EXPECT_EQ(back.runtime, 70.0f) << "the rest of the game is loaded";
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_NE(report.notes[0].find("\"7O\" is not an integer"), std::string::npos) << report.notes[0];
  EXPECT_EQ(Read("gameData2.pso.corrupt-20261223T043515Z"), bytes);
  SaveFiles(disk).WriteGameData(back);
  EXPECT_EQ(Read("gameData2.pso.corrupt-20261223T043515Z"), bytes) << "the next save keeps the copy";
}

// The inspector loads as the game would, falling back to the backup, but changes nothing.
TEST_F(SaveFilesTest, LoadingInPlaceFallsBackToTheBackupWithoutTouchingAFile) {
  SaveFiles files(disk);
  files.WriteGameData(GameWithBalance(80));
  files.WriteGameData(GameWithBalance(81));
  storage->Write("gameData2.pso", "torn");
  GameData back = GameData::Fresh();
  VisitorPersister visitors;
  const LoadReport report = LoadInto(back, visitors, UnreadableSave::leaveInPlace);
  EXPECT_TRUE(report.loadedGame);
  EXPECT_EQ(back.balance(), PseudoCash(80));
  EXPECT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"gameData2.pso", "gameData2.pso.bak"}));
  EXPECT_EQ(Read("gameData2.pso"), "torn");
}

TEST_F(SaveFilesTest, EachFileFallsBackOnItsOwn) {
  SaveFiles files(disk);
  VisitorPersister v;
  v.Add(VisitorData());
  files.WriteVisitors(v);
  v.Add(VisitorData());
  files.WriteVisitors(v);
  files.WriteGameData(GameWithBalance(40));
  storage->Write("visitorData2.pso", SaveContainer::Wrap(R"({"_visitors":[{"position":7}]})"));

  GameData g = GameData::Fresh();
  VisitorPersister back;
  const LoadReport report = LoadInto(g, back);
  EXPECT_TRUE(report.loadedGame);
  EXPECT_TRUE(report.loadedVisitors);
  EXPECT_EQ(back.visitors().size(), 1u) << "the visitors' backup";
  EXPECT_EQ(g.balance(), PseudoCash(40));
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("'_visitors[0].position' is number"), std::string::npos)
      << report.problems[0];
}

// Values a damaged save may hold that would stall the economy (powers with millions of digits,
// millions of seeded draws): the file counts as unreadable and the backup is loaded.
TEST_F(SaveFilesTest, LevelsOutOfRangeMakeTheFileUnreadable) {
  const struct {
    const char* what;
    std::function<void(GameData&)> damage;
  } cases[] = {
      {"upgradeLevels.unitPrice",
       [](GameData& g) { g.buildingSlots()[0].upgradeLevels.unitPrice = 2000000000; }},
      {"upgradeLevels.service", [](GameData& g) { g.buildingSlots()[0].upgradeLevels.service = -3; }},
      {"upgradeLevel",
       [](GameData& g) { g.buildingSlots()[0].upgradeLevel = SaveLimits::MaxCombinedLevel + 1; }},
      {"_supplierUpgradeLevel", [](GameData& g) { g.SetSupplierUpgradeLevel(100000000); }},
      {"supplierTravelSpeedLevel", [](GameData& g) { g.supplierTravelSpeedLevel = 10001; }},
      {"_buildingSlots", [](GameData& g) { g.buildingSlots().resize(17, g.buildingSlots()[0]); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& f : fs::directory_iterator(dir()))
      fs::remove_all(f.path());
    SaveFiles files(disk);
    files.WriteGameData(GameWithBalance(40));
    GameData damaged = GameWithBalance(41);
    c.damage(damaged);
    files.WriteGameData(damaged);

    GameData back = GameData::Fresh();
    VisitorPersister visitors;
    const LoadReport report = LoadInto(back, visitors);
    EXPECT_TRUE(report.loadedGame);
    EXPECT_EQ(back.balance(), PseudoCash(40));  // the backup's game
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find(c.what), std::string::npos) << report.problems[0];
  }
  // The highest levels a save may hold still load; one-kind upgrades take a workshop's combined level past
  // the bulk cap of 500 in ordinary play.
  GameData edge = GameWithBalance(42);
  edge.buildingSlots()[0].upgradeLevel = SaveLimits::MaxCombinedLevel;
  edge.buildingSlots()[0].upgradeLevels.unitPrice = SaveLimits::MaxAttributeLevel;
  SaveFiles(disk).WriteGameData(edge);
  GameData back = GameData::Fresh();
  VisitorPersister visitors;
  EXPECT_TRUE(LoadInto(back, visitors).problems.empty());
  EXPECT_EQ(back.buildingSlots()[0].upgradeLevels.unitPrice, SaveLimits::MaxAttributeLevel);
  GameData played = GameWithBalance(43);
  played.buildingSlots()[0].upgradeLevel = 1259;
  played.buildingSlots()[0].upgradeLevels = BuildingLevel{300, 200, 300, 400, 63};
  SaveFiles(disk).WriteGameData(played);
  EXPECT_TRUE(LoadInto(back, visitors).problems.empty());
  EXPECT_EQ(back.balance(), PseudoCash(43));
}

// A newer game's save is found in whichever file the loader would read, and nothing is then changed.
TEST_F(SaveFilesTest, ASaveFromANewerGameIsNeitherLoadedNorOverwritten) {
  const std::string current = SaveContainer::Wrap(R"({"_version":71,"runtime":5})");
  const std::string newer = SaveContainer::Wrap(R"({"_version":72,"runtime":9,"futureKey":[1]})");
  const std::string torn = newer.substr(0, 20);
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    const char* newerFile;  // "" when the save is this game's
  } cases[] = {
      {"newer game file", {{"gameData2.pso", newer}, {"gameData2.pso.bak", current}}, "gameData2.pso"},
      {"newer visitor file",
       {{"gameData2.pso", current},
        {"visitorData2.pso", SaveContainer::Wrap(R"({"_version":100,"_visitors":[]})")}},
       "visitorData2.pso"},
      {"unreadable file, newer backup",
       {{"gameData2.pso", torn}, {"gameData2.pso.bak", newer}},
       "gameData2.pso.bak"},
      {"missing file, newer backup", {{"gameData2.pso.bak", newer}}, "gameData2.pso.bak"},
      {"fractional version above",
       {{"gameData2.pso", SaveContainer::Wrap(R"({"_version":71.5})")}},
       "gameData2.pso"},
      // The loader reads the file and never the backup.
      {"readable file, newer backup", {{"gameData2.pso", current}, {"gameData2.pso.bak", newer}}, ""},
      {"this game's version", {{"gameData2.pso", current}}, ""},
      {"no version (the field default)", {{"gameData2.pso", SaveContainer::Wrap(R"({"runtime":5})")}}, ""},
  };
  for (const auto& c : cases) {
    for (const std::string& name : Files())
      fs::remove(dir() / name);
    for (const auto& [name, bytes] : c.files)
      storage->Write(name, bytes);
    SaveFiles files(disk);
    const std::optional<std::string> problem = files.NewerSaveProblem();
    EXPECT_EQ(problem.has_value(), *c.newerFile != '\0') << c.what << ": " << problem.value_or("");
    GameData g = GameData::Fresh();
    VisitorPersister v;
    if (!problem) {
      EXPECT_NO_THROW(files.Load(g, v, UnreadableSave::setAside, clock.UtcNow())) << c.what;
      continue;
    }
    EXPECT_EQ(problem->rfind(std::string(c.newerFile) + " holds save version ", 0), 0u) << *problem;
    EXPECT_NE(problem->find("understands versions up to 71"), std::string::npos) << *problem;
    EXPECT_THROW(files.Load(g, v, UnreadableSave::setAside, clock.UtcNow()), NewerSaveError) << c.what;
    EXPECT_EQ(g.runtime, GameData::Fresh().runtime) << c.what << ": nothing was loaded";
    EXPECT_THROW(files.WriteGameData(g), engine::StorageError) << c.what;
    EXPECT_EQ(files.Write(SaveSnapshot{SaveJson::Write(g), SaveJson::Write(v)}).size(), 2u) << c.what;
    std::map<std::string, std::string> after;
    for (const std::string& name : Files())
      after[name] = Read(name);
    EXPECT_EQ(after, c.files) << c.what << ": every file as it was";
  }
}
