// The game killed with SIGKILL at 20 moments of a run with uploads to a local collector: the
// tracking database always passes its integrity check, every event committed at a kill reaches the
// collector in a later run, and no picture file is left without its row.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "telemetry/TrackingDatabase.h"
#include "tools/collector/Collector.h"

namespace {

namespace db = engine::db;
using Key = std::tuple<std::string, std::int64_t, std::string>;  // session, time, name

// Starts the real game as a child process, kills it at varying moments and keeps a set of all rows
// found committed after each kill. One last undisturbed run on the same data directory then
// delivers what is left, and the set is compared with the collector's database. The ids here go to
// both the collector's options and the game's settings, so that the two agree.
constexpr const char* AuthId = "6a1f4f1e-3c2b-4d5e-8f90-123456789abc";
constexpr const char* Secret = "0123456789abcdef";

pid_t StartGame(const std::filesystem::path& dataDir, const char* frames) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(BAZAAR_GAME, BAZAAR_GAME, "--headless", "--fps", "0", "--frames", frames, "--data-dir",
          dataDir.c_str(), static_cast<char*>(nullptr));
    // Reached only if the game could not be started. _exit ends the child at once, without running
    // the test program's exit handlers a second time.
    _exit(127);
  }
  return pid;
}

}  // namespace

TEST(TelemetryKill, KillsNeverDamageTheQueueOrLoseACommittedEvent) {
  const auto dir = std::filesystem::temp_directory_path() / ("bazaar-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto game = dir / "game";
  std::filesystem::create_directories(game);
  collector::Options options;
  options.dataDirectory = dir / "collector";
  options.authId = AuthId;
  options.secret = Secret;
  collector::Collector server(options);
  const int port = server.Start();
  // Written after the server has started, since the port is known only then. The temporary stream
  // closes at the end of the statement, so the file is complete before the game reads it.
  std::ofstream(game / "settings.json")
      << "{\"serverAddress\":\"http://127.0.0.1:" << port << "\",\"authId\":\"" << AuthId
      << "\",\"secret\":\"" << Secret << "\",\"appId\":\"bazaar\"}";

  // A row may be seen after several kills, and a delivered one may be gone by the next; the set
  // keeps each key once across all rounds.
  std::set<Key> committed;
  std::mt19937 random(42);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t pid = StartGame(game, "1000000");
    // Waits between 150 and 1049 ms. The fixed seed repeats the same delays in every run of the
    // test.
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 900));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the process is really gone, so that nothing else has the database open when it
    // is checked.
    waitpid(pid, &status, 0);
    if (!std::filesystem::exists(game / "tracking.sql")) continue;
    db::Database d = db::Database::Open(game / "tracking.sql");
    ASSERT_EQ(d.IntegrityCheck(), "ok");
    db::Statement tables = d.Prepare("SELECT 1 FROM sqlite_master WHERE name = 'events'");
    if (!tables.Step()) continue;  // killed before the first start created its tables
    db::Statement rows = d.Prepare("SELECT sessionId, ts, type FROM events");
    while (rows.Step())
      committed.insert({rows.Text(0), rows.Int64(1), rows.Text(2)});
  }
  // Without any committed row the comparison at the end would pass without proving anything.
  ASSERT_FALSE(committed.empty());

  // A last run long enough to deliver the backlog, ended normally.
  const pid_t pid = StartGame(game, "6000");
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::set<std::string> named;
  {
    db::Database d = db::Database::Open(game / "tracking.sql");
    EXPECT_EQ(d.IntegrityCheck(), "ok");
    db::Statement shots = d.Prepare("SELECT parameters FROM events WHERE type = 'screenshot'");
    while (shots.Step())
      for (const char* key : {"\"top_image\":\"", "\"bottom_image\":\""}) {
        const std::string p = shots.Text(0);
        const auto at = p.find(key);
        if (at != std::string::npos) {
          // In {"top_image":"screenshots/1_top.jpg" the key is found at 1 and is 13 characters
          // long, so the name starts at 14 and runs to the next quote.
          const auto start = at + std::string(key).size();
          named.insert(p.substr(start, p.find('"', start) - start));
        }
      }
  }
  for (const auto& entry : std::filesystem::directory_iterator(game / "screenshots")) {
    const std::string name = "screenshots/" + entry.path().filename().string();
    EXPECT_TRUE(named.count(name)) << name << " has no row";
  }

  server.Stop();
  db::Database received = db::Database::Open(dir / "collector" / "collector.sqlite");
  std::set<Key> arrived;
  db::Statement events = received.Prepare("SELECT session_id, local_event_time, name FROM events");
  while (events.Step())
    arrived.insert({events.Text(0), events.Int64(1), events.Text(2)});
  db::Statement pictures = received.Prepare("SELECT session_id, local_event_time FROM screenshots");
  // Pictures are kept in a table of their own, so the name is filled in here to match the event
  // type in the game's rows.
  while (pictures.Step())
    arrived.insert({pictures.Text(0), pictures.Int64(1), "screenshot"});
  int missing = 0;
  // Counts every missing row but names only the first five, so a large loss doesn't flood the
  // output.
  for (const Key& k : committed)
    if (!arrived.count(k) && ++missing <= 5)
      ADD_FAILURE() << "never delivered: " << std::get<2>(k) << " at " << std::get<1>(k);
  EXPECT_EQ(missing, 0) << "of " << committed.size() << " committed rows";
  std::printf("%zu rows committed at the kills, %zu events and pictures at the collector\n", committed.size(),
              arrived.size());
  std::filesystem::remove_all(dir);
}
