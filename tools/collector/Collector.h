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

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::filesystem::path dataDirectory;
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
  std::int64_t Now() const;
  engine::net::HttpServerResponse Reject(int status, const std::string& message);
  // The answer to a stored batch: 201 with the clock drift against its send time, or a cut connection.
  engine::net::HttpServerResponse Accepted(engine::net::HttpServerResponse reply, bool drop,
                                           std::int64_t sendTimeMs) const;

  Options _options;
  engine::crypto::HmacSha256 _signer;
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
};

}  // namespace collector
