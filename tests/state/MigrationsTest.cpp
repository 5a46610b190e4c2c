// Saves of every era load into the current format. The fixtures in tests/fixtures/saves were packed
// with `bazaar-save pack` from the JSON files beside them.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "state/Migrations.h"
#include "state/SaveContainer.h"
#include "state/SaveFiles.h"
#include "tests/state/StateFixture.h"

namespace fs = std::filesystem;

namespace {

fs::path FixtureDir(const std::string& era) {
  return fs::path(BAZAAR_SOURCE_DIR) / "tests/fixtures/saves" / era;
}

// Binary mode keeps the bytes exactly as stored, which the comparison of packed and plain files
// needs. A file that cannot be opened gives an empty string rather than an error, so a missing
// JSON file shows up as a mismatch.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One row per fixture directory, holding what the record must look like after the load. `types`
// and `levels` run in parallel, one entry per building slot; the test loops over `types` and
// indexes `levels` with the same number, so a row needs at least as many levels as types.
struct Era {
  const char* dir;
  TutorialState tutorial;
  std::int64_t balance;  // after loading (the v2 and v48 saves held 40)
  std::size_t visitors;
  SupplierState supplierState;
  float supplierX;
  std::vector<BuildingType> types;
  std::vector<std::int32_t> levels;
  std::vector<std::string> channels;  // raised during the load
};

const Era eras[] = {
    // Everything applies: levels 0 -> 1, tutorial finished, balance raised to 100, market moved left,
    // types renumbered, visitors dropped.
    {"v002",
     TutorialState::finished,
     100,
     0,
     SupplierState::movingToStorage,
     -90.0f,
     {BuildingType::magicLamp, BuildingType::none},
     {1, 1},
     {"supplier", "balance"}},
    {"v033",
     TutorialState::finished,
     250,
     0,
     SupplierState::movingToStorage,
     -60.0f,
     {BuildingType::magicLamp, BuildingType::none},
     {4, 0},
     {}},
    {"v043",
     TutorialState::finished,
     250,
     0,
     SupplierState::movingToStorage,
     -100.0f,
     {BuildingType::magicLamp, BuildingType::none},
     {4, 0},
     {}},
    {"v048",
     TutorialState::finished,
     100,
     0,
     SupplierState::movingToStorage,
     -100.0f,
     {BuildingType::magicLamp, BuildingType::oneRing, BuildingType::none},
     {4, 3, 0},
     {"balance"}},
    {"v049",
     TutorialState::finished,
     40,
     0,
     SupplierState::movingToStorage,
     -100.0f,
     {BuildingType::magicLamp, BuildingType::none},
     {4, 0},
     {}},
    {"v050",
     TutorialState::finished,
     1000,
     0,
     SupplierState::movingToStorage,
     -60.0f,
     {BuildingType::magicLamp, BuildingType::none},
     {4, 0},
     {}},
    {"v051",
     TutorialState::step05_01,
     1000,
     0,
     SupplierState::movingToStorage,
     -90.0f,
     {BuildingType::magicLamp, BuildingType::none},
     {4, 0},
     {}},
    // Types followed the workshop kind before: 3, 4, 0 become 1, 2, 0.
    {"v070",
     TutorialState::step06_01,
     0,
     0,
     SupplierState::movingToStorage,
     -95.0f,
     {BuildingType::magicLamp, BuildingType::oneRing, BuildingType::none},
     {30, 12, 0},
     {}},
    {"v071",
     TutorialState::step06_02,
     5000,
     2,
     SupplierState::movingToStorage,
     -95.0f,
     {BuildingType::magicLamp, BuildingType::oneRing, BuildingType::none},
     {30, 12, 0},
     {}},
};

}  // namespace

