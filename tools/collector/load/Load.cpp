#include "tools/collector/load/Load.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/crypto/Hmac.h"
#include "platform/db/Database.h"
#include "platform/db/Postgres.h"
#include "platform/image/Jpeg.h"
#include "platform/net/HttpConnection.h"

namespace collector::load {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr const char* Names[] = {"appstart",   "Clicked",      "Scrolled",
                                 "apprunning", "TutorialStep", "UpgradeBought"};

std::int64_t UnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Length(std::size_t n) {
  return {static_cast<char>((n >> 8) & 0x7f), static_cast<char>(n & 0xff)};
}

struct Client {
  ClientRecord record;
  std::string sessionId;
  int port = 0;
  int portIndex = 0;
  int batches = 0;
  // The request in flight or waiting to be resent.
  std::string path, body;
  std::int64_t batchEvents = 0;  // events in `body` (0 for a picture batch)
  bool pending = false;
  bool finished = false;
  std::unique_ptr<engine::net::HttpConnection> connection;
  Clock::time_point started;
};

struct Shared {
  std::mutex mutex;
  std::vector<double> latencies;
  std::map<std::string, std::int64_t> errors;
  std::int64_t requests = 0;
  std::int64_t inTime = 0;
};

// One thread's clients on one event loop: each client sends its next batch when its answer came (at
// full speed) or when its interval is over (at the game's pace), and resends a failed one after the
// retry wait on the next collector.
class Worker {
 public:
  Worker(const LoadOptions& o, std::vector<Client*> clients, Shared& shared, const std::string& jpeg)
      : _o(o), _clients(std::move(clients)), _shared(shared), _jpeg(jpeg), _signer(o.secret) {
    try {
      for (Client* c : _clients)
        Connect(*c);  // bad TLS settings fail here, before the run
    } catch (...) {
      for (Client* c : _clients)
        c->connection.reset();  // none may outlive the loop
      throw;
    }
  }
  ~Worker() {
    for (Client* c : _clients)
      c->connection.reset();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Run(Clock::time_point end) {
    _end = end;
    const auto now0 = Clock::now();
    for (Client* c : _clients) {
      if (_o.fullSpeed) {
        _loop.After(std::chrono::milliseconds(0), [this, c] { Next(*c); });
      } else {  // spread the first requests over the first interval
        _loop.After(std::chrono::milliseconds(std::rand() % _o.intervalMilliseconds),
                    [this, c] { Next(*c); });
      }
    }
    _active = static_cast<int>(_clients.size());
    // Resends that never succeed end a minute after the load window.
    _loop.After(std::chrono::duration_cast<std::chrono::milliseconds>(end - now0) + std::chrono::seconds(60),
                [this] { _loop.Stop(); });
    _loop.Run();
    std::lock_guard lock(_shared.mutex);
    _shared.latencies.insert(_shared.latencies.end(), _latencies.begin(), _latencies.end());
    for (const auto& [k, v] : _errors)
      _shared.errors[k] += v;
    _shared.requests += _requests;
    _shared.inTime += _inTime;
  }

 private:
  static std::string Short(const std::string& e) { return e.substr(0, 48); }

  void Connect(Client& c) {
    engine::net::HttpTarget target;
    target.port = c.port;
    target.tls = _o.tls;
    c.connection = std::make_unique<engine::net::HttpConnection>(
        _loop, std::move(target), engine::net::HttpTimeouts{2000, _o.requestTimeoutMilliseconds});
  }

  // The client's next request: its pending batch again, or a new one while the load window lasts.
  void Next(Client& c) {
    if (!c.pending) {
      if (Clock::now() >= _end) return Finished(c);  // no new batches after the end; resends go on
      NextBatch(c);
    }
    Send(c);
  }

  void Finished(Client& c) {
    if (c.finished) return;
    c.finished = true;
    if (--_active == 0) _loop.Stop();
  }

  void OnReply(Client& c, const engine::net::HttpResponse& reply) {
    const auto now = Clock::now();
    ++_requests;
    _latencies.push_back(std::chrono::duration<double, std::milli>(now - c.started).count());
    if (reply.status == 201) {
      if (c.batchEvents > 0) {
        c.record.acknowledged += c.batchEvents;
        if (now < _end) _inTime += c.batchEvents;
      } else {
        ++c.record.picturesAcknowledged;
      }
      c.pending = false;
      if (_o.fullSpeed) return Next(c);
      const auto due = c.started + std::chrono::milliseconds(_o.intervalMilliseconds);
      _loop.After(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::max(due - now, Clock::duration(0))),
          [this, &c] { Next(c); });
      return;
    }
    ++_errors[reply.status == 0 ? "no reply (" + Short(reply.error) + ")"
                                : "status " + std::to_string(reply.status)];
    // Another collector next time, as a load balancer would pick.
    c.portIndex = (c.portIndex + 1) % static_cast<int>(_o.ports.size());
    c.port = _o.ports[static_cast<std::size_t>(c.portIndex)];
    Connect(c);
    _loop.After(std::chrono::milliseconds(_o.retryMilliseconds), [this, &c] { Next(c); });
  }

