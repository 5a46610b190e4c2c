#pragma once
// The reference analytics server of the telemetry protocol: POST /events (JSON batch), POST
// /screenshots (binary batch), GET /timediff. Batches must carry a valid HMAC Authorization header
// with a timestamp within +-300 s of the server clock ("Timestamp is invalid" otherwise); bodies are
// validated strictly. Accepted events go to a CollectorStore (by default its own SQLite database
// "collector.sqlite"), pictures to JPEG files below "pictures/"; repeated deliveries are stored once.
//
// For tests a script can replace the next replies of a path (a status, a dropped connection after
// the body was stored, a stalled reply).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/Hmac.h"
#include "platform/net/HttpServer.h"
#include "tools/collector/Store.h"

namespace collector {

struct Quotas {
  std::int64_t deviceBytes = std::int64_t{256} << 20;
  std::int64_t deviceEvents = 200'000;
  std::int64_t addressBytes = std::int64_t{2} << 30;
  std::int64_t addressEvents = 2'000'000;
  std::int64_t fleetBytes = std::int64_t{1} << 40;
  std::int64_t fleetEvents = 20'000'000'000;
};

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::filesystem::path dataDirectory;
  // Where events and picture records go: empty for "collector.sqlite" in the data directory, or a
  // PostgreSQL connection string (postgresql://user@host:port/db; no password in it).
  std::string database;
  int databasePoolSize = 8;                // connections per process
  int databaseWriters = 2;                 // event transactions under way at once per process
  int databaseTimeoutMilliseconds = 5000;  // a slower database gets 503
  // What one device, one client address and the whole fleet may store per day (UTC); 429 beyond.
  Quotas quotas;
  // Days of events kept (by their local day); 0 keeps everything.
  int retentionDays = 0;
  // One structured log line (JSON) per call; default: standard error.
  std::function<void(const std::string&)> logLine;
  std::string authId;
  std::string secret;
  std::int64_t windowSeconds = 300;
  // Server clock in Unix seconds (tests move it).
  std::function<std::int64_t()> nowSeconds;
  // Time-outs, body and connection bounds of the HTTP side.
  engine::net::HttpServerLimits limits;
  // A reverse proxy in front (e.g. "127.0.0.1"): its X-Real-IP / X-Forwarded-For name the client.
  std::string trustedProxy;
  // Web origins whose browsers may call the collector (CORS); empty: none.
  std::vector<std::string> allowedOrigins;
};

struct ScriptStep {
  enum class Kind { status, drop, stall };
  Kind kind = Kind::status;
  int status = 500;  // for Kind::status: the reply, with `body`
  std::string body;
};

struct Summary {
  std::map<std::string, std::int64_t> eventsByName;
  std::int64_t events = 0;
  std::int64_t duplicateEvents = 0;
  std::int64_t droppedEvents = 0;  // malformed events left out of otherwise good batches
  std::int64_t screenshotBatches = 0;
  std::int64_t screenshots = 0;
  std::int64_t duplicateScreenshots = 0;
  std::int64_t droppedScreenshots = 0;
  std::int64_t storedScreenshots = 0;  // pictures in the database, all runs
  std::int64_t rejected = 0;
  std::int64_t timeDifferenceRequests = 0;
  std::int64_t devices = 0;
};

// The store that `options` name (the SQLite file of the data directory, or PostgreSQL), opened
// on its own, as `bazaar-collector report` reads it. Throws StoreUnavailable.
std::unique_ptr<CollectorStore> OpenCollectorStore(const Options& options, StoreLog log = {});

class Collector {
 public:
  explicit Collector(Options options);
  ~Collector();

  // Binds and serves on a thread of its own; returns the port (throws when binding fails).
  int Start();
  void Stop();
  int port() const { return _port; }

  // The next requests to `path` ("/events", "/screenshots", "/timediff") get these replies first.
  void Script(const std::string& path, std::vector<ScriptStep> steps);
  Summary summary();
  std::string SummaryText();
  // Event names in arrival order (duplicates left out), for tests.
  std::vector<std::string> StoredEventNames();
  std::int64_t requestCount(const std::string& path);
  // The metrics in the plain-text exposition format (what GET /metrics answers).
  std::string MetricsText();
  CollectorStore& store() { return *_store; }

 private:
  engine::net::HttpServerResponse OnEvents(const engine::net::HttpServerRequest& request);
  engine::net::HttpServerResponse OnScreenshots(const engine::net::HttpServerRequest& request);
  engine::net::HttpServerResponse OnTimeDiff(const engine::net::HttpServerRequest& request);
  // Registers `handler` for `path`, with the CORS answers for the allowed origins around it.
  void Route(const std::string& method, const std::string& path, engine::net::HttpServer::Handler handler);
  // The scripted reply for `path`, if any; stalls here for a stall step.
  bool Scripted(const std::string& path, engine::net::HttpServerResponse& reply, bool& dropAfterStore);
  // Checks the Authorization header; sets the device id or the rejecting reply.
  bool Authorize(const engine::net::HttpServerRequest& request, const std::string& path,
                 std::string& deviceId, engine::net::HttpServerResponse& reply);
  engine::net::HttpServerResponse OnHealth();
  std::int64_t Now() const;
  // Charges the day's quotas of device and address; false with a 429 reply when one is spent.
  bool ChargeQuota(const engine::net::HttpServerRequest& request, const std::string& deviceId,
                   std::int64_t events, engine::net::HttpServerResponse& reply);
  // A reply counted in the metrics by path and status.
  engine::net::HttpServerResponse Counted(const std::string& path, engine::net::HttpServerResponse reply);
  void Log(const std::string& event, const std::vector<std::pair<std::string, std::string>>& fields) const;
  // Creates coming partitions and drops expired days, hourly until Stop.
  void MaintenanceLoop();
  void Maintain();
  // Adds one store call, begun at `start`, to the latency histogram (under _mutex).
  void NoteLatency(std::chrono::steady_clock::time_point start);
  engine::net::HttpServerResponse Reject(int status, const std::string& message);
  // The answer to a stored batch: 201 with the clock drift against its send time, or a cut connection.
  engine::net::HttpServerResponse Accepted(engine::net::HttpServerResponse reply, bool drop,
                                           std::int64_t sendTimeMs) const;

  Options _options;
  engine::crypto::HmacSha256 _signer;
  std::mutex _signerMutex;  // requests are handled on several threads at once
  engine::net::HttpServer _server;
  std::thread _thread;
  int _port = -1;
  std::mutex _mutex;  // the scripts and the counters
  std::condition_variable _stopWake;
  bool _stopping = false;
  std::unique_ptr<CollectorStore> _store;
  std::map<std::string, std::deque<ScriptStep>> _scripts;
  std::map<std::string, std::int64_t> _requests;
  Summary _counters;
  std::map<std::pair<std::string, int>, std::int64_t> _statusCounts;  // (path, status) -> replies
  std::vector<std::int64_t> _latencyBuckets;  // store calls, cumulative per bound of LatencyBounds
  double _latencySum = 0;                     // seconds
  std::int64_t _latencyCount = 0;
  std::thread _maintenance;
};

}  // namespace collector
