// bazaar-save as a user runs it: dump, pack and a read-only load of a data directory.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Runs the bazaar-save program through a shell and checks its exit status, its printed text and
// the files it leaves behind. Each test gets an empty scratch directory, fills it with fixture
// saves or hand-made bad files, and passes those paths on the command line. Standard output and
// standard error arrive as one string, so a comparison of the whole output also fails on a stray
// warning.
struct ToolRun {
  int status;
  std::string out;
};

// The shell splits `args` at spaces and nothing here quotes them, so paths passed in must hold no
// spaces or shell characters.
ToolRun Tool(const std::string& args) {
  const std::string command = std::string(BAZAAR_SAVE_TOOL) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  // Reads to end of file before pclose, so a long dump cannot block on a full pipe or be cut
  // short.
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
    out.append(buf, n);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not an exit code. An end by signal becomes -1, which matches
  // none of the expected codes 0, 1 and 2.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Reads in binary so container bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SaveToolTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running at once apart. Tests within one process share the
  // path, so it is emptied before each.
  SaveToolTest() : dir(fs::temp_directory_path() / ("bazaar-save-tool-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SaveToolTest() override { fs::remove_all(dir); }
  fs::path fixtures = fs::path(BAZAAR_SOURCE_DIR) / "tests/fixtures/saves";
  fs::path dir;
};

}  // namespace

TEST_F(SaveToolTest, PackAndDumpAreInverse) {
  const fs::path json = fixtures / "v071/gameData2.json";
  // An ASSERT, since the steps below read the out.pso this writes.
  ASSERT_EQ(Tool("pack " + json.string() + " " + (dir / "out.pso").string()).status, 0);
  EXPECT_EQ(Slurp(dir / "out.pso"), Slurp(fixtures / "v071/gameData2.pso"));
  const ToolRun dump = Tool("dump " + (dir / "out.pso").string());
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out, Slurp(json) + "\n");
  const ToolRun pretty = Tool("dump --pretty " + (dir / "out.pso").string());
  EXPECT_EQ(pretty.status, 0);
  // rfind with position 0 can match only at the start, so 0 means the output begins with this
  // text.
  EXPECT_EQ(pretty.out.rfind("{\n  \"runtime\": 7000", 0), 0u) << "keys keep their order: " << pretty.out;
}

TEST_F(SaveToolTest, LoadPrintsTheMigratedRecordsAndTheEstimateAndWritesNothing) {
  for (const char* f : {"gameData2.pso", "visitorData2.pso"})
    fs::copy_file(fixtures / "v002" / f, dir / f);
  const ToolRun run = Tool("load --data-dir " + dir.string());
  ASSERT_EQ(run.status, 0) << run.out;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["gameData"]["_version"], 71);
  EXPECT_EQ(j["gameData"]["_tutorialState"], 26);
  EXPECT_EQ(j["gameData"]["_balanceString"], "100");
  EXPECT_TRUE(j["visitors"]["_visitors"].empty());
  EXPECT_TRUE(j["idleBalance"].is_string());
  // The balance is a decimal string; stoll throws, failing the test, if it does not start with a
  // number.
  EXPECT_GT(std::stoll(j["idleBalance"].get<std::string>()), 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // Directory iteration has no set order. The exact list then shows that load added no backup or
  // temporary file.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"gameData2.pso", "visitorData2.pso"}));
}

// As the game would: a damaged save with a good backup loads the backup (and says so), nothing changes.
TEST_F(SaveToolTest, LoadFallsBackToTheBackupAsTheGameDoes) {
  fs::copy_file(fixtures / "v071/gameData2.pso", dir / "gameData2.pso.bak");
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the tool starts.
  std::ofstream(dir / "gameData2.pso") << "torn";
  const ToolRun run = Tool("load --data-dir " + dir.string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("the backup was used: gameData2.pso: "), std::string::npos) << run.out;
  // The backup notice precedes the JSON in the merged output, so parsing starts at the object's
  // first key.
  const auto j = nlohmann::json::parse(run.out.substr(run.out.find("{\"gameData\"")));
  EXPECT_EQ(j["gameData"]["runtime"], 7000);
  EXPECT_EQ(Slurp(dir / "gameData2.pso"), "torn");
}

TEST_F(SaveToolTest, BadInputGetsAClearMessageAndAFailingExit) {
  std::ofstream(dir / "plain.json") << "{\"runtime\":1}";
  std::ofstream(dir / "broken.json") << "{\"runtime\":";
  fs::create_directories(dir / "bad");
  std::ofstream(dir / "bad/gameData2.pso") << "garbage";
  fs::create_symlink(dir / "plain.json", dir / "link.pso");
  ASSERT_EQ(::mkfifo((dir / "fifo.pso").c_str(), 0644), 0);
  const std::string json = (fixtures / "v071/gameData2.json").string();
  struct Case {
    std::string args;
    int status;
    const char* message;
  };
  // Status 1 is a command that failed on its files, 2 a wrong command line. The last row's empty
  // message is found in any output, so that row checks only the status and the hint.
  const Case cases[] = {
      {"dump " + (dir / "plain.json").string(), 1, "not a save container"},
      {"dump " + (dir / "missing.pso").string(), 1, "no such file"},
      {"dump " + dir.string(), 1, "is a directory, not a file"},
      {"pack " + (dir / "broken.json").string() + " " + (dir / "x.pso").string(), 1, "not valid JSON"},
      {"load --data-dir " + (dir / "bad").string(), 1, "cannot load: gameData2.pso"},
      {"load --data-dir " + (dir / "nowhere").string(), 1, "no such directory"},
      {"load --data-dir " + (dir / "plain.json").string(), 1, "plain.json: is a file, not a directory"},
      // pack replaces only a regular file: never a link, FIFO, device or directory.
      {"pack " + json + " " + (dir / "link.pso").string(), 1, "link.pso is a symbolic link"},
      {"pack " + json + " " + (dir / "fifo.pso").string(), 1, "fifo.pso is a FIFO"},
      {"pack " + json + " /dev/null", 1, "/dev/null is a device"},
      {"pack " + json + " " + (dir / "bad").string(), 1, "bad is a directory"},
      {"load", 2, "needs --data-dir"},
      {"frobnicate", 2, "unknown command"},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << ": " << run.out;
    if (c.status == 2) {
      const auto hint = run.out.find("--help");
      EXPECT_NE(hint, std::string::npos) << c.args << ": " << run.out;
      // Searching again from one past the first hit proves the hint is printed once.
      EXPECT_EQ(run.out.find("--help", hint + 1), std::string::npos) << "one hint: " << run.out;
    }
  }
  // Checked after all the cases: the refused targets are still what they were. read_symlink reads
  // the link itself, so a link replaced by a regular file would fail here.
  EXPECT_EQ(Slurp(dir / "bad/gameData2.pso"), "garbage");
  EXPECT_EQ(fs::read_symlink(dir / "link.pso"), dir / "plain.json");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.pso"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(Tool("--help").status, 0);
}