  void NextBatch(Client& c) {
    ++c.batches;
    if (_o.picturesEvery > 0 && c.batches % (_o.picturesEvery + 1) == 0) {
      const std::string head = R"({"send_time":)" + std::to_string(UnixMilliseconds()) +
                               R"(,"timezone":"+00:00", "recent_drifts": []})";
      const std::string entry =
          R"({"local_event_time":)" + std::to_string(c.record.firstTime + c.record.picturesAcknowledged) +
          R"(,"session_id":")" + c.sessionId + R"(","app_id":"bazaar","debug_device":false})";
      c.body = Length(head.size()) + head + Length(entry.size()) + entry + Length(_jpeg.size()) + _jpeg +
               Length(_jpeg.size()) + _jpeg;
      c.path = "/screenshots";
      c.batchEvents = 0;
    } else {
      std::string body = R"({"send_time":)" + std::to_string(UnixMilliseconds()) +
                         R"(,"timezone":"+00:00","recent_drifts":[],"events":[)";
      for (int i = 0; i < _o.eventsPerBatch; ++i) {
        const std::int64_t seq = c.record.sent + i;
        if (i) body += ",";
        body += R"({"local_event_time":)" + std::to_string(c.record.firstTime + seq) + R"(,"session_id":")" +
                c.sessionId + R"(","app_id":"bazaar","debug_device":false,"name":")" +
                Names[static_cast<std::size_t>(seq) % std::size(Names)] + R"(","params":{"seq":)" +
                std::to_string(seq) + R"(,"workshop":"Bakery","level":)" + std::to_string(seq % 40) + "}}";
      }
      body += "]}";
      c.body = std::move(body);
      c.path = "/events";
      c.batchEvents = _o.eventsPerBatch;
      c.record.sent += _o.eventsPerBatch;
    }
    c.pending = true;
  }

  void Send(Client& c) {
    const std::string t = std::to_string(UnixMilliseconds() / 1000);
    engine::net::HttpRequest r;
    r.method = "POST";
    r.url = c.path;
    r.headers = {{"Content-Type", c.path == "/events" ? "application/json" : "application/octet-stream"},
                 {"Authorization", "HMAC " + _o.authId + "#" + c.record.deviceId + ":" + t + ":" +
                                       _signer.SignHex("POST+" + c.path + "+" + t)}};
    r.body = c.body;
    c.started = Clock::now();
    c.connection->Send(std::move(r), [this, &c](engine::net::HttpResponse reply) { OnReply(c, reply); });
  }

  const LoadOptions& _o;
  engine::net::HttpEventLoop _loop;  // before the clients' connections are made, after they are gone
  std::vector<Client*> _clients;
  Shared& _shared;
  const std::string& _jpeg;
  engine::crypto::HmacSha256 _signer;
  Clock::time_point _end;
  int _active = 0;
  std::vector<double> _latencies;
  std::map<std::string, std::int64_t> _errors;
  std::int64_t _requests = 0, _inTime = 0;
};

std::string SmallJpeg() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(64 * 48 * 4));
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<std::uint8_t>(i * 7);
    rgba[i + 1] = static_cast<std::uint8_t>(i / 3);
    rgba[i + 2] = 120;
    rgba[i + 3] = 255;
  }
  return engine::image::EncodeJpeg(rgba.data(), 64, 48, 64 * 4, 30);
}

}  // namespace

LoadResult RunLoad(const LoadOptions& o) {
  if (o.ports.empty()) throw std::runtime_error("no collector to load");
  std::vector<Client> clients(static_cast<std::size_t>(o.clients));
  const std::int64_t base = UnixMilliseconds() - 3'600'000;  // an hour ago: inside any sane time window
  for (int i = 0; i < o.clients; ++i) {
    Client& c = clients[static_cast<std::size_t>(i)];
    c.record.deviceId = "load-" + o.runId + "-" + std::to_string(i);
    c.record.firstTime = base;
    c.sessionId = "session-" + std::to_string(i);
    c.portIndex = i % static_cast<int>(o.ports.size());
    c.port = o.ports[static_cast<std::size_t>(c.portIndex)];
  }
  const std::string jpeg = SmallJpeg();
  Shared shared;
  const int threads = std::max(1, std::min(o.threads, o.clients));
  std::vector<std::unique_ptr<Worker>> workers;
  for (int t = 0; t < threads; ++t) {
    std::vector<Client*> mine;
    for (int i = t; i < o.clients; i += threads)
      mine.push_back(&clients[static_cast<std::size_t>(i)]);
    workers.push_back(std::make_unique<Worker>(o, std::move(mine), shared, jpeg));
  }
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(o.seconds);
  std::vector<std::thread> running;
  running.reserve(workers.size());
  for (auto& w : workers)
    running.emplace_back([&w, end] { w->Run(end); });
  for (auto& t : running)
    t.join();
  LoadResult result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.requests = shared.requests;
  result.eventsAcknowledgedInTime = shared.inTime;
  result.errors = shared.errors;
  for (const Client& c : clients) {
    result.clients.push_back(c.record);
    result.eventsAcknowledged += c.record.acknowledged;
    result.picturesAcknowledged += c.record.picturesAcknowledged;
  }
  auto& l = shared.latencies;
  if (!l.empty()) {
    std::sort(l.begin(), l.end());
    result.p50Milliseconds = l[l.size() / 2];
    result.p99Milliseconds = l[std::min(l.size() - 1, l.size() * 99 / 100)];
    result.maxMilliseconds = l.back();
  }
  return result;
}

