// `bazaar-sim run`: its text and CSV output against golden files, its stop rules, repeatability of
// every output (the PNG included) and its errors. On a mismatch the actual output is written beside
// the test binary; BAZAAR_UPDATE_GOLDEN=1 rewrites the golden files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "tests/support/ToolRun.h"
#include "tools/simulator/GraphicalViews.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;
using testsupport::SimRun;

// Takes the arguments by value so that "run" can be put in front without changing the caller's
// list: {"--ticks", "5"} becomes {"run", "--ticks", "5"}. The tests of --chart and --window go
// through this same call as the text ones.
SimRun Sim(std::vector<std::string> args) {
  args.insert(args.begin(), "run");
  return testsupport::RunSim(args, sim::GraphicalRunViews());
}

// Gives each test an empty directory named after it, so tests started in parallel from one working
// directory do not delete or read each other's files.
class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::current_path() /
           ("run-command-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reached TearDown. Without this its old run.csv could be read as
    // the new output. A directory that does not exist is no error here.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  std::string PathOf(const char* name) const { return (_dir / name).string(); }

  // Looks the file up in the source tree, so the working directory does not matter. The helper
  // must be called with its namespace, as the bare name would find this member.
  void ExpectGolden(const char* file, const std::string& actual) {
    testsupport::ExpectGolden(fs::path(BAZAAR_SOURCE_DIR) / "tests" / "simulator" / "golden" / file, actual);
  }

  fs::path _dir;
};

