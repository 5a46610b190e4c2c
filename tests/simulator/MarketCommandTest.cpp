// `bazaar-sim market`: the game's market scene played from a small stage (figures in a sane band, the
// same figures when played again, the stage's files untouched) and its argument and input errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/SaveContainer.h"
#include "tests/support/ToolRun.h"
#include "tools/simulator/MarketCommand.h"
#include "tools/simulator/MarketRun.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// Runs the command inside the test process and hands back its exit code and both outputs. The
// subcommand is put in front here, so callers pass only its options.
testsupport::SimRun Market(std::vector<std::string> args) {
  args.insert(args.begin(), "market");
  sim::RunViews views;
  views.runMarket = &sim::RunMarket;
  return testsupport::RunSim(args, views);
}

class MarketCommandTest : public ::testing::Test {
 protected:
  // The folder carries the test's name, so tests do not share files. It is cleared first in case
  // an interrupted run left something there.
  void SetUp() override {
    _dir = fs::current_path() /
           ("market-command-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // A committed stage packed as `bazaar-save pack` does, into a data directory of its own.
  fs::path PackStage(const std::string& stage, const std::string& into) {
    const fs::path source = fs::path(BAZAAR_SOURCE_DIR) / "tools/simulator/stages" / stage;
    const fs::path dir = _dir / into;
    fs::create_directories(dir);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before anything reads it.
    std::ofstream(dir / "gameData2.pso", std::ios::binary)
        << SaveContainer::Wrap(ReadFile(source / "gameData2.json"));
    // copy_file throws when the target exists, so a stage can be packed into a given folder only
    // once.
    fs::copy_file(source / "currentVariant", dir / "currentVariant");
    return dir;
  }
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path _dir;
};

// Three workshops of the new-player variant, one simulated minute after the warm-up.
TEST_F(MarketCommandTest, ASmallStageEarnsNearTheEstimateAndPlaysTheSameTwice) {
  const fs::path dir = PackStage("03-three-workshops-new", "stage");
  // Kept for the comparison at the end, which shows that playing did not write to the save.
  const std::string before = ReadFile(dir / "gameData2.pso");
  sim::MarketStage stage;
  stage.name = "three";
  stage.gameData = dir / "gameData2.pso";
  stage.variant = "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect";
  sim::MarketRunSettings settings;
  settings.minutes = 1.0;
  settings.warmupSeconds = 30;

  const sim::MarketMeasurement m = sim::MeasureMarket(stage, settings);
  EXPECT_EQ(m.workshopCount, 3);
  EXPECT_EQ(m.supplierLevel, 11);
  // The warm-up may last longer than asked, but not less.
  EXPECT_GE(m.warmupSeconds, 30.0);
  // One minute of 60 seconds at 30 frames each, 1800 in all; the warm-up frames are not counted.
  EXPECT_EQ(m.frames, 60 * 30);
  // With an estimate of zero there would be nothing to measure the earnings against, so the test
  // stops here.
  ASSERT_GT(m.estimatePerSecond, PseudoCash::Zero);
  EXPECT_EQ(m.idlePaysPerSecond, m.estimatePerSecond / 10);
  ASSERT_TRUE(m.ratio.has_value());
  // A wide band, from half to twice the estimate: it catches a market that stalls or pays far too
  // much, not small shifts in balance.
  EXPECT_GT(*m.ratio, 0.5);
  EXPECT_LT(*m.ratio, 2.0);
  ASSERT_EQ(m.workshops.size(), 3u);
  for (const sim::WorkshopTrace& t : m.workshops) {
    EXPECT_GT(t.sales, 0) << "slot " << t.slot;
    // Every measured frame puts the seller in exactly one of the four groups.
    EXPECT_EQ(t.serviceFrames + t.outOfStockFrames + t.restockFrames + t.idleFrames, m.frames)
        << "slot " << t.slot;
  }
  // Visitors walk the workshops in order: no later workshop sells more than the first.
  EXPECT_LE(m.workshops[2].sales, m.workshops[0].sales);

  // Sales, earnings and warm-up must match exactly, so a run may depend only on the stage and its
  // settings. State carried over from the first run would show here.
  const sim::MarketMeasurement again = sim::MeasureMarket(stage, settings);
  EXPECT_EQ(again.earned, m.earned);
  EXPECT_EQ(again.warmupSeconds, m.warmupSeconds);
  for (std::size_t s = 0; s < m.workshops.size(); ++s)
    EXPECT_EQ(again.workshops[s].sales, m.workshops[s].sales) << "slot " << s;
  // The stage was played from a copy.
  EXPECT_EQ(ReadFile(dir / "gameData2.pso"), before);
  // Counts the entries in the folder: still just the save and the variant file, so the run added
  // nothing beside them.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), fs::directory_iterator()).size(), 2u);
}

// Stage b is packed before a, so the order of creation cannot pass for the order of names.
TEST_F(MarketCommandTest, StagesPrintOneRowEachInNameOrder) {
  PackStage("01-one-workshop-base", "stages/b");
  PackStage("01-one-workshop-new", "stages/a");
  fs::create_directories(_dir / "stages/c-not-a-stage");
  const auto r =
      Market({"--stages", (_dir / "stages").string(), "--minutes", "0.1", "--warmup", "0", "--detail"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The line break and the space around the letter make this match the start of a row and not a
  // letter inside some other word.
  const auto a = r.out.find("\na ");
  const auto b = r.out.find("\nb ");
  ASSERT_NE(a, std::string::npos) << r.out;
  ASSERT_NE(b, std::string::npos) << r.out;
  EXPECT_LT(a, b);
  EXPECT_NE(r.out.find("Base/DoublePrice/NewBuyerBehaviour/MoneyCollect\n", a), std::string::npos);
  // The space before and the line break after rule out the longer variant names that merely begin
  // with Base.
  EXPECT_NE(r.out.find(" Base\n", b), std::string::npos);
  EXPECT_EQ(r.out.find("c-not-a-stage"), std::string::npos);
  EXPECT_NE(r.out.find("sales/s"), std::string::npos);  // --detail
}

// One refused call. In the table below, code 2 goes with faulty arguments and code 1 with input
// that cannot be used; the message need only be a part of the error output.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the test's folder
  int code;
  const char* message;
};

class MarketErrorTest : public MarketCommandTest, public ::testing::WithParamInterface<ErrorCase> {};

// Every case gets the full set of spoiled inputs, and its arguments pick the one it needs. A new
// input is therefore prepared here and named in the table with "@".
TEST_P(MarketErrorTest, IsRefusedWithAClearMessage) {
  Write(_dir / "notasave.pso", "this is not a save");
  Write(_dir / "nosave/visitorData2.pso", "x");
  fs::create_directories(_dir / "empty");
  PackStage("01-one-workshop-new", "badvariant");
  // Replaces the variant file just packed while the save stays valid, so only the variant can be
  // the cause.
  Write(_dir / "badvariant/currentVariant", "Base/Dub\n");
  PackStage("01-one-workshop-new", "badvisitors");
  Write(_dir / "badvisitors/visitorData2.pso", "not a container");
  Write(_dir / "notjson/gameData2.pso", SaveContainer::Wrap("[1,2,3]"));
  // Well-formed, but beyond the levels a record may keep: the game's load step sets it aside.
  Write(_dir / "beyond/gameData2.pso",
        SaveContainer::Wrap(R"({"runtime":10.0,"_buildingSlots":[{"slot":0,"type":1,"upgradeLevel":1,)"
                            R"("upgradeLevels":{"service":99999,"sellerCapacity":1,"reload":1,"unitPrice":1,)"
                            R"("shelfCapacity":1}},{"slot":1,"type":0}],"_version":71})"));
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) {
    std::string arg = a;
    // Only the first "@" of an argument is replaced: "@/none.pso" becomes none.pso in this test's
    // folder. It is done here because the folder is not known when the table is built.
    if (const auto at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, _dir.string());
    args.push_back(arg);
  }
  const auto r = Market(args);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // The text belongs to the result table, which must not appear even in part.
  EXPECT_EQ(r.out.find("real/s"), std::string::npos) << "no table for a refused run";
}

// The cases with "--save a" expect code 2 although no such file is made, so arguments are judged
// before files are opened. 1441 is the first whole number past the limit of 1440 minutes, which is
// one day. The case name becomes part of the test's name and so of its folder; it must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, MarketErrorTest,
    ::testing::Values(
        ErrorCase{"NoSource", {}, 2, "give exactly one of --save FILE, --data-dir DIR and --stages DIR"},
        ErrorCase{"TwoSources", {"--save", "a", "--stages", "b"}, 2, "give exactly one of"},
        ErrorCase{"EmptyPath", {"--save", ""}, 2, "--save needs a path"},
        ErrorCase{"ZeroMinutes", {"--save", "a", "--minutes", "0"}, 2, "--minutes must be a number above 0"},
        ErrorCase{"WordMinutes", {"--save", "a", "--minutes", "ten"}, 2, "got 'ten'"},
        ErrorCase{"NegativeMinutes", {"--save", "a", "--minutes", "-1"}, 2, "--minutes must be"},
        ErrorCase{"TooManyMinutes", {"--save", "a", "--minutes", "1441"}, 2, "at most 1440"},
        ErrorCase{"NegativeWarmup", {"--save", "a", "--warmup", "-5"}, 2, "--warmup"},
        ErrorCase{"UnknownVariant", {"--save", "a", "--variant", "Base/Dub"}, 2, "unknown segment 'Dub'"},
        ErrorCase{"UnknownOption", {"--save", "a", "--fast"}, 2, "unknown option '--fast'"},
        ErrorCase{"MissingSave", {"--save", "@/none.pso"}, 1, "none.pso: no such file"},
        ErrorCase{"SaveIsADirectory", {"--save", "@/empty"}, 1, "is a directory"},
        ErrorCase{"NotASave", {"--save", "@/notasave.pso"}, 1, "notasave.pso: not a readable save"},
        ErrorCase{"NotAnObject", {"--data-dir", "@/notjson"}, 1, "not a readable save"},
        ErrorCase{"BeyondTheGamesLimits",
                  {"--data-dir", "@/beyond"},
                  1,
                  "not a readable save: gameData2.pso: '_buildingSlots[0].upgradeLevels.service' is 99999"},
        ErrorCase{"UnreadableVisitors",
                  {"--data-dir", "@/badvisitors"},
                  1,
                  "not a readable save: visitorData2.pso: "},
        ErrorCase{"NoGameFile", {"--data-dir", "@/nosave"}, 1, "holds no gameData2.pso"},
        ErrorCase{"MissingDirectory", {"--data-dir", "@/gone"}, 1, "gone: no such directory"},
        ErrorCase{"BadVariantFile", {"--data-dir", "@/badvariant"}, 1, "variant 'Base/Dub': unknown segment"},
        ErrorCase{"NoStages", {"--stages", "@/empty"}, 1, "no subfolder holds a gameData2.pso"}),
    [](const ::testing::TestParamInfo<ErrorCase>& c) { return std::string(c.param.name); });

}  // namespace