class MigrationsTest : public StateFixture {
 protected:
  // Copies whichever of the two saves the era has into the test's directory, then loads them the
  // way the game does. `copy_file` throws when the target exists, so a second call in one test
  // needs the earlier files removed first. `UnreadableSave::fail` makes a broken fixture throw
  // instead of being set aside.
  LoadReport LoadFixture(const std::string& era) {
    for (const char* name : {"gameData2.pso", "visitorData2.pso"})
      if (fs::exists(FixtureDir(era) / name)) fs::copy_file(FixtureDir(era) / name, dir() / name);
    EngineSaveStorage s(*storage);
    return SaveFiles(s).Load(gameData(), shared->visitorPersister, UnreadableSave::fail, clock.UtcNow());
  }
};

// Catches a JSON file that was edited without being packed again, or the reverse. The match is
// byte for byte, so even a changed line ending counts. A directory holding just one of the two
// saves is fine: the absent one is skipped.
TEST_F(MigrationsTest, FixturesAreThePackedJsonBesideThem) {
  for (const auto& entry : fs::directory_iterator(fs::path(BAZAAR_SOURCE_DIR) / "tests/fixtures/saves"))
    for (const char* stem : {"gameData2", "visitorData2"}) {
      const fs::path pso = entry.path() / (std::string(stem) + ".pso");
      if (!fs::exists(pso)) continue;
      EXPECT_EQ(SaveContainer::Unwrap(Slurp(pso)), Slurp(entry.path() / (std::string(stem) + ".json")))
          << pso;
    }
}

TEST_F(MigrationsTest, ASaveOfEveryEraLoadsIntoTheCurrentFormat) {
  for (const Era& era : eras) {
    SCOPED_TRACE(era.dir);
    // `LoadFixture` cannot overwrite the previous era's files. Removing a file that does not exist
    // is no error, so the first round passes too.
    for (const char* name : {"gameData2.pso", "visitorData2.pso"})
      fs::remove(dir() / name);
    // Both records start anew for each era, so nothing from the previous row can satisfy a check.
    // The log is created after this reset and before the load, and therefore holds this era's
    // lines alone.
    shared->gameData = GameData::Fresh(&shared->channels);
    shared->visitorPersister = VisitorPersister();
    ChannelLog log(channels());
    const LoadReport report = LoadFixture(era.dir);
    // `migrated` is expected even for v071, which is already current: it does not tell that a
    // version changed.
    EXPECT_TRUE(report.loadedGame && report.loadedVisitors && report.migrated);
    const GameData& g = gameData();
    EXPECT_EQ(g.version(), 71);
    EXPECT_EQ(g.tutorialState(), era.tutorial);
    // This balance has 30 digits and does not fit the 64-bit `balance` of the row, so the 0 there
    // is a placeholder that is not compared.
    if (std::string(era.dir) == "v070") {
      EXPECT_EQ(g.balance(), PseudoCash(std::string_view("123456789012345678901234567890")));
    } else {
      EXPECT_EQ(g.balance(), PseudoCash(era.balance));
    }
    EXPECT_EQ(shared->visitorPersister.visitors().size(), era.visitors);
    EXPECT_EQ(g.supplierState, era.supplierState);
    EXPECT_FLOAT_EQ(g.supplierPosition.x, era.supplierX);
    EXPECT_GE(g.supplierUpgradeLevel(), 1);
    // A wrong slot count must end the test here, because the loop below indexes the slots by the
    // row's length. It also skips the remaining eras.
    ASSERT_EQ(g.buildingSlots().size(), era.types.size());
    for (std::size_t i = 0; i < era.types.size(); ++i) {
      EXPECT_EQ(g.buildingSlots()[i].type, era.types[i]) << "slot " << i;
      EXPECT_EQ(g.buildingSlots()[i].upgradeLevel, era.levels[i]) << "slot " << i;
      EXPECT_EQ(g.buildingSlots()[i].balance, PseudoCash(5)) << "recovered";
    }
    // Compares the order and number of the lines as well as their text: v002 must raise "supplier"
    // before "balance", and an empty list means that nothing may be raised.
    EXPECT_EQ(log.lines, era.channels);
  }
}

