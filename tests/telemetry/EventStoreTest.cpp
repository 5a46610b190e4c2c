// The tracking database: first start, update, the old scheme, damaged files, the clean-ups and
// their reports, sessions across pauses, and the switch that keeps everything off.

#include <fstream>

#include "platform/crypto/Hmac.h"
#include "telemetry/TrackingDatabase.h"
#include "tests/telemetry/TelemetryFixture.h"

namespace db = engine::db;
using telemetry::EventRow;

// Builds a tracking database on disk as some earlier run could have left it, starts the real
// client on it, and then reads the rows back with plain SQL through a second connection. A test
// therefore goes through the same steps in order: write files or rows, StartClient, Settle,
// inspect. Storage contents and the prepared database must be in place before StartClient, because
// the first start decides from them between install, update, upgrade and clean-up. Ages are
// measured on the test clock, so no test waits for real days. The two EventStoreQueue tests at the
// end leave the client out and drive the store's queue directly.
class EventStoreTest : public TelemetryFixture {
 protected:
  // The tests judge the rows in the local file, so uploads are off for the whole class. The
  // constructor runs before each test body, ahead of its StartClient.
  EventStoreTest() { uploads = false; }
  std::filesystem::path DbFile() const { return dataDir() / "tracking.sql"; }
  db::Database Inspect() { return db::Database::Open(DbFile()); }
  // Returns the event types in the order they were stored, since the ids count upwards. The flush
  // comes first because inserts are queued, and a row still waiting would be missing from the
  // file.
  std::vector<std::string> Types() {
    client->Flush();
    std::vector<std::string> out;
    auto d = Inspect();
    auto s = d.Prepare("SELECT type FROM events ORDER BY id");
    while (s.Step())
      out.push_back(s.Text(0));
    return out;
  }
  // Gives the parameters of the newest event of this type, as the highest id comes first. Without
  // such a row the result is an empty string, which tests use to show that an event was not
  // logged.
  std::string Parameters(const std::string& type) {
    client->Flush();
    auto d = Inspect();
    auto s = d.Prepare("SELECT parameters FROM events WHERE type = ? ORDER BY id DESC");
    s.Bind(1, type);
    return s.Step() ? s.Text(0) : "";
  }
  // Creates the database as an earlier run would have, then lets `fill` add to it.
  void Prepare(const std::function<void(db::Database&)>& fill) {
    // The connection is local, so it is closed again on return, before the test starts the client
    // on the same file.
    auto d = db::Database::Open(DbFile());
    fill(d);
  }
  // Steps the world until the device id is known, which shows that the opened database has
  // reported back, then flushes the queued events. A time-out is not reported here, so tests that
  // depend on the id check it themselves.
  void Settle() {
    StepUntil([&] { return client->deviceId().has_value(); }, 5000);
    client->Flush();
  }
  // Reads the test clock, not the system's. Rows dated relative to this value have an exact age
  // for the client, whatever the day the test runs on.
  std::int64_t NowMs() const { return clock.UtcNow().ToUnixMilliseconds(); }
};

TEST_F(EventStoreTest, FirstStartStoresANewDeviceAndLogsTheInstall) {
  // Written before the start so that the install event can carry it; the expected parameters below
  // contain this variant.
  storage->Write("currentVariant", "Base/DoublePrice");
  StartClient();
  Settle();
  ASSERT_TRUE(client->deviceId());
  // 36 characters is the length of a UUID in text form: 32 hex digits and four hyphens.
  EXPECT_EQ(client->deviceId()->size(), 36u);
  const auto types = Types();
  // Guards the iterator arithmetic below. Only the first three types are fixed; later events may
  // follow them.
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + 3),
            (std::vector<std::string>{"appinstall", "appstart", "deviceinfo"}));
  EXPECT_EQ(Parameters("appinstall"),
            "{\"build_number\":108,\"bundle_version\":\"1.8.9\",\"variant\":\"Base/DoublePrice\"}");
  auto d = Inspect();
  auto prefs = d.Prepare("SELECT deviceId, buildNumber, bundleVersion, scheme_version FROM preferences");
  ASSERT_TRUE(prefs.Step());
  EXPECT_EQ(prefs.Text(0), *client->deviceId());
  // The build number is a TEXT column and reads back as a string here, although the event above
  // carries it as the JSON number 108.
  EXPECT_EQ(prefs.Text(1), "108");
  EXPECT_EQ(prefs.Int64(3), 1);
  EXPECT_EQ(d.IntegrityCheck(), "ok");
}

