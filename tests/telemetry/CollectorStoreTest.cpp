// The collector's store behind the upload protocol, on SQLite and (run again with
// BAZAAR_TEST_STORE=postgresql) on PostgreSQL: one copy per event across collectors sharing a store,
// a store deleted, truncated or damaged under a running collector, quotas, retention, health and
// metrics.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/crypto/Hmac.h"
#include "platform/db/Database.h"
#include "platform/net/HttpClient.h"
#include "tests/support/TestStore.h"
#include "tools/collector/Collector.h"
#include "tools/collector/PostgresStore.h"
#include "tools/collector/Report.h"

namespace {

constexpr const char* AuthId = "6a1f4f1e-3c2b-4d5e-8f90-123456789abc";
constexpr const char* Secret = "0123456789abcdef";
constexpr std::int64_t Now = 1'767'225'600;  // 2026-01-01 00:00 UTC
constexpr std::int64_t Today = Now / 86400;

std::string Batch(std::int64_t firstTime, int count, const std::string& session = "s1") {
  std::string events;
  for (int i = 0; i < count; ++i) {
    if (i) events += ",";
    events += R"({"local_event_time":)" + std::to_string(firstTime + i) + R"(,"session_id":")" + session +
              R"(","app_id":"bazaar","debug_device":false,"name":"appstart","params":{"n":)" +
              std::to_string(firstTime + i) + "}}";
  }
  return R"({"send_time":)" + std::to_string(Now * 1000) +
         R"(,"timezone":"+01:00","recent_drifts":[],"events":[)" + events + "]}";
}

class CollectorStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestStore::postgres() && TestStore::server().empty())
      GTEST_SKIP() << "BAZAAR_TEST_STORE=postgresql without a server in BAZAAR_TEST_POSTGRES";
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("bazaar-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    http = engine::net::CreateCurlHttpClient({2000, 20000});
  }
  void TearDown() override {
    http.reset();  // no kept-alive connection holds a collector's stop
    collectors.clear();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  collector::Options Make(const std::string& sub = "a") {
    collector::Options o;
    o.dataDirectory = dir / sub;
    o.authId = AuthId;
    o.secret = Secret;
    o.nowSeconds = [] { return Now; };
    o.database = store.database();
    o.logLine = [this](const std::string& line) {
      std::lock_guard lock(logMutex);
      log += line + "\n";
    };
    return o;
  }
  collector::Collector& Start(const collector::Options& o) {
    collectors.push_back(std::make_unique<collector::Collector>(o));
    collectors.back()->Start();
    return *collectors.back();
  }

  engine::net::HttpResponse Send(const collector::Collector& c, const std::string& path,
                                 const std::string& body, const std::string& device = "dev-1") {
    engine::crypto::HmacSha256 signer(Secret);
    const std::string t = std::to_string(clientNow);
    engine::net::HttpRequest r;
    r.method = body.empty() ? "GET" : "POST";
    r.url = "http://127.0.0.1:" + std::to_string(c.port()) + path;
    r.headers = {{"Content-Type", "application/json"},
                 {"Authorization", std::string("HMAC ") + AuthId + "#" + device + ":" + t + ":" +
                                       signer.SignHex("POST+" + path + "+" + t)}};
    r.body = body;
    const auto id = http->Start(r);
    for (;;) {
      if (auto done = http->Poll(id)) return *done;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::int64_t Stored(collector::Collector& c) {
    std::int64_t n = 0;
    for (const auto& [name, count] : c.summary().eventsByName)
      n += count;
    return n;
  }
  std::string Log() {
    std::lock_guard lock(logMutex);
    return log;
  }

  TestStore store;
  std::int64_t clientNow = Now;  // the signature's time
  std::filesystem::path dir;
  std::unique_ptr<engine::net::HttpClient> http;
  std::vector<std::unique_ptr<collector::Collector>> collectors;
  std::mutex logMutex;
  std::string log;
};

TEST_F(CollectorStoreTest, CollectorsSharingAStoreKeepOneCopyOfEveryEvent) {
  // Two processes' worth of collectors on one store (PostgreSQL's normal case; SQLite shares a file).
  collector::Options second = Make("a");
  collector::Collector& a = Start(Make("a"));
  collector::Collector& b = Start(second);
  const std::int64_t today = Today * 86'400'000;
  struct Case {
    const char* what;
    std::string body;
    std::int64_t newRows;
  } cases[] = {
      {"a new batch", Batch(today + 1000, 50), 50},
      {"the same batch again", Batch(today + 1000, 50), 0},
      {"overlapping by half", Batch(today + 1025, 50), 25},
      {"a day far back, without a partition of its own", Batch(today - 400 * 86'400'000LL, 3), 3},
      {"that old batch again", Batch(today - 400 * 86'400'000LL, 3), 0},
      {"another session, same times", Batch(today + 1000, 5, "s2"), 5},
  };
  std::int64_t expected = 0;
  int turn = 0;
  for (const Case& c : cases) {
    collector::Collector& target = (turn++ % 2) ? b : a;
    const auto reply = Send(target, "/events", c.body);
    ASSERT_EQ(reply.status, 201) << c.what << ": " << reply.body;
    expected += c.newRows;
    EXPECT_EQ(Stored(a), expected) << c.what;
  }
  EXPECT_EQ(a.summary().events + b.summary().events, expected);
  EXPECT_EQ(a.summary().duplicateEvents + b.summary().duplicateEvents, 50 + 25 + 3);
}

TEST_F(CollectorStoreTest, ADeviceOverItsDailyQuotaGets429AndOthersGoOn) {
  collector::Options o = Make();
  o.quotas.deviceEvents = 120;
  o.quotas.fleetEvents = 250;
  collector::Collector& c = Start(o);
  const std::int64_t t = Today * 86'400'000;
  EXPECT_EQ(Send(c, "/events", Batch(t, 100), "dev-1").status, 201);
  const auto refused = Send(c, "/events", Batch(t + 100, 30), "dev-1");
  EXPECT_EQ(refused.status, 429) << refused.body;
  EXPECT_EQ(Send(c, "/events", Batch(t + 100, 20), "dev-1").status, 201);  // what is left of the day
  EXPECT_EQ(Send(c, "/events", Batch(t, 100), "dev-2").status, 201);
  // 220 of the fleet's 250 are spent: a third device's 40 are refused too.
  EXPECT_EQ(Send(c, "/events", Batch(t, 40), "dev-3").status, 429);
  EXPECT_EQ(Stored(c), 220);
  EXPECT_NE(Log().find(R"("event":"quota reached")"), std::string::npos);
  // The next day starts afresh.
  o.nowSeconds = [] { return Now + 86400; };
  clientNow = Now + 86400;
  http = engine::net::CreateCurlHttpClient({2000, 20000});
  collectors.clear();
  collector::Collector& tomorrow = Start(o);
  EXPECT_EQ(Send(tomorrow, "/events", Batch(t + 86'400'000, 100), "dev-1").status, 201);
}

TEST_F(CollectorStoreTest, HealthAndMetricsReportTheStore) {
  collector::Collector& c = Start(Make());
  ASSERT_EQ(Send(c, "/events", Batch(Today * 86'400'000, 10)).status, 201);
  ASSERT_EQ(Send(c, "/events", Batch(Today * 86'400'000, 10)).status, 201);
  const auto health = Send(c, "/health", "");
  EXPECT_EQ(health.status, 200) << health.body;
  const auto metrics = Send(c, "/metrics", "");
  ASSERT_EQ(metrics.status, 200);
  for (const char* line :
       {"# TYPE bazaar_collector_requests_total counter\n",
        "bazaar_collector_requests_total{path=\"/events\",status=\"201\"} 2\n",
        "bazaar_collector_events_stored_total 10\n", "bazaar_collector_events_duplicate_total 10\n",
        "# TYPE bazaar_collector_batch_seconds histogram\n", "bazaar_collector_batch_seconds_count 2\n",
        "bazaar_collector_batch_seconds_bucket{le=\"+Inf\"} 2\n"})
    EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\nin\n" << metrics.body;
}

TEST_F(CollectorStoreTest, RetentionDropsWholeDaysBeforeTheKeptOnes) {
  collector::Options o = Make();
  collector::Collector& c = Start(o);
  const std::int64_t day = 86'400'000;
  ASSERT_EQ(Send(c, "/events", Batch((Today - 40) * day, 4)).status, 201);
  ASSERT_EQ(Send(c, "/events", Batch((Today - 1) * day, 3)).status, 201);
  ASSERT_EQ(Send(c, "/events", Batch(Today * day, 2)).status, 201);
  EXPECT_GE(c.store().DropDaysBefore(Today - 30), TestStore::postgres() ? 0 : 1);
  EXPECT_EQ(Stored(c), 5);
  EXPECT_GE(c.store().DropDaysBefore(Today), 1);  // yesterday's partition (or rows) go
  EXPECT_EQ(Stored(c), 2);
  // What was dropped may arrive again and is stored again (it is new to the store).
  EXPECT_EQ(Send(c, "/events", Batch((Today - 1) * day, 3)).status, 201);
  EXPECT_EQ(Stored(c), 5);
}

// The store vanishes or breaks under a running collector: the next batch gets 503 (never a 201 for
// data that is gone), the collector starts a fresh store and logs it, and the resend is stored.
class StoreDamageTest : public CollectorStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoreDamageTest, IsAnswered503ThenRecoveredWithoutARestart) {
  const std::string damage = GetParam();
  if (TestStore::postgres() != (damage.rfind("pg-", 0) == 0)) GTEST_SKIP() << "a damage of the other store";
  collector::Collector& c = Start(Make());
  const std::int64_t t = Today * 86'400'000;
  ASSERT_EQ(Send(c, "/events", Batch(t, 1000)).status, 201);
  const std::filesystem::path file = dir / "a" / "collector.sqlite";
  if (damage == "deleted") {
    std::filesystem::remove(file);
  } else if (damage == "truncated") {
    std::filesystem::resize_file(file, 0);
  } else if (damage == "cut in half") {
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  } else if (damage == "overwritten") {
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << "this is no database at all";
  } else if (damage == "replaced") {
    std::filesystem::remove(file);
    std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
  } else if (damage == "pg-tables-dropped") {
    auto admin =
        engine::db::PgConnection::Connect(TestStore::WithSchema(TestStore::server(), store.schema()), 5000);
    admin.Exec("DROP TABLE events, pictures, quota CASCADE", 10000);
  }
  const auto first = Send(c, "/events", Batch(t + 5000, 10));
  // On PostgreSQL the quota exchange (at most a second apart) may meet the dropped tables first and
  // rebuild them; then this batch lands in the rebuilt tables and its 201 is true.
  const bool rebuiltBefore = damage == "pg-tables-dropped" && first.status == 201 &&
                             Log().find(R"("event":"store replaced")") != std::string::npos;
  if (!rebuiltBefore) {
    EXPECT_EQ(first.status, 503) << first.body;
  }
  EXPECT_NE(Log().find(R"("event":"store)"), std::string::npos) << Log();
  const auto again = Send(c, "/events", Batch(t + 5000, 10));
  EXPECT_EQ(again.status, 201) << again.body;
  EXPECT_EQ(Stored(c), 10) << "a fresh store holds the resent batch";
  EXPECT_EQ(Send(c, "/health", "").status, 200);
}

INSTANTIATE_TEST_SUITE_P(Damages, StoreDamageTest,
                         ::testing::Values("deleted", "truncated", "cut in half", "overwritten", "replaced",
                                           "pg-tables-dropped"),
                         [](const auto& param) {
                           std::string name = param.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(CollectorStoreTest, ADamagedFileAtStartIsKeptAsideAndAFreshStoreServes) {
  if (TestStore::postgres()) GTEST_SKIP() << "SQLite only";
  std::filesystem::create_directories(dir / "a");
  std::ofstream(dir / "a" / "collector.sqlite", std::ios::binary) << std::string(4096, '\x7f');
  collector::Collector& c = Start(Make());
  EXPECT_EQ(Send(c, "/events", Batch(Today * 86'400'000, 5)).status, 201);
  EXPECT_EQ(Stored(c), 5);
  EXPECT_NE(Log().find(R"("event":"store recovered")"), std::string::npos) << Log();
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "a"))
    aside += entry.path().filename().string().rfind("collector.sqlite.damaged-", 0) == 0;
  EXPECT_EQ(aside, 1) << "the damaged file is kept for a closer look";
}

// Requests that arrive while a commit is under way are written together in the next transaction
// (their rows share its transaction id), each counted on its own, a copy of a batch in the same group
// as duplicates; a batch the database refuses fails alone and the others of its group are stored.
TEST_F(CollectorStoreTest, BatchesArrivingTogetherShareOneCommitAndARefusedOneFailsAlone) {
  if (!TestStore::postgres()) GTEST_SKIP() << "PostgreSQL only";
  collector::PostgresOptions o;
  o.conninfo = store.database();
  o.poolSize = 4;
  o.writers = 1;
  o.today = Today;
  collector::PostgresStore pg(o);
  const auto batch = [](int i, const std::string& name) {
    collector::EventBatch b;
    b.deviceId = "dev-" + std::to_string(i % 10);
    b.sendTime = Now * 1000;
    b.timezone = "+00:00";
    b.receivedAt = Now;
    for (int k = 0; k < 10; ++k)
      b.events.push_back({"s-" + std::to_string(i), Today * 86'400'000 + k, name, "{}", "bazaar", false});
    return b;
  };
  auto admin =
      engine::db::PgConnection::Connect(TestStore::WithSchema(TestStore::server(), store.schema()), 5000);
  for (const bool withBadOne : {false, true}) {
    admin.Exec("TRUNCATE events", 5000);
    std::vector<collector::EventBatch> batches;
    batches.reserve(18);
    for (int i = 0; i < 16; ++i)
      batches.push_back(batch(i, "appstart"));
    batches.push_back(batches[3]);  // the same batch twice in one group
    if (withBadOne) batches.push_back(batch(99, std::string("bad\0name", 8)));  // no NUL in a PostgreSQL text
    // The first writer waits on the lock; everything else queues behind it meanwhile.
    admin.Exec("BEGIN; LOCK TABLE events IN ACCESS EXCLUSIVE MODE", 5000);
    std::vector<std::optional<collector::StoreCounts>> results(batches.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < batches.size(); ++i)
      threads.emplace_back([&, i] {
        try {
          results[i] = pg.StoreEvents(batches[i]);
        } catch (const collector::StoreUnavailable&) {
        }
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    admin.Exec("ROLLBACK", 5000);
    for (auto& t : threads)
      t.join();
    std::int64_t stored = 0, duplicates = 0;
    for (std::size_t i = 0; i < 17; ++i) {
      ASSERT_TRUE(results[i]) << "batch " << i << (withBadOne ? " beside a refused one" : "");
      stored += results[i]->stored;
      duplicates += results[i]->duplicates;
    }
    EXPECT_EQ(stored, 160);
    EXPECT_EQ(duplicates, 10);
    if (withBadOne) {
      EXPECT_FALSE(results.back()) << "the refused batch was acknowledged";
    }
    EXPECT_EQ(admin.Exec("SELECT count(*) FROM events", 5000).Int64(0, 0), 160);
    if (!withBadOne) {  // one transaction for the first batch, about one for all that queued
      EXPECT_LE(admin.Exec("SELECT count(DISTINCT xmin::text) FROM events", 5000).Int64(0, 0), 4);
    }
  }
}

TEST_F(CollectorStoreTest, ADatabaseThatIsSlowOrDropsItsConnectionsGets503ThenServesAgain) {
  if (!TestStore::postgres()) GTEST_SKIP() << "PostgreSQL only";
  collector::Options o = Make();
  o.databaseTimeoutMilliseconds = 1500;  // short, yet above what a loaded machine takes
  collector::Collector& c = Start(o);
  const std::int64_t t = Today * 86'400'000;
  ASSERT_EQ(Send(c, "/events", Batch(t, 5)).status, 201);
  auto admin =
      engine::db::PgConnection::Connect(TestStore::WithSchema(TestStore::server(), store.schema()), 5000);
  // Slow: the table is locked by another session longer than the collector waits.
  admin.Exec("BEGIN; LOCK TABLE events IN ACCESS EXCLUSIVE MODE", 5000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Send(c, "/events", Batch(t + 100, 5)).status, 503);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(Send(c, "/health", "").status, 503);
  admin.Exec("ROLLBACK", 5000);
  EXPECT_EQ(Send(c, "/events", Batch(t + 100, 5)).status, 201);
  // Gone: every connection of the collector is cut, as by a server restart.
  admin.Exec(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND "
      "query NOT LIKE '%pg_stat_activity%' AND datname = current_database() AND application_name = ''",
      5000);
  int answered = 0;
  for (int i = 0; i < 20 && answered != 201; ++i)
    answered = Send(c, "/events", Batch(t + 200, 5)).status;
  EXPECT_EQ(answered, 201);
  EXPECT_EQ(Stored(c), 15);
}

TEST_F(CollectorStoreTest, AStopFinishesTheUploadInFlightAndAnswersIt) {
  collector::Collector& c = Start(Make());
  const std::int64_t t = Today * 86'400'000;
  ASSERT_EQ(Send(c, "/events", Batch(t, 5)).status, 201);
  // Another session holds the store, so the next upload waits inside its handler.
  std::optional<engine::db::Database> sqlite;
  std::optional<engine::db::PgConnection> pg;
  if (TestStore::postgres()) {
    pg.emplace(
        engine::db::PgConnection::Connect(TestStore::WithSchema(TestStore::server(), store.schema()), 5000));
    pg->Exec("BEGIN; LOCK TABLE events, quota IN ACCESS EXCLUSIVE MODE", 5000);
  } else {
    sqlite.emplace(engine::db::Database::Open(dir / "a" / "collector.sqlite"));
    sqlite->Exec("BEGIN EXCLUSIVE");
  }
  engine::crypto::HmacSha256 signer(Secret);
  const std::string stamp = std::to_string(Now);
  engine::net::HttpRequest r;
  r.method = "POST";
  r.url = "http://127.0.0.1:" + std::to_string(c.port()) + "/events";
  r.headers = {{"Content-Type", "application/json"},
               {"Authorization", std::string("HMAC ") + AuthId + "#dev-1:" + stamp + ":" +
                                     signer.SignHex("POST+/events+" + stamp)}};
  r.body = Batch(t + 100, 5);
  const auto id = http->Start(r);
  for (int i = 0; i < 5000 && c.requestCount("/events") < 2; ++i) {
    http->Poll(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(c.requestCount("/events"), 2) << "the upload never reached its handler";
  std::thread stopper([&c] { c.Stop(); });  // SIGTERM's path
  for (int i = 0; i < 50; ++i) {            // the stop waits for the upload instead of cutting it
    http->Poll(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (pg) pg->Exec("ROLLBACK", 5000);
  if (sqlite) sqlite->Exec("ROLLBACK");
  std::optional<engine::net::HttpResponse> reply;
  for (int i = 0; i < 20000 && !reply; ++i) {
    reply = http->Poll(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stopper.join();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status, 201) << reply->error << reply->body;
  EXPECT_EQ(Stored(c), 10);
}

TEST_F(CollectorStoreTest, AnUnreachableOrNewerDatabaseIsRefusedAtStart) {
  if (!TestStore::postgres()) GTEST_SKIP() << "PostgreSQL only";
  collector::Options o = Make();
  o.databaseTimeoutMilliseconds = 1000;
  o.database = "postgresql://postgres@127.0.0.1:1/none";
  EXPECT_THROW(collector::Collector{o}, collector::StoreUnavailable);
  o.database = "postgresql://postgres:hunter2@127.0.0.1:1/none";
  try {
    collector::Collector refused(o);
    ADD_FAILURE() << "a password in the connection string was accepted";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
  }
  o = Make();
  { collector::Collector first(o); }
  auto admin =
      engine::db::PgConnection::Connect(TestStore::WithSchema(TestStore::server(), store.schema()), 5000);
  admin.Exec("UPDATE collector_scheme SET version = 99", 10000);
  try {
    collector::Collector newer(o);
    ADD_FAILURE() << "a newer scheme was accepted";
  } catch (const collector::StoreUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
  }
}

}  // namespace

namespace {

// Stores one event of `device` directly through the store (the upload path is tested above).
void Put(collector::CollectorStore& store, const std::string& device, std::int64_t time,
         const std::string& name, const std::string& params, const std::string& session = "s1") {
  collector::EventBatch b;
  b.deviceId = device;
  b.sendTime = time;
  b.timezone = "+00:00";
  b.receivedAt = time / 1000;
  b.events.push_back({session, time, name, params, "bazaar", false});
  store.StoreEvents(b);
}

TEST_F(CollectorStoreTest, ReportsCountTheFunnelRetentionAndVariantsFromTheStoredEvents) {
  collector::Options o = Make();
  std::filesystem::create_directories(o.dataDirectory);
  auto opened = collector::OpenCollectorStore(o);
  collector::CollectorStore& db = *opened;
  const std::int64_t day = 86'400'000, d0 = (Today - 10) * day;
  // Three devices start the tutorial; two reach step 1, one step 2 (its name holds a comma).
  for (const char* device : {"d1", "d2", "d3"})
    Put(db, device, d0 + 10, "TutorialStep", R"({"step":0,"stepName":"intro"})");
  for (const char* device : {"d1", "d2"})
    Put(db, device, d0 + 20, "TutorialStep", R"({"step":1,"stepName":"first coin"})");
  Put(db, "d1", d0 + 30, "TutorialStep", "{\"step\":2,\"stepName\":\"build, then \\u001b[31mwait\"}");
  // Installs on d0 (A: d1, d2; B: d3); d1 comes back on day 1 and day 7, d2 on day 1 only.
  Put(db, "d1", d0 + 1, "appinstall", R"({"variant":"A"})");
  Put(db, "d2", d0 + 1, "appinstall", R"({"variant":"A"})");
  Put(db, "d3", d0 + 1, "appinstall", R"({"variant":"B"})");
  Put(db, "d1", d0 + day + 5, "appstart", "{}");
  Put(db, "d1", d0 + 7 * day + 5, "appresume", "{}");
  Put(db, "d2", d0 + day + 5, "appstart", "{}");
  Put(db, "d1", d0 + 40, "MegaBoost", R"({"step":2,"stepName":"adFinished"})");
  Put(db, "d3", d0 + 40, "IdleCash", R"({"step":3,"stepName":"adFinished"})");
  Put(db, "d3", d0 + 41, "IdleCash", R"({"step":2,"stepName":"collectWithoutAd"})");
  Put(db, "d2", d0 + 50, "CashSpent", R"({"amount":"1500"})");
  Put(db, "d3", d0 + 50, "CashSpent", R"({"amount":"250"})");

  const std::string funnel = collector::Report(db, "tutorial", true);
  EXPECT_EQ(funnel,
            "step,name,devices,of first,drop from previous\n"
            "0,intro,3,100.0%,-\n"
            "1,first coin,2,66.7%,1 (33.3%)\n"
            "2,\"build, then \\x1b[31mwait\",1,33.3%,1 (50.0%)\n");
  const std::string text = collector::Report(db, "tutorial", false);
  EXPECT_LT(text.find("intro"), text.find("first coin"));
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << "control characters reach the terminal";

  EXPECT_EQ(collector::Report(db, "retention", true),
            "install day,installs,day 1,day 1 %,day 7,day 7 %\n2025-12-22,3,2,66.7%,1,33.3%\n");
  EXPECT_EQ(collector::Report(db, "variants", true),
            "measure,A,B\ndevices,2,1\nrewarded videos finished,1,1\nvideos per device,0.50,1.00\n"
            "cash spent,1500,250\ncash spent per device,750,250\n");
  EXPECT_THROW(collector::Report(db, "nonsense", false), std::invalid_argument);
}

}  // namespace
