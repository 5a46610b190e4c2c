// The balancing calculator's output against golden files (see tests/support/ToolRun.h), and its
// error paths.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ToolRun.h"

namespace fs = std::filesystem;

namespace {

using testsupport::SimRun;

// Runs one command line and returns its exit code with the captured stdout and stderr, so the
// tests can check the two streams apart.
SimRun Sim(const std::vector<std::string>& args) {
  return testsupport::RunSim(args);
}

// BAZAAR_SOURCE_DIR has to be defined as a string by the build; the golden files are read from the
// source tree.
fs::path GoldenDir() {
  return fs::path(BAZAAR_SOURCE_DIR) / "tests" / "economy" / "golden";
}

TEST(CalculatorTest, OutputsMatchTheGoldenFiles) {
  const struct {
    const char* file;
    // Options are given both as "--slot 0" and as "--slot=2", so both spellings are covered. The
    // last cash value is 1 followed by 93 zeros, far beyond 64 bits.
    std::vector<std::string> args;
  } cases[] = {
      {"slots.csv", {"table", "slots"}},
      {"managers.csv", {"table", "managers", "--count", "12"}},
      {"workshop-0-1-60.csv", {"table", "workshop", "--slot", "0", "--to", "60", "--variant", "Base"}},
      // Without --variant: the variant of a new installation (double prices in the first slots).
      {"workshop-0-1-60-default.csv", {"table", "workshop", "--slot", "0", "--to", "60"}},
      {"workshop-2-double.csv",
       {"table", "workshop", "--slot=2", "--from", "1", "--to", "5", "--variant",
        "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect"}},
      {"workshop-14-495-500.csv", {"table", "workshop", "--slot", "14", "--from", "495", "--to", "500"}},
      {"supplier-1-110.csv", {"table", "supplier", "--to", "110"}},
      {"cash.txt",
       {"cash", "0", "999", "1000", "1999", "12345", "999999", "1234567", "1000000000000", "1000000000000000",
        "120000000000000000", "1" + std::string(93, '0')}},
  };
  for (const auto& c : cases) {
    const SimRun run = Sim(c.args);
    // A failed run ends the test here, before its incomplete output is compared with a golden
    // file; the cases after it are then not run.
    ASSERT_EQ(run.code, 0) << c.file << ": " << run.err;
    EXPECT_EQ(run.err, "");
    testsupport::ExpectGolden(GoldenDir() / c.file, run.out);
  }
}

TEST(CalculatorTest, DefaultRangesAndColumns) {
  const SimRun workshop = Sim({"table", "workshop", "--slot", "7"});
  ASSERT_EQ(workshop.code, 0) << workshop.err;
  std::istringstream lines(workshop.out);
  std::string line, last;
  int rows = 0;
  std::getline(lines, line);
  // 14 commas separate 15 columns. The first line is read on its own so that rows counts only the
  // data lines, and each of those must have as many columns as the header.
  EXPECT_EQ(std::count(line.begin(), line.end(), ','), 14);
  while (std::getline(lines, line)) {
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 14) << line;
    // The final failing getline clears line, so the last row has to be kept separately. It must
    // start with "500,", the end of the default range.
    last = line;
    ++rows;
  }
  EXPECT_EQ(rows, 500);
  EXPECT_EQ(last.substr(0, 4), "500,");
  const SimRun managers = Sim({"table", "managers"});
  // 21 line ends are a header and 20 managers, the default count.
  EXPECT_EQ(std::count(managers.out.begin(), managers.out.end(), '\n'), 21);
}

TEST(CalculatorTest, WrongArgumentsFailWithAClearMessage) {
  const struct {
    std::vector<std::string> args;
    // Only a part of the expected stderr text, so a message may carry more detail, such as the
    // value it got. The command line refuses an unknown segment like 'DublePrice', whereas
    // ParseVariant skips unknown segments.
    const char* message;
  } cases[] = {
      {{}, "Usage: bazaar-sim"},
      {{"simulate"}, "unknown command 'simulate'"},
      {{"table"}, "expected a table name"},
      {{"table", "boats"}, "unknown table 'boats'"},
      {{"table", "workshop"}, "--slot S is required"},
      {{"table", "workshop", "--slot", "15"}, "--slot must be between 0 and 14, got 15"},
      {{"table", "workshop", "--slot", "x"}, "--slot must be a whole number, got 'x'"},
      {{"table", "workshop", "--slot", "1", "--from", "0"}, "--from must be between 1 and 5000"},
      {{"table", "workshop", "--slot", "1", "--from", "9", "--to", "3"}, "--from 9 is above --to 3"},
      {{"table", "workshop", "--slot", "0", "--variant", "Base/DublePrice"}, "unknown segment 'DublePrice'"},
      {{"table", "workshop", "--slot", "0", "--variant", ""}, "--variant must not be empty"},
      {{"table", "supplier", "--slot", "1"}, "unknown option '--slot'"},
      {{"table", "slots", "extra"}, "unexpected argument 'extra'"},
      {{"table", "managers", "--count"}, "needs a value N"},
      {{"table", "managers", "--count", "-1"}, "--count must be between 1 and 10000, got -1"},
      {{"cash"}, "expected at least one VALUE"},
      {{"cash", "12", "1.5"}, "'1.5' is not a whole number"},
  };
  for (const auto& c : cases) {
    const SimRun run = Sim(c.args);
    EXPECT_EQ(run.code, sim::ExitUsage) << c.message;
    // A wrong call must leave stdout empty, so that a script redirecting the table to a file never
    // takes an error message for data.
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr: " << run.err;
  }
}

TEST(CalculatorTest, EveryCommandHasHelp) {
  // The list is a temporary, but the range-for keeps it alive until the loop ends, so the
  // reference args stays valid.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"table", "--help"},
                                             {"table", "workshop", "--help"},
                                             {"table", "supplier", "--help"},
                                             {"table", "slots", "--help"},
                                             {"table", "managers", "--help"},
                                             {"cash", "--help"}}) {
    const SimRun run = Sim(args);
    EXPECT_EQ(run.code, 0);
    // Help that was asked for goes to stdout with code 0, while a call without arguments prints
    // its usage on stderr and fails.
    EXPECT_NE(run.out.find("Usage: bazaar-sim"), std::string::npos) << args.back();
    EXPECT_EQ(run.err, "");
  }
  EXPECT_NE(Sim({"table", "workshop", "--help"}).out.find("cycle_duration"), std::string::npos);
  // Negative amounts are values, not options.
  EXPECT_EQ(Sim({"cash", "-1999"}).out, "-1.99K\n");
}

// This program links the commands without their SDL side: the calculator and the headless run work,
// the graphical outputs say they are missing instead of failing later.
TEST(CalculatorTest, WithoutTheGraphicalOutputsOnlyChartAndWindowAreRefused) {
  EXPECT_EQ(Sim({"run", "--ticks", "30"}).code, 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"run", "--ticks", "5", "--chart", "run.png"}, {"run", "--ticks", "5", "--window"}}) {
    const SimRun run = Sim(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    // The last argument tells the two cases apart: "--window" stands at the end of its call, while
    // the chart call ends with its file name.
    EXPECT_NE(
        run.err.find(args.back() == "--window" ? "--window is not available" : "--chart is not available"),
        std::string::npos)
        << run.err;
  }
}

}  // namespace