TEST_F(EventStoreTest, AnOlderInstallWithASaveLogsAnUpdateFromItsSaveDate) {
  storage->Write("gameData2.pso", "x");
  storage->Write("currentVariant", "Base/DoublePrice\n");  // a line end, as an editor leaves it
  StartClient();
  Settle();
  const std::string p = Parameters("appupdate");
  EXPECT_NE(p.find("\"to_build_number\":108,\"to_bundle_version\":\"1.8.9\",\"from_persist_date\":"),
            std::string::npos)
      << p;
  EXPECT_NE(p.find(",\"variant\":\"Base/DoublePrice\"}"), std::string::npos) << p;
  EXPECT_EQ(Parameters("appinstall"), "");
}

// The stored build 100 differs from the running 108. The event has to take its from_ values from
// the row before the row is overwritten, so the test checks both: the event names 100 and 1.8.0,
// the row afterwards holds 108 and 1.8.9. The device id must survive the change.
TEST_F(EventStoreTest, AChangedBuildUpdatesTheRowAndReportsTheStoredValues) {
  Prepare([](db::Database& d) {
    d.Exec(
        "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId TEXT, type TEXT, "
        "parameters TEXT )");
    d.Exec(
        "CREATE TABLE preferences (deviceId TEXT PRIMARY KEY, buildNumber TEXT, bundleVersion TEXT, "
        "scheme_version INTEGER NOT NULL)");
    d.Exec("INSERT INTO preferences VALUES ('dev-1', '100', '1.8.0', 1)");
  });
  StartClient();
  Settle();
  EXPECT_EQ(client->deviceId(), "dev-1");
  EXPECT_EQ(Parameters("appupdate"),
            "{\"to_build_number\":108,\"to_bundle_version\":\"1.8.9\",\"from_build_number\":100,\"from_"
            "bundle_version\":\"1.8.0\"}");
  auto d = Inspect();
  auto s = d.Prepare("SELECT buildNumber, bundleVersion FROM preferences");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Text(0), "108");
  EXPECT_EQ(s.Text(1), "1.8.9");
}

// The old scheme has created_at instead of ts and no scheme_version column. An upgrade must keep
// the row ids and the device id, convert the times and end at scheme version 1.
TEST_F(EventStoreTest, AnOldSchemeDatabaseIsUpgradedRowByRow) {
  Prepare([](db::Database& d) {
    d.Exec(
        "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, created_at INTEGER, sessionId TEXT, type "
        "TEXT, parameters TEXT)");
    d.Exec("CREATE TABLE preferences (deviceId TEXT PRIMARY KEY, buildNumber TEXT, bundleVersion TEXT)");
    d.Exec("INSERT INTO preferences VALUES ('dev-0', '108', '1.8.9')");
    // A minute before the test clock's start, plus 456.7 microseconds, as a file time.
    d.Exec("INSERT INTO events VALUES (7, 134116991400004567, 's', 'Old', '{}')");
  });
  StartClient();
  Settle();
  auto d = Inspect();
  auto s = d.Prepare("SELECT id, ts FROM events WHERE type = 'Old'");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Int64(0), 7);
  // File times count 100-nanosecond ticks from 1601, so 10,000 make a millisecond.
  // 134116991400004567 / 10000 gives 13411699140000 after dropping the fraction, and taking off
  // the 11644473600000 ms between 1601 and 1970 leaves 1767225540000.
  EXPECT_EQ(s.Int64(1), 1767225540000);  // floor(created_at / 10000) - 11644473600000
  auto v = d.Prepare("SELECT scheme_version FROM preferences");
  ASSERT_TRUE(v.Step());
  EXPECT_EQ(v.Int64(0), 1);
  EXPECT_EQ(client->deviceId(), "dev-0");
  EXPECT_EQ(Parameters("appupdate"), "");  // same build: no update event
}