namespace {

// Per device: acknowledged events, sent events, pictures acknowledged.
json Expectations(const LoadResult& result) {
  json rows = json::array();
  for (const ClientRecord& c : result.clients)
    rows.push_back({{"d", c.deviceId},
                    {"first", c.firstTime},
                    {"ack", c.acknowledged},
                    {"sent", c.sent},
                    {"pics", c.picturesAcknowledged}});
  return rows;
}

// The same question for both stores: per device, the stored events among the acknowledged ones,
// all stored events, the distinct local times among them, the stored events never sent, and the
// stored pictures among the acknowledged ones.
constexpr const char* CheckSql = R"sql(
WITH s AS (
  SELECT e.device_id AS d, count(*) AS stored, count(DISTINCT e.local_event_time) AS distinct_times,
         sum(CASE WHEN e.local_event_time < x.first + x.ack THEN 1 ELSE 0 END) AS acked_stored,
         sum(CASE WHEN e.local_event_time >= x.first + x.sent THEN 1 ELSE 0 END) AS beyond
  FROM events e JOIN expected x ON x.d = e.device_id GROUP BY e.device_id),
p AS (SELECT q.device_id AS d, count(*) AS pictures FROM PICTURES q JOIN expected x ON x.d = q.device_id
      GROUP BY q.device_id)
SELECT count(*),
       coalesce(sum(CASE WHEN coalesce(s.acked_stored, 0) < x.ack THEN x.ack - coalesce(s.acked_stored, 0) ELSE 0 END), 0),
       coalesce(sum(s.stored - s.distinct_times), 0),
       coalesce(sum(s.beyond), 0),
       coalesce(sum(s.stored), 0),
       coalesce(sum(p.pictures), 0),
       coalesce(sum(CASE WHEN coalesce(p.pictures, 0) < x.pics THEN x.pics - coalesce(p.pictures, 0) ELSE 0 END), 0)
FROM expected x LEFT JOIN s ON s.d = x.d LEFT JOIN p ON p.d = x.d
)sql";

CheckResult FromRow(const std::vector<std::int64_t>& v) {
  CheckResult r;
  r.devices = v[0];
  r.missing = v[1];
  r.doubled = v[2];
  r.unexpected = v[3];
  r.storedEvents = v[4];
  r.storedPictures = v[5];
  r.missingPictures = v[6];
  return r;
}

std::string WithTable(std::string sql, const std::string& table) {
  const auto at = sql.find("PICTURES");
  return sql.replace(at, 8, table);
}

}  // namespace

CheckResult CheckPostgres(const std::string& conninfo, const LoadResult& result) {
  auto c = engine::db::PgConnection::Connect(conninfo, 10000);
  const int timeout = 600000;
  c.Exec(
      "CREATE TEMPORARY TABLE expected (d text PRIMARY KEY, first bigint, ack bigint, sent bigint, pics "
      "bigint)",
      timeout);
  c.Query(
      "INSERT INTO expected SELECT * FROM json_to_recordset($1::json) AS (d text, first bigint, ack bigint, "
      "sent bigint, pics bigint)",
      {Expectations(result).dump()}, timeout);
  c.Exec("ANALYZE expected", timeout);
  const auto rows = c.Exec(WithTable(CheckSql, "pictures"), timeout);
  std::vector<std::int64_t> v;
  v.reserve(static_cast<std::size_t>(rows.columns()));
  for (int i = 0; i < rows.columns(); ++i)
    v.push_back(rows.Int64(0, i));
  return FromRow(v);
}

CheckResult CheckSqlite(const std::string& file, const LoadResult& result) {
  auto d = engine::db::Database::Open(file);
  d.SetBusyTimeout(10000);
  d.Exec(
      "CREATE TEMPORARY TABLE expected (d TEXT PRIMARY KEY, first INTEGER, ack INTEGER, sent INTEGER, pics "
      "INTEGER)");
  auto insert = d.Prepare("INSERT INTO expected VALUES (?, ?, ?, ?, ?)");
  for (const ClientRecord& c : result.clients) {
    insert.Reset();
    insert.Bind(1, c.deviceId).Bind(2, c.firstTime).Bind(3, c.acknowledged).Bind(4, c.sent);
    insert.Bind(5, c.picturesAcknowledged);
    insert.Run();
  }
  auto s = d.Prepare(WithTable(CheckSql, "screenshots"));
  std::vector<std::int64_t> v;
  if (s.Step())
    for (int i = 0; i < s.columnCount(); ++i)
      v.push_back(s.Int64(i));
  return FromRow(v);
}

}  // namespace collector::load