TEST_F(RunCommandTest, ShortRunMatchesTheGoldenFiles) {
  // Twenty simulated minutes, printed every five: in Base (the third workshop built on the way) and
  // in the default, the variant of a new installation.
  const struct {
    // An empty list leaves --variant out altogether, which is not the same as giving it an empty
    // value: that is refused with code 2.
    std::vector<std::string> variant;
    const char* text;
    const char* csv;
  } cases[] = {
      {{"--variant", "Base"}, "run-1200-every-300.txt", "run-1200.csv"},
      {{}, "run-1200-every-300-default.txt", "run-1200-default.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string csv = PathOf("run.csv");
    std::vector<std::string> args = {"--ticks", "1200", "--every", "300", "--csv", csv};
    args.insert(args.end(), c.variant.begin(), c.variant.end());
    const SimRun run = Sim(args);
    // Has to stop the test: with BAZAAR_UPDATE_GOLDEN=1 the output of a failed run would otherwise
    // go into the golden files.
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no progress bar off a terminal
    ExpectGolden(c.text, run.out);
    ExpectGolden(c.csv, ReadFile(csv));
  }
}

// A frame is three ticks and the header counts finished frames only: 7 frames end at tick 21,
// while 20 ticks hold 6 frames and 2 ticks more. Where two limits are given, the one reached first
// ends the run: 100 frames would be 300 ticks, so --ticks 50 wins in frame 16.
TEST_F(RunCommandTest, StopRules) {
  const struct {
    std::vector<std::string> args;
    const char* header;  // the final block's first line
  } cases[] = {
      {{"--frames", "0"}, "== tick 0, frame 0 =="},
      {{"--frames", "7"}, "== tick 21, frame 7 =="},
      {{"--ticks", "20"}, "== tick 20, frame 6 =="},  // may end inside a frame
      {{"--frames", "100", "--ticks", "50"}, "== tick 50, frame 16 =="},
      {{"--frames", "100", "--max-ticks", "40"}, "== tick 40, frame 13 =="},
      {{"--until-workshops", "1"}, "== tick 0, frame 0 =="},      // the first stands from the start
      {{"--until-workshops", "2"}, "== tick 330, frame 110 =="},  // built in the frame's last tick
      // The fourth is built at 0:13:50 (tick 830, the middle of frame 277): the frame is finished.
      {{"--until-workshops", "4"}, "== tick 831, frame 277 =="},
      {{"--until-workshops", "15", "--max-ticks", "100"}, "== tick 100, frame 33 =="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--variant", "Base"});  // the ticks above are Base's
    const SimRun run = Sim(args);
    ASSERT_EQ(run.code, 0) << run.err;
    // If there is no newline, find gives npos and the whole output is compared.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.header);
    // A header has two pairs of '=', so four mean one header and no '=' anywhere else in the
    // output.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '='), 4) << "one block only";
  }
  // A run of no ticks shows its fields, not blanks.
  const SimRun none = Sim({"--ticks", "0", "--variant", "Base"});
  // The newlines tie the label to the start of a line and the value to its end, so a longer value
  // beginning with 0 does not match.
  for (const char* line : {"\nticks:                  0\n", "\nruntime:                0:00:00\n",
                           "\ncash:                   0\n"})
    EXPECT_NE(none.out.find(line), std::string::npos) << line << none.out;
  // The time shown is that of the purchase, 13 * 60 + 50 = 830, although the run goes on to tick
  // 831 to finish the frame.
  const SimRun four = Sim({"--until-workshops", "4", "--variant", "Base"});
  EXPECT_NE(four.out.find("Building 4 (0:13:50)"), std::string::npos) << four.out;
}

// 100 is no multiple of 30, so the last block comes from the end of the run and not from the
// interval.
TEST_F(RunCommandTest, EveryPrintsAtEachMultipleAndTheEnd) {
  const SimRun run = Sim({"--ticks", "100", "--every", "30"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> headers;
  std::istringstream lines(run.out);
  // With position 0, rfind can match only at the start of the line, which makes it a prefix test.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("== ", 0) == 0) headers.push_back(line);
  EXPECT_EQ(headers, (std::vector<std::string>{"== tick 30, frame 10 ==", "== tick 60, frame 20 ==",
                                               "== tick 90, frame 30 ==", "== tick 100, frame 33 =="}));
}

TEST_F(RunCommandTest, SameArgumentsGiveTheSameBytes) {
  std::string first[3];
  for (int i = 0; i < 2; ++i) {
    // Each pass has its own files, so a second run that wrote nothing cannot pass by reading the
    // first one's. As the names differ, the printed text must not contain them either.
    const std::string csv = PathOf(i == 0 ? "a.csv" : "b.csv");
    const std::string png = PathOf(i == 0 ? "a.png" : "b.png");
    const SimRun run =
        Sim({"--until-workshops", "4", "--csv", csv, "--chart", png, "--variant", "Base/DoublePrice"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string outputs[3] = {run.out, ReadFile(csv), ReadFile(png)};
    // Keeps two empty images from counting as equal.
    ASSERT_GT(outputs[2].size(), 1000u);
    // A PNG file begins with one non-ASCII byte, and the letters follow it.
    EXPECT_EQ(outputs[2].substr(1, 3), "PNG");
    for (int k = 0; k < 3; ++k) {
      if (i == 0)
        first[k] = outputs[k];
      else
        EXPECT_EQ(first[k], outputs[k]) << "output " << k;
    }
  }
}

TEST_F(RunCommandTest, VariantPricesChangeTheRun) {
  const SimRun base = Sim({"--ticks", "60", "--variant", "Base"});
  const SimRun doubled = Sim({"--ticks", "60", "--variant", "Base/DoublePrice/"});
  // Checked first because a failed run would also differ from the other one.
  ASSERT_EQ(base.code, 0);
  ASSERT_EQ(doubled.code, 0);
  // Pins Base to a known rate; the inequality after it would also hold if Base itself had gone
  // wrong.
  EXPECT_NE(base.out.find("idle cash:              4/s"), std::string::npos) << base.out;
  EXPECT_NE(doubled.out, base.out);
  // Without --variant the run plays what a new installation gets.
  const SimRun byDefault = Sim({"--ticks", "60"});
  // Must follow any change of the default variant.
  const SimRun shipped =
      Sim({"--ticks", "60", "--variant", "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect"});
  EXPECT_EQ(byDefault.out, shipped.out);
  // If --variant were ignored, the equality above would still hold, but this would not.
  EXPECT_NE(byDefault.out, base.out);
}

TEST_F(RunCommandTest, WrongArgumentsAreRefusedWithAMessage) {
  const struct {
    std::vector<std::string> args;
    // 2 where the arguments themselves are refused, 1 where a file cannot be written.
    int code;
    const char* message;
  } cases[] = {
      {{"--bogus"}, 2, "unknown option '--bogus'"},
      {{"--frames"}, 2, "needs a value"},
      {{"--frames", "ten"}, 2, "must be a whole number"},
      {{"--frames", "-1"}, 2, "must be between"},
      {{"--ticks", "3000000000"}, 2, "must be between"},
      {{"--until-workshops", "0"}, 2, "must be between 1 and 15"},
      {{"--until-workshops", "16"}, 2, "must be between 1 and 15"},
      {{"--every", "0"}, 2, "must be between"},
      {{"--variant", "Base/DoublPrice"}, 2, "unknown segment 'DoublPrice'"},
      {{"--variant", ""}, 2, "must not be empty"},
      {{"--chart", "run.jpg"}, 2, "ending in .png"},
      {{"--window", "--every", "10"}, 2, "cannot be used with --window"},
      {{"--ticks", "5", "--csv", "/tmp/../tmp/run.png", "--chart", "/tmp/run.png"}, 2, "name the same file"},
      {{"--ticks", "5", "stray"}, 2, "unexpected argument 'stray'"},
      {{"--ticks", "5", "--csv", "/nonexistent-dir/run.csv"}, 1, "cannot write '/nonexistent-dir/run.csv'"},
      {{"--ticks", "5", "--chart", "/nonexistent-dir/run.png"}, 1, "cannot write '/nonexistent-dir/run.png'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const SimRun run = Sim(c.args);
    EXPECT_EQ(run.code, c.code);
    // Holds for the unwritable files too: their failure has to come before any block is printed.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("bazaar-sim run: ", 0), 0u) << run.err;
  }
}

TEST_F(RunCommandTest, WindowPlaysTheSameRunAsHeadless) {
  // The test environment gives SDL its off-screen video driver, so the window opens without a display.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "90"}, {"--ticks", "400"}, {"--until-workshops", "2"}};
  // 400 ticks are 133 frames and one tick, so the window too has to cut its last frame short.
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const SimRun headless = Sim(args);
    auto windowArgs = args;
    windowArgs.push_back("--window");
    const SimRun window = Sim(windowArgs);
    ASSERT_EQ(window.code, 0) << window.err;
    EXPECT_EQ(window.out, headless.out);
  }
}

TEST_F(RunCommandTest, WindowWithoutADisplayIsRefused) {
  // SDL would fall back to an invisible window and play the whole run unseen.
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : names) {
    // The value is copied before unsetenv, which may invalidate the pointer. An unset variable is
    // kept as nullopt, apart from an empty one, so that it stays unset afterwards.
    const char* v = std::getenv(name);
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    unsetenv(name);
  }
  const SimRun run = Sim({"--window", "--ticks", "10"});
  // Other tests in this process need the video driver setting back, whatever the checks below
  // find.
  for (const auto& [name, value] : saved)
    if (value) setenv(name.c_str(), value->c_str(), 1);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--window needs a display"), std::string::npos) << run.err;
}

// The help goes to standard output with code 0, unlike the refusals.
TEST_F(RunCommandTest, HelpListsTheOptions) {
  const SimRun run = Sim({"--help"});
  EXPECT_EQ(run.code, 0);
  for (const char* option : {"--frames", "--ticks", "--until-workshops", "--max-ticks", "--variant",
                             "--every", "--csv", "--chart", "--window"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