// A file that can't be read, or that has a newer scheme, is set aside under a .corrupt- name and
// replaced; one that is merely incomplete is finished in place. Both ways lead to a device id and
// an appinstall event, because none of these files offers a usable device row. That holds for the
// newer scheme too: its row 'd' goes aside with the file.
TEST_F(EventStoreTest, DamagedOrHalfCreatedDatabasesNeverStopTheStart) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool movedAside;
  } cases[] = {
      {"garbage", [](const std::filesystem::path& f) { std::ofstream(f) << std::string(5000, 'z'); }, true},
      {"empty file", [](const std::filesystem::path& f) { std::ofstream{f}; }, false},
      {"events table only",
       [](const std::filesystem::path& f) {
         auto d = db::Database::Open(f);
         d.Exec(
             "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId "
             "TEXT, type TEXT, parameters TEXT )");
       },
       false},
      {"no device row",
       [](const std::filesystem::path& f) {
         auto d = db::Database::Open(f);
         d.Exec(
             "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId TEXT, type "
             "TEXT, parameters TEXT )");
         d.Exec(
             "CREATE TABLE preferences (deviceId TEXT PRIMARY KEY, buildNumber TEXT, bundleVersion TEXT, "
             "scheme_version INTEGER NOT NULL)");
       },
       false},
      {"newer scheme",
       [](const std::filesystem::path& f) {
         auto d = db::Database::Open(f);
         d.Exec(
             "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId TEXT, type "
             "TEXT, parameters TEXT )");
         d.Exec(
             "CREATE TABLE preferences (deviceId TEXT PRIMARY KEY, buildNumber TEXT, bundleVersion TEXT, "
             "scheme_version INTEGER NOT NULL)");
         d.Exec("INSERT INTO preferences VALUES ('d', '108', '1.8.9', 2)");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty directory; otherwise a .corrupt- file from the case before
    // would be counted again below.
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directories(dataDir());
    c.make(DbFile());
    StartClient();
    Settle();
    ASSERT_TRUE(client->deviceId());
    const auto types = Types();
    EXPECT_NE(std::find(types.begin(), types.end(), "appinstall"), types.end());
    EXPECT_EQ(Inspect().IntegrityCheck(), "ok");
    bool aside = false;
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
      aside |= e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, c.movedAside);
    // Ends this case's client and gives the world a step to carry that out before the next round
    // deletes the directory.
    world->Destroy(client->gameObject());
    world->Step(0.1f);
  }
}