// Contrasts two records that no game file has filled: the fresh one already has version 71 and
// keeps both visitors, while a default-constructed one passes through the migrations and loses its
// visitor.
TEST_F(MigrationsTest, OnlyAVisitorFileStillRunsTheMigrationsOnTheRecordAsItIs) {
  const LoadReport report = LoadFixture("visitors-only");
  EXPECT_FALSE(report.loadedGame);
  EXPECT_TRUE(report.loadedVisitors);
  EXPECT_TRUE(report.migrated);
  EXPECT_EQ(shared->visitorPersister.visitors().size(), 2u)
      << "a fresh record is current: nothing is dropped";
  EXPECT_EQ(gameData().version(), 71);

  // A record at its field default (version 4) is migrated like an old save.
  GameData old;
  VisitorPersister visitors;
  visitors.Add(VisitorData());
  Migrations::Migrate(old, visitors);
  EXPECT_EQ(old.version(), 71);
  EXPECT_TRUE(visitors.visitors().empty());
}

// Runs a single step by itself, since a full migration from this version would also drop the
// visitors being checked. The shift is 100 to the left: a position of 10 becomes -90, a first node
// of 5 becomes -95 and the supplier goes from -49 to -149, while the visitor at -60 stays.
TEST(Migrations, TheMarketMoveShiftsOnlyVisitorsRightOfTheOldEdge) {
  GameData g = GameData::Fresh();
  g.SetVersion(51);
  g.supplierPosition = {-49.0f, 3.0f, 0.0f};
  VisitorPersister v;
  // The results of `Add` are kept because the checks read the moved visitors through them after
  // the step has run.
  auto left = v.Add(VisitorData(VisitorState::entering, -1, {-60, 1, 0}, 0, 0, {5, 0, 0}, false,
                                WalkingDirection::left, 0, false));
  auto right = v.Add(VisitorData(VisitorState::entering, -1, {10, 1, 0}, 0, 0, {5, 0, 0}, false,
                                 WalkingDirection::left, 0, false));
  auto both = v.Add(VisitorData(VisitorState::entering, -1, {10, 1, 0}, 0, 0, {5, 2, 0}, false,
                                WalkingDirection::left, 0, false));
  // The step is looked up by the version it covers, not by its index, so adding other steps does
  // not disturb this test.
  const auto& table = Migrations::Table();
  const auto step =
      std::find_if(table.begin(), table.end(), [](const auto& s) { return s.appliesUpTo == 51; });
  ASSERT_NE(step, table.end());
  EXPECT_STREQ(step->name, "MigrateV52");
  step->apply(g, v);
  EXPECT_FLOAT_EQ(left->position.x, -60.0f);
  EXPECT_FLOAT_EQ(right->position.x, -90.0f);
  EXPECT_FLOAT_EQ(right->followPathFirstNodePosition.x, 5.0f) << "a first node with y 0 stays";
  EXPECT_FLOAT_EQ(both->followPathFirstNodePosition.x, -95.0f);
  EXPECT_FLOAT_EQ(g.supplierPosition.x, -149.0f);
}

// Versions may be skipped between steps, but each step raises the version by exactly one past the
// last it covers, and the steps must ascend without duplicates. A new migration means updating the
// count here and the literal 71 in the tests above.
TEST(Migrations, TheTableIsOrderedAndEndsAtTheCurrentVersion) {
  const auto& table = Migrations::Table();
  ASSERT_EQ(table.size(), 8u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].newVersion, table[i].appliesUpTo + 1) << table[i].name;
    // The first entry has no predecessor, and `i - 1` would wrap around for an unsigned 0.
    if (i > 0) {
      EXPECT_GT(table[i].appliesUpTo, table[i - 1].appliesUpTo) << table[i].name;
    }
  }
  EXPECT_EQ(table.back().newVersion, CurrentSaveVersion);
}
