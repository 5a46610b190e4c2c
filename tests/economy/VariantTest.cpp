/*
 * Checks how a stored variant string decides whether saved game files stay or are moved aside, and
 * how that choice reaches prices and scenes. The decision tests write real files into a temporary
 * directory, run a fresh decider over them, then compare the result and the files left behind. The
 * parsing test needs no files and maps strings straight to flags. The scene tests install the
 * storage first and load a start scene, whose manager makes the decision as it is created and then
 * outlives the scene change.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/BalancingSeller.h"
#include "economy/SceneDecider.h"
#include "economy/VariantDecider.h"
#include "economy/VariantManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

namespace fs = std::filesystem;

namespace {

// A new draw is expected to give exactly this text, and the reset cases expect it as the
// replacement.
constexpr const char* Offered = "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect";

// Members initialise in declaration order, so dir has to stay above storage, which is built from
// it.
struct VariantFixture : ::testing::Test {
  // The process id and test name keep test processes running side by side out of each other's
  // files.
  fs::path dir =
      fs::temp_directory_path() / ("bazaar-variant-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  engine::Storage storage{dir};
  SubtractiveRandom random{17};

  // Installed instances are shared by the whole process, so they are cleared on both sides of a
  // test.
  void SetUp() override { engine::InstanceRegistry::ResetAll(); }
  void TearDown() override {
    engine::InstanceRegistry::ResetAll();
    fs::remove_all(dir);
  }
  // Each file has its own text, so a test can tell which one ended up under a moved name.
  void WriteSaves() {
    storage.Write("gameData2.pso", "game");
    storage.Write("gameData2.pso.bak", "earlier game");
    storage.Write("visitorData2.pso", "visitors");
    storage.Write("tracking.sql", "events");
    storage.Write("tracking.sql-journal", "pages of tracking.sql");
    storage.Write("tracking.sql-wal", "frames of tracking.sql");
  }
  // Looks only at the three main files and only at their presence, not at their contents or side
  // files.
  bool SavesKept() const {
    return storage.Exists("gameData2.pso") && storage.Exists("visitorData2.pso") &&
           storage.Exists("tracking.sql");
  }
  // The files of the data directory, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    // Directory iteration has no guaranteed order; sorting makes the list comparable with ==.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Builds a new decider per call, like another program start. It passes the current value of now,
  // so a test can move the time between calls, while random carries on from the previous call.
  VariantDecision Decide(std::string force = "") {
    return VariantDecider(storage, random, std::move(force), now).Decide();
  }
  engine::FileTime now = engine::FileTime::FromUnixSeconds(1'798'000'515);  // 2026-12-23 04:35:15 UTC
};

TEST_F(VariantFixture, NewInstallationDrawsAnOfferedVariant) {
  const VariantDecision d = Decide();
  EXPECT_EQ(d.variant, Offered);
  EXPECT_FALSE(d.variantChanged);
  EXPECT_EQ(storage.ReadAll("currentVariant"), Offered);
  EXPECT_FALSE(storage.Exists("previousVariant"));
  // The next start keeps it.
  EXPECT_EQ(Decide().variant, Offered);
  EXPECT_FALSE(storage.Exists("previousVariant"));
}

TEST_F(VariantFixture, ValidEarlierVariantKeepsTheGameAndIsRecordedAsPrevious) {
  // Shorter variants and a trailing slash are valid too, and the text is expected back exactly as
  // stored.
  for (const char* earlier : {"Base/DoublePrice/NewBuyerBehaviour/", "Base/DoublePrice/", "Base"}) {
    WriteSaves();
    storage.Write("currentVariant", earlier);
    const VariantDecision d = Decide();
    EXPECT_EQ(d.variant, earlier);
    EXPECT_FALSE(d.variantChanged);
    EXPECT_EQ(storage.ReadAll("previousVariant"), earlier);
    EXPECT_EQ(storage.ReadAll("currentVariant"), earlier);
    EXPECT_TRUE(SavesKept()) << earlier;
  }
}

// The reset rule stays, but it destroys nothing: every file it resets is moved aside, contents intact.
TEST_F(VariantFixture, InvalidOrPreVariantInstallationResetsTheGameAndKeepsItsFiles) {
  struct Case {
    const char* name;
    const char* stored;  // nullptr: no variant file (a pre-variant install, or saves copied over)
    const char* previous;
  };
  // Index 5 is the D after "Base/", so the text becomes "Base/EoublePrice/..." with its length
  // unchanged.
  const std::string damaged = std::string(Offered).replace(5, 1, "E");  // one byte changed
  for (const Case c : {Case{"pre-variant save", nullptr, "000_Base"},
                       Case{"unknown variant", "Base/Retired", "Base/Retired"},
                       Case{"damaged variant file", damaged.c_str(), damaged.c_str()}}) {
    SCOPED_TRACE(c.name);
    // Files moved aside by the previous case would otherwise show up in the exact listing below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteSaves();
    if (c.stored) storage.Write("currentVariant", c.stored);
    const VariantDecision d = Decide();
    EXPECT_TRUE(d.variantChanged);
    EXPECT_EQ(d.variant, Offered);
    EXPECT_EQ(storage.ReadAll("previousVariant"), c.previous);
    EXPECT_EQ(storage.ReadAll("currentVariant"), Offered);
    // The suffix is the fixture's time in UTC: 2026-12-23 04:35:15 becomes 20261223T043515Z.
    const std::string r = ".reset-20261223T043515Z";
    // All three cases expect the same nine names, so a moved currentVariant is expected even where
    // none was stored.
    std::vector<std::string> expected{
        "currentVariant",           "currentVariant" + r,   "gameData2.pso" + r,
        "gameData2.pso.bak" + r,    "previousVariant",      "tracking.sql" + r,
        "tracking.sql-journal" + r, "tracking.sql-wal" + r, "visitorData2.pso" + r};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(storage.ReadAll("gameData2.pso" + r), "game");
    EXPECT_EQ(storage.ReadAll("gameData2.pso.bak" + r), "earlier game");
    EXPECT_EQ(storage.ReadAll("visitorData2.pso" + r), "visitors");
  }
}

TEST_F(VariantFixture, TheFilesOfTheLastThreeResetsAreKept) {
  // Five resets, two of them in the same second.
  const engine::FileTime start = now;
  // The offsets give the stamps 043515 twice, then 043516, 043517 and 043518; only the last three
  // may remain.
  for (int second : {0, 0, 1, 2, 3}) {
    now = start.AddSeconds(second);
    WriteSaves();
    storage.Write("currentVariant", "Base/Retired");
    EXPECT_TRUE(Decide().variantChanged);
  }
  std::vector<std::string> games;
  // rfind at position 0 is a prefix test. The moved .bak files do not match, because ".bak"
  // follows "gameData2.pso" there.
  for (const std::string& f : Files())
    if (f.rfind("gameData2.pso.reset-", 0) == 0) games.push_back(f);
  EXPECT_EQ(games, (std::vector<std::string>{"gameData2.pso.reset-20261223T043516Z",
                                             "gameData2.pso.reset-20261223T043517Z",
                                             "gameData2.pso.reset-20261223T043518Z"}));
  // Searching the whole name covers every kind of moved file, not just the game data.
  for (const std::string& f : Files())
    EXPECT_EQ(f.find("043515Z"), std::string::npos) << f << " belongs to a dropped reset";
}

TEST_F(VariantFixture, LineEndInTheStoredVariantDoesNotResetTheGame) {
  WriteSaves();
  // The newline must be gone from the returned variant as well, not merely tolerated.
  storage.Write("currentVariant", std::string(Offered) + "\n");
  const VariantDecision d = Decide();
  EXPECT_EQ(d.variant, Offered);
  EXPECT_FALSE(d.variantChanged);
  EXPECT_TRUE(SavesKept());
}

TEST_F(VariantFixture, ForcedVariantTouchesNoFile) {
  WriteSaves();
  // Without the forced value this stored variant would cause a reset, so unchanged files show that
  // forcing bypasses it.
  storage.Write("currentVariant", "Base/Retired");
  const VariantDecision d = Decide("Base/TripplePrice");
  EXPECT_EQ(d.variant, "Base/TripplePrice");
  EXPECT_FALSE(d.variantChanged);
  EXPECT_TRUE(SavesKept());
  EXPECT_EQ(storage.ReadAll("currentVariant"), "Base/Retired");
  EXPECT_FALSE(storage.Exists("previousVariant"));
}

TEST_F(VariantFixture, UnreadableVariantFileStopsTheDecisionAndKeepsTheGame) {
  WriteSaves();
  storage.Write("currentVariant", "");
  EXPECT_THROW(Decide(), VariantFileError);
  EXPECT_TRUE(SavesKept());
  storage.Delete("currentVariant");
  // A directory under the file's name exists but cannot be read as a file, the second way for
  // reading to fail.
  storage.CreateDirectory("currentVariant");
  EXPECT_THROW(Decide(), VariantFileError);
  EXPECT_TRUE(SavesKept());

  // The manager does not pass the error on: it falls back to its configured flags, leaves the
  // variant text empty and resets nothing.
  VariantManager manager;
  manager.configuredFlags.hasMoneyCollect = true;
  manager.Decide(storage, random);
  EXPECT_TRUE(manager.hasMoneyCollect());
  EXPECT_FALSE(manager.hasDoublePrice());
  EXPECT_EQ(manager.currentVariantStr(), "");
  EXPECT_TRUE(SavesKept());
}

TEST(VariantParseTest, SegmentsSwitchFlagsOn) {
  const VariantFlags off{};
  VariantFlags configured{};
  configured.hasAdvancedSupplierUpgrades = true;
  configured.shader = Shaders::Pale;
  // The first segment becomes the base and later ones adjust the configured flags. Unknown
  // segments and unknown shader values change nothing, while "Shader=Default" replaces a
  // configured Pale. The expected flags are filled by position, so reordering the fields of
  // VariantFlags changes what these rows mean.
  const struct {
    const char* variant;
    VariantFlags configured;
    const char* base;
    VariantFlags flags;
  } cases[] = {
      {"Base", off, "Base", {}},
      {"Base/DoublePrice/", off, "Base", {true, false, false, false, false, Shaders::Default}},
      {"Base/TripplePrice", off, "Base", {false, true, false, false, false, Shaders::Default}},
      {Offered, off, "Base", {true, false, true, true, false, Shaders::Default}},
      {"X/AdvancedSupplierUpgrades/Shader=Pale", off, "X", {false, false, false, false, true, Shaders::Pale}},
      {"Base/Shader=Blue", off, "Base", {}},
      {"Base/Shader=Default", configured, "Base", {false, false, false, false, true, Shaders::Default}},
      {"Base/Unknown/Shader/a=b=c//", configured, "Base", configured},
      {"", off, "", {}},
  };
  for (const auto& c : cases) {
    const ParsedVariant parsed = ParseVariant(c.variant, c.configured);
    EXPECT_EQ(parsed.baseIdentifier, c.base) << c.variant;
    EXPECT_EQ(parsed.flags, c.flags) << c.variant;
  }
}

// The start scene as the game builds it: the variant manager and the scene decider.
struct StartSceneFixture : VariantFixture {
  // Must be declared before world, whose constructor takes it.
  engine::FakeWallClock wall;
  engine::World world{wall};

  // The base SetUp clears the instance registry, so it has to run before the storage is installed.
  void SetUp() override {
    VariantFixture::SetUp();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    world.RegisterScene("Scenes/Start", [](engine::World& w) {
      w.CreateObject("VariantManager").AddComponent<VariantManager>();
      w.CreateObject("SceneDecider").AddComponent<SceneDecider>();
    });
    // Market exists only so that a test can see that this scene was loaded.
    world.RegisterScene("Scenes/Base", [](engine::World& w) { w.CreateObject("Market"); });
  }
};

TEST_F(StartSceneFixture, DecidesOnCreationAndSurvivesTheMarketLoad) {
  storage.Write("currentVariant", "Base/DoublePrice/");
  world.LoadScene("Scenes/Start");
  VariantManager* manager = VariantManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->currentVariantStr(), "Base/DoublePrice/");
  EXPECT_EQ(manager->baseIdentifier(), "Base");
  EXPECT_TRUE(manager->hasDoublePrice());
  // Twice the 70 that the same call returns once no manager is installed.
  EXPECT_FALSE(manager->variantChanged());
  // The balancing reads the installed flags.
  EXPECT_EQ(Balancing::Seller::UnitPrice(1, 0, false), PseudoCash(140));

  // A second manager removes itself and changes nothing.
  engine::GameObject& extra = world.CreateObject("Extra");
  extra.AddComponent<VariantManager>().forceVariant = "Base/TripplePrice";
  EXPECT_EQ(VariantManager::Instance(), manager);

  // The scene changes while frames are stepped, so the test runs until the new scene is active, up
  // to the limit of 10.
  EXPECT_TRUE(world.RunUntil(10, 1.0f / 30.0f, [&] { return world.activeScene() == "Scenes/Base"; }));
  EXPECT_EQ(VariantManager::Instance(), manager);
  // The manager's object is carried over into the new scene, while the decider's object goes with
  // the old one.
  EXPECT_NE(world.Find("VariantManager"), nullptr);
  EXPECT_EQ(world.Find("SceneDecider"), nullptr);
  EXPECT_EQ(world.Find("Extra"), nullptr);
  EXPECT_NE(world.Find("Market"), nullptr);
  EXPECT_TRUE(manager->hasDoublePrice());
}

TEST_F(StartSceneFixture, ForcedVariantComesFromTheSettings) {
  engine::Settings settings;
  settings.Set("forceVariant", "Base/TripplePrice");
  // The settings must be in place before the scene loads, since the manager decides during the
  // load.
  engine::InstanceSlot<engine::Settings>::Install(&settings);
  world.LoadScene("Scenes/Start");
  ASSERT_NE(VariantManager::Instance(), nullptr);
  EXPECT_TRUE(VariantManager::Instance()->hasTriplePrice());
  EXPECT_FALSE(storage.Exists("currentVariant"));
  // Three times the plain price: 3 * 70 = 210.
  EXPECT_EQ(Balancing::Seller::UnitPrice(1, 0, false), PseudoCash(210));
  // Shutting the world down also clears the manager instance, after which the price falls back to
  // 70.
  world.Shutdown();
  EXPECT_EQ(VariantManager::Instance(), nullptr);
  EXPECT_EQ(Balancing::Seller::UnitPrice(1, 0, false), PseudoCash(70));
}

}  // namespace