// The clean-up works on whole sessions. Session "old" has one row of 8 days, beyond the 7-day
// limit, and two rows only a minute old, and all three must go together with the two picture files
// named by the screenshot row. Session "fresh" has no old row and stays.
TEST_F(EventStoreTest, ASessionWithOneOldRowGoesAsAWholeWithItsPictures) {
  const std::int64_t now = NowMs();
  const std::int64_t day = 24LL * 3600 * 1000;
  storage->CreateDirectory("screenshots");
  storage->Write("screenshots/1_top.jpg", "t");
  storage->Write("screenshots/1_bottom.jpg", "b");
  Prepare([&](db::Database& d) {
    d.Exec(
        "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId TEXT, type TEXT, "
        "parameters TEXT )");
    d.Exec(
        "CREATE TABLE preferences (deviceId TEXT PRIMARY KEY, buildNumber TEXT, bundleVersion TEXT, "
        "scheme_version INTEGER NOT NULL)");
    d.Exec("INSERT INTO preferences VALUES ('d', '108', '1.8.9', 1)");
    auto ins = d.Prepare("INSERT INTO events (ts, sessionId, type, parameters) VALUES (?, ?, ?, ?)");
    // One prepared statement serves all rows, so it is reset before new values are bound.
    auto add = [&](std::int64_t ts, const char* session, const char* type, const std::string& params) {
      ins.Reset();
      ins.Bind(1, ts)
          .Bind(2, std::string_view(session))
          .Bind(3, std::string_view(type))
          .Bind(4, params)
          .Run();
    };
    add(now - 8 * day, "old", "E", "{}");
    add(now - 60'000, "old", "E", "{}");
    add(now - 60'000, "old", "screenshot",
        "{\"top_image\":\"screenshots/1_top.jpg\",\"bottom_image\":\"screenshots/"
        "1_bottom.jpg\",\"top_byte_count\":1,\"bottom_byte_count\":1}");
    // A report of an earlier clean-up, itself 9 days old. Its amount must not be lost when it is
    // deleted, so the new report takes it over.
    add(now - 9 * day, "old2", "SessionsDeleted", "{\"deleted_till\":5,\"amount\":4}");
    add(now - 60'000, "fresh", "E", "{}");
  });
  StartClient();
  Settle();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events WHERE sessionId = 'old'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events WHERE sessionId = 'fresh'"), 1);
  EXPECT_FALSE(storage->Exists("screenshots/1_top.jpg"));
  EXPECT_FALSE(storage->Exists("screenshots/1_bottom.jpg"));
  // One report, carrying the earlier report's amount plus the one old row, with the new cut-off.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events WHERE type = 'SessionsDeleted'"), 1);
  // The amount is 4 from the earlier report plus 1, so the two young rows that left with session
  // "old" are not counted. The cut-off is exactly seven days before the time read at the top of
  // the test.
  EXPECT_EQ(Parameters("SessionsDeleted"),
            "{\"deleted_till\":" + std::to_string(now - 7 * day) + ",\"amount\":5}");
}

// The 450 pictures add up to 22,500,000 bytes. Keeping the newest 401 leaves 20,050,000, and the
// 49 oldest, i = 0 to 48, are removed. The oldest survivor is then i = 49, and deleted_till in the
// report is the time of i = 48, the newest one removed. All rows are under eight minutes old, so
// the age limit plays no part.
TEST_F(EventStoreTest, TheNewestPicturesUpToTheCapStayAndTheRestAreReported) {
  const std::int64_t now = NowMs();
  Prepare([&](db::Database& d) {
    d.Exec(
        "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId TEXT, type TEXT, "
        "parameters TEXT )");
    d.Exec(
        "CREATE TABLE preferences (deviceId TEXT PRIMARY KEY, buildNumber TEXT, bundleVersion TEXT, "
        "scheme_version INTEGER NOT NULL)");
    d.Exec("INSERT INTO preferences VALUES ('d', '108', '1.8.9', 1)");
    auto ins =
        d.Prepare("INSERT INTO events (ts, sessionId, type, parameters) VALUES (?, 's', 'screenshot', ?)");
    // A single transaction for all 450 rows spares SQLite a commit for each insert.
    db::InTransaction(d, [&] {
      for (int i = 0; i < 450; ++i) {  // 50,000 bytes each, newest last
        ins.Reset();
        ins.Bind(1, now - 450'000 + std::int64_t{i} * 1000);
        ins.Bind(2, "{\"top_image\":\"screenshots/" + std::to_string(i) +
                        "_top.jpg\",\"bottom_image\":\"screenshots/" + std::to_string(i) +
                        "_bottom.jpg\",\"top_byte_count\":25000,\"bottom_byte_count\":25000}");
        ins.Run();
      }
    });
  });
  StartClient();
  Settle();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events WHERE type = 'screenshot'"), 401);
  EXPECT_EQ(Count("SELECT MIN(ts) FROM events WHERE type = 'screenshot'"),
            now - 450'000 + std::int64_t{49} * 1000);
  EXPECT_EQ(
      Parameters("ScreenshotsDeleted"),
      "{\"deleted_till\":" + std::to_string(now - 450'000 + std::int64_t{48} * 1000) + ",\"amount\":49}");
}

TEST_F(EventStoreTest, PicturesWithoutARowFromAnEarlierRunAreRemovedAtStart) {
  storage->CreateDirectory("screenshots");
  storage->Write("screenshots/5_top.jpg", "t");
  storage->Write("screenshots/notes.txt", "kept: not a picture name");
  // File times follow the system clock, not the test clock. Going back 400 days makes the picture
  // plainly older than this run.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(dataDir() / "screenshots/5_top.jpg", old);
  StartClient();
  Settle();
  EXPECT_FALSE(storage->Exists("screenshots/5_top.jpg"));
  EXPECT_TRUE(storage->Exists("screenshots/notes.txt"));
}

// The limit is inclusive: 29 seconds away keeps the session id, 30 seconds replaces it. Both
// returns log an appresume, whether or not the session changed, hence the count of two.
TEST_F(EventStoreTest, APauseOfThirtySecondsStartsANewSession) {
  StartClient();
  Settle();
  const std::string first = client->sessionId();
  client->HandlePause(true);
  clock.AdvanceSeconds(29);
  client->HandlePause(false);
  EXPECT_EQ(client->sessionId(), first);
  client->HandlePause(true);
  clock.AdvanceSeconds(30);
  client->HandlePause(false);
  EXPECT_NE(client->sessionId(), first);
  const auto types = Types();
  EXPECT_EQ(std::count(types.begin(), types.end(), "appresume"), 2);
}

TEST_F(EventStoreTest, EventsLoggedBeforeInitWaitForItAndComeFirst) {
  // Creates the client without calling Init, so that an event can be logged while no database is
  // open yet.
  StartClient(false);
  client->LogEvent("Early", TrackingParameters{});
  client->Init();
  Settle();
  const auto types = Types();
  ASSERT_GE(types.size(), 3u);
  // The install event still takes the first place. "Early" comes next, in the place that appstart
  // has on an ordinary first start.
  EXPECT_EQ(types[0], "appinstall");
  EXPECT_EQ(types[1], "Early");
}

TEST_F(EventStoreTest, WithoutAnAddressOrWithTelemetryOffNothingIsStored) {
  // Tests each reason by itself: round 0 keeps the default settings with no server address, round
  // 1 has an address but telemetry switched off. In both, not even the database file may appear.
  for (int off = 0; off < 2; ++off) {
    settings = {};
    if (off == 1) {
      settings.serverAddress = "http://127.0.0.1:9";
      settings.telemetryEnabled = false;
    }
    StartClient();
    client->LogEvent("E", TrackingParameters{});
    world->Step(0.1f);
    EXPECT_FALSE(client->enabled());
    EXPECT_FALSE(std::filesystem::exists(DbFile()));
    world->Destroy(client->gameObject());
    world->Step(0.1f);
  }
}

// With a cap of 10, twelve inserts keep E0 to E9 and drop the last two, so it is the newest events
// that are refused, not the oldest waiting ones.
TEST(EventStoreQueue, WritesInOrderInBatchesAndCountsWhatItDropsPastItsCap) {
  auto queue = std::make_shared<engine::MainThreadQueue>();
  telemetry::EventStore::Options options;
  options.maxPendingEvents = 10;
  telemetry::EventStore store(queue, options);
  // Events wait for the database; past the cap they are dropped and counted.
  for (int i = 0; i < 12; ++i)
    store.Insert(EventRow{0, i, "s", std::string("E") + std::to_string(i), "{}"});
  EXPECT_EQ(store.droppedEvents(), 2u);
  store.Open([] {
    auto d = db::Database::OpenInMemory();
    d.Exec(
        "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId TEXT, type TEXT, "
        "parameters TEXT )");
    return std::optional<db::Database>(std::move(d));
  });
  std::vector<std::string> read;
  // The first function runs against the database, the second receives its result through the
  // main-thread queue. That is why the test needs both Flush and RunPending, in that order, before
  // it looks at the result.
  store.Read<std::vector<std::string>>(
      [](db::Database* d) {
        std::vector<std::string> out;
        auto s = d->Prepare("SELECT type FROM events ORDER BY id");
        while (s.Step())
          out.push_back(s.Text(0));
        return out;
      },
      [&](std::vector<std::string> r) { read = std::move(r); });
  ASSERT_TRUE(store.Flush());
  queue->RunPending();
  // The opener ran after the first ten inserts were queued, and they were kept for it.
  ASSERT_EQ(read.size(), 10u);
  EXPECT_EQ(read.front(), "E0");
  EXPECT_EQ(read.back(), "E9");
}

// Checks that a lock outlasting SQLite's own waiting time delays the writes but neither loses nor
// repeats them.
TEST(EventStoreQueue, ABusyDatabaseIsRetriedUntilTheEventsAreWritten) {
  const auto dir = std::filesystem::temp_directory_path() / ("bazaar-busy-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "tracking.sql";
  auto queue = std::make_shared<engine::MainThreadQueue>();
  {
    telemetry::EventStore store(queue);
    telemetry::StartFacts facts;
    facts.sessionId = "s";
    store.Open([&] {
      telemetry::OpenResult result;
      return telemetry::OpenTrackingDatabase(file, facts, result);
    });
    // Waits until the opener has created the tables. Taking the exclusive lock earlier would block
    // the opening instead of the inserts.
    ASSERT_TRUE(store.Flush());
    // Another process holds the write lock for longer than the busy time-out (2 s).
    auto other = db::Database::Open(file);
    other.Exec("BEGIN EXCLUSIVE");
    for (int i = 0; i < 50; ++i)
      store.Insert(EventRow{0, i, "s", "Busy", "{}"});
    // The lock is let go after 2.5 seconds, past the 2-second time-out, so a first attempt to
    // write meets a busy database. The flush below may wait 15 seconds, which leaves ample time
    // for a retry.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      other.Exec("COMMIT");
    });
    EXPECT_TRUE(store.Flush(15'000));
    // The thread uses the connection by reference, so it must have ended before the connection
    // goes out of scope.
    release.join();
    EXPECT_EQ(store.droppedEvents(), 0u);
  }
  auto d = db::Database::Open(file);
  auto s = d.Prepare("SELECT COUNT(*) FROM events WHERE type = 'Busy'");
  ASSERT_TRUE(s.Step());
  // Exactly 50: fewer would mean lost events, more would mean that a retry wrote a batch twice.
  EXPECT_EQ(s.Int64(0), 50);
  std::filesystem::remove_all(dir);
}

namespace {

// A data directory of its own with a tracking database made by an earlier run.
struct LockFixture {
  LockFixture() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    facts.sessionId = "s";
    telemetry::OpenResult first;
    auto d = telemetry::OpenTrackingDatabase(file, facts, first);
    deviceId = first.deviceId;
  }
  ~LockFixture() { std::filesystem::remove_all(dir); }
  std::int64_t Count(const char* type) {
    auto d = db::Database::Open(file);
    auto s = d.Prepare("SELECT COUNT(*) FROM events WHERE type = ?");
    s.Bind(1, std::string(type));
    return s.Step() ? s.Int64(0) : -1;
  }
  bool AnythingMovedAside() const {
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bazaar-lock-" + std::to_string(::getpid()));
  const std::filesystem::path file = dir / "tracking.sql";
  telemetry::StartFacts facts;
  std::string deviceId;
};

}  // namespace

TEST(EventStoreQueue, ADatabaseLockedAtStartIsWaitedForNotMovedAside) {
  LockFixture f;
  auto queue = std::make_shared<engine::MainThreadQueue>();
  auto other = db::Database::Open(f.file);  // another process, holding the lock through the start
  other.Exec("BEGIN EXCLUSIVE");
  auto opened = std::make_shared<telemetry::OpenResult>();
  {
    telemetry::EventStore store(queue);
    store.Open([&] { return telemetry::OpenTrackingDatabase(f.file, f.facts, *opened); });
    for (int i = 0; i < 73; ++i)
      store.Insert(EventRow{0, i, "s", "Queued", "{}"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    other.Exec("COMMIT");
    EXPECT_TRUE(store.Flush(15'000));
  }
  EXPECT_FALSE(opened->inMemory) << opened->problem;
  EXPECT_EQ(opened->deviceId, f.deviceId) << "the same database, not a new one";
  EXPECT_FALSE(f.AnythingMovedAside());
  EXPECT_EQ(f.Count("Queued"), 73);
}

TEST(EventStoreQueue, AQuitWhileAnotherProcessHoldsTheLockTakesAboutASecond) {
  LockFixture f;
  auto queue = std::make_shared<engine::MainThreadQueue>();
  auto store = std::make_unique<telemetry::EventStore>(queue);
  store->Open([&] {
    telemetry::OpenResult result;
    return telemetry::OpenTrackingDatabase(f.file, f.facts, result);
  });
  ASSERT_TRUE(store->Flush());
  auto other = db::Database::Open(f.file);
  other.Exec("BEGIN EXCLUSIVE");  // held past the quit
  for (int i = 0; i < 20; ++i)
    store->Insert(EventRow{0, i, "s", "Late", "{}"});
  const auto start = std::chrono::steady_clock::now();
  store.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  // The bound is one second of waiting for the lock (the old quit took seven); room for a slow machine.
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  other.Exec("ROLLBACK");
  EXPECT_FALSE(f.AnythingMovedAside());
}

TEST(EventStoreQueue, ADatabaseDeletedUnderTheRunningGameIsStartedAfresh) {
  LockFixture f;
  auto queue = std::make_shared<engine::MainThreadQueue>();
  {
    telemetry::EventStore store(queue);
    store.Open(
        [&] {
          telemetry::OpenResult result;
          return telemetry::OpenTrackingDatabase(f.file, f.facts, result);
        },
        [&, identity = telemetry::IdentityOf(f.file)] { return telemetry::IdentityOf(f.file) == identity; });
    store.Insert(EventRow{0, 1, "s", "Before", "{}"});
    ASSERT_TRUE(store.Flush());
    for (const char* extra : {"", "-wal", "-shm"})
      std::filesystem::remove(f.file.string() + extra);
    for (int i = 0; i < 5; ++i)
      store.Insert(EventRow{0, i, "s", "After", "{}"});
    ASSERT_TRUE(store.Flush());
  }
  ASSERT_TRUE(std::filesystem::exists(f.file));
  EXPECT_EQ(f.Count("After"), 5) << "the events after the deletion are in the new file";
  EXPECT_EQ(f.Count("Before"), 0);
}
