/*
 * Runs an HTTP server that takes signed batches of events and screenshots, keeps them in an SQLite
 * or PostgreSQL store and reports health, metrics and a text summary. A POST is first judged by
 * its header; its handler then looks for a scripted answer, authorizes again to get the device id,
 * parses the body, charges the day's quotas and stores the batch before it answers. Handlers and
 * the maintenance thread share the counters, the scripts and the stop flag under _mutex, which is
 * not held during store calls. Start binds the port and launches both threads; Stop ends and joins
 * them.
 */
#include "tools/collector/Collector.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "platform/core/JsonParse.h"
#include "platform/core/Storage.h"
#include "platform/db/Postgres.h"
#include "platform/image/Jpeg.h"
#include "tools/collector/PostgresStore.h"
#include "tools/collector/SqliteStore.h"

namespace collector {

using engine::net::HttpServerRequest;
using engine::net::HttpServerResponse;
using nlohmann::json;

namespace {

// Marks a fault in what the client sent. Thrown for the whole body it becomes a 400; thrown for a
// single event or picture it only drops that entry.
class BadBody : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ids used in file names: letters, digits and hyphens only.
bool IsIdText(const std::string& s) {
  // The length limit matters because device and session ids become parts of a picture's path.
  // Without dots and slashes an id cannot lead out of its folder.
  if (s.empty() || s.size() > 64) return false;
  for (const char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  return true;
}

// Times are Unix milliseconds up to the end of year 9999 (a 64-bit value past that is a fault, not a date).
constexpr std::int64_t MaxTimeMs = 253'402'300'799'999;
// The same limit in whole seconds, 253402300799, for the clienttime parameter of /timediff.
constexpr std::int64_t MaxTimeSeconds = MaxTimeMs / 1000;

// The unsigned case comes first and compares as unsigned: a value above the signed 64-bit range
// would turn negative if it were read as int64_t. The second line takes signed integers, of which
// those below zero are refused.
bool IsTime(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(MaxTimeMs);
  return v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= MaxTimeMs;
}

// Checks the shape only: "+05:30" passes, "5:30" fails on its length. The length test stands first
// so that the indexes after it stay inside the string.
bool IsTimezone(const std::string& s) {
  return s.size() == 6 && (s[0] == '+' || s[0] == '-') && std::isdigit(static_cast<unsigned char>(s[1])) &&
         std::isdigit(static_cast<unsigned char>(s[2])) && s[3] == ':' &&
         std::isdigit(static_cast<unsigned char>(s[4])) && std::isdigit(static_cast<unsigned char>(s[5]));
}

// The object must have exactly these members with these kinds.
void Expect(const json& o, std::initializer_list<std::pair<const char*, json::value_t>> members,
            const char* what) {
  if (!o.is_object()) throw BadBody(std::string(what) + " is not an object");
  // Equal counts here and every listed name found below together mean that there is no extra
  // member. The names in the list must therefore be distinct.
  if (o.size() != members.size()) throw BadBody(std::string(what) + " has unexpected members");
  for (const auto& [name, kind] : members) {
    auto it = o.find(name);
    if (it == o.end()) throw BadBody(std::string(what) + " lacks \"" + name + "\"");
    // Kinds without a branch of their own are checked as strings, so a new kind in a member list
    // needs a branch here. is_number_integer also accepts unsigned numbers, which is how the
    // parser stores non-negative integers.
    const bool ok = kind == json::value_t::number_integer ? it->is_number_integer()
                    : kind == json::value_t::array        ? it->is_array()
                    : kind == json::value_t::object       ? it->is_object()
                    : kind == json::value_t::boolean      ? it->is_boolean()
                                                          : it->is_string();
    if (!ok) throw BadBody(std::string(what) + " member \"" + name + "\" has the wrong kind");
  }
}

// Checks the part that both kinds of batch share. An event batch carries its events inside this
// object, while a screenshot batch sends its entries after the head. Any fault here refuses the
// whole batch.
void ExpectHead(const json& head, bool withEvents) {
  if (withEvents)
    Expect(head,
           {{"send_time", json::value_t::number_integer},
            {"timezone", json::value_t::string},
            {"recent_drifts", json::value_t::array},
            {"events", json::value_t::array}},
           "batch");
  else
    Expect(head,
           {{"send_time", json::value_t::number_integer},
            {"timezone", json::value_t::string},
            {"recent_drifts", json::value_t::array}},
           "batch head");
  // Expect must have run before this: operator[] on a const json object requires the key to exist,
  // and get needs the right kind.
  if (!IsTime(head["send_time"])) throw BadBody("send_time is not a time in Unix milliseconds");
  if (!IsTimezone(head["timezone"].get<std::string>())) throw BadBody("timezone is not +HH:MM");
  for (const json& d : head["recent_drifts"])
    if (!d.is_number_integer()) throw BadBody("recent_drifts holds a non-integer");
  if (head["recent_drifts"].size() > 5) throw BadBody("more than five recent drifts");
}

// Checks one event or one screenshot entry. Both callers catch BadBody for each entry, so a fault
// found here costs that entry and not its batch.
void ExpectEntry(const json& e, bool event) {
  if (event)
    Expect(e,
           {{"local_event_time", json::value_t::number_integer},
            {"session_id", json::value_t::string},
            {"app_id", json::value_t::string},
            {"debug_device", json::value_t::boolean},
            {"name", json::value_t::string},
            {"params", json::value_t::object}},
           "event");
  else
    Expect(e,
           {{"local_event_time", json::value_t::number_integer},
            {"session_id", json::value_t::string},
            {"app_id", json::value_t::string},
            {"debug_device", json::value_t::boolean}},
           "screenshot entry");
  if (!IsTime(e["local_event_time"])) throw BadBody("local_event_time is not a time in Unix milliseconds");
  if (!IsIdText(e["session_id"].get<std::string>())) throw BadBody("session_id is not an id");
  const auto& appId = e["app_id"].get_ref<const std::string&>();
  if (appId.empty()) throw BadBody("app_id is empty");
  // A NUL cannot be stored in a PostgreSQL text: such an entry is left out, as it would otherwise
  // fail its whole batch on every resend.
  if (appId.find('\0') != std::string::npos) throw BadBody("app_id holds a NUL");
  if (event) {
    const auto& name = e["name"].get_ref<const std::string&>();
    if (name.empty()) throw BadBody("event name is empty");
    if (name.find('\0') != std::string::npos) throw BadBody("event name holds a NUL");
  }
}

// Reads a two-byte length, high byte first, and moves `at` past it: the bytes 01 02 give 258. The
// top bit is refused as a sign, so a part has at most 32767 bytes.
std::size_t ReadLength(const std::string& body, std::size_t& at) {
  if (at + 2 > body.size()) throw BadBody("body ends inside a length");
  const auto hi = static_cast<unsigned char>(body[at]), lo = static_cast<unsigned char>(body[at + 1]);
  at += 2;
  if (hi & 0x80) throw BadBody("negative length");
  return (static_cast<std::size_t>(hi) << 8) | lo;
}

// Takes the next n bytes and moves `at` behind them. Both arguments of a nested ReadBytes(body,
// at, ReadLength(body, at)) share `at` by reference, so the copy starts after the length whichever
// argument is evaluated first.
std::string ReadBytes(const std::string& body, std::size_t& at, std::size_t n) {
  if (at + n > body.size()) throw BadBody("body ends inside a part");
  std::string out = body.substr(at, n);
  at += n;
  return out;
}

// Outside JSON with the shared nesting limit: a deep document is refused while it is read.
json ParseJson(const std::string& text, const char* what) {
  // Turned into BadBody so that the callers' handlers answer 400 or drop the entry; as a plain
  // exception it would miss them.
  try {
    return engine::ParseJson(text, what);
  } catch (const engine::JsonError& e) {
    throw BadBody(e.what());
  }
}

// Temporary files a crash or a full disk left below `root`.
void RemoveTemporaryFiles(const std::filesystem::path& root) {
  // The error_code overloads report trouble without throwing: a missing folder ends the function,
  // and a failed step ends the walk with the files found so far.
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return;
  // Files are collected first and deleted afterwards, as the walk gives no guarantee about entries
  // removed while it runs.
  std::vector<std::filesystem::path> leftovers;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".tmp") leftovers.push_back(it->path());
  for (const auto& file : leftovers)
    std::filesystem::remove(file, ec);
}

// Two lower-case digits for the low byte of the value: 27 gives "1b".
std::string Hex2(unsigned value) {
  const char* digits = "0123456789abcdef";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

// An event name as one safe line of the summary: control characters and backslashes escaped.
std::string EscapeForTerminal(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A backslash in the name is doubled so that it cannot be confused with the escapes written
    // below.
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x" + Hex2(c);
    } else if (c >= 0x80) {
      // Valid UTF-8 (the JSON reader checked it); C1 controls, line and paragraph separators and
      // the direction overrides are written as \u{XXXX} so that no name can move or fake a line.
      const std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
      // A stray continuation byte or a sequence cut off by the end of the text is written as a
      // single \x escape, which also keeps the reads below inside the string.
      if (n == 1 || i + n > text.size()) {
        out += "\\x" + Hex2(c);
        continue;
      }
      unsigned code = n == 2 ? (c & 0x1fU) : n == 3 ? (c & 0x0fU) : (c & 0x07U);
      for (std::size_t k = 1; k < n; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3fU);
      const bool control = (code >= 0x80 && code <= 0x9f) || code == 0x2028 || code == 0x2029 ||
                           code == 0x200e || code == 0x200f || (code >= 0x202a && code <= 0x202e) ||
                           (code >= 0x2066 && code <= 0x2069) || code == 0xfeff;
      if (control) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "\\u{%04x}", code);
        out += buffer;
      } else {
        out.append(text, i, n);
      }
      // The loop itself adds the last step, so only n - 1 is added here.
      i += n - 1;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Upper bounds (seconds) of the store-latency histogram's buckets.
constexpr double LatencyBounds[] = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5};

// Chooses the store: no database setting means an SQLite file in the data directory, otherwise the
// setting must be a PostgreSQL URL. A password inside it is refused before any connection is
// tried. `today` is a day number counted from the Unix epoch.
std::unique_ptr<CollectorStore> OpenStore(const Options& o, std::int64_t today, StoreLog log) {
  if (o.database.empty()) return std::make_unique<SqliteStore>(o.dataDirectory / "collector.sqlite", log);
  if (o.database.rfind("postgresql://", 0) != 0 && o.database.rfind("postgres://", 0) != 0)
    throw std::runtime_error("the database must be a postgresql:// connection string");
  if (engine::db::ConnectionStringHasPassword(o.database))
    throw std::runtime_error(
        "the database password must not be part of the connection string: put it in PGPASSWORD or a "
        "password file (PGPASSFILE)");
  PostgresOptions po;
  po.conninfo = o.database;
  po.poolSize = o.databasePoolSize;
  po.writers = o.databaseWriters;
  po.timeoutMilliseconds = o.databaseTimeoutMilliseconds;
  po.today = today;
  po.log = std::move(log);
  return std::make_unique<PostgresStore>(std::move(po));
}

}  // namespace

// Opens the same store as the collector would, but without a server. The day is the number of
// whole 86400-second days since the epoch: 1700000000 seconds give day 19675.
std::unique_ptr<CollectorStore> OpenCollectorStore(const Options& options, StoreLog log) {
  const std::int64_t now = options.nowSeconds ? options.nowSeconds()
                                              : std::chrono::duration_cast<std::chrono::seconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count();
  return OpenStore(options, now / 86400, std::move(log));
}

// The signer reads the secret from _options because the parameter has already been moved from.
// Nothing listens yet: the constructor opens the store and registers the routes, and Start binds
// the port. A bad proxy address or a store that cannot be opened throws from here.
Collector::Collector(Options options) : _options(std::move(options)), _signer(_options.secret) {
  std::filesystem::create_directories(_options.dataDirectory);
  _latencyBuckets.assign(std::size(LatencyBounds), 0);
  _store = OpenStore(_options, Now() / 86400,
                     [this](const std::string& event, const auto& fields) { Log(event, fields); });
  // Done before the server runs, so no picture that this collector is still writing can be taken
  // for a leftover.
  RemoveTemporaryFiles(_options.dataDirectory / "pictures");
  _server.SetLimits(_options.limits);  // 16 MB bodies: 100 pictures of 2 x 32 KB fit many times
  if (!_server.SetTrustedProxy(_options.trustedProxy))
    throw std::runtime_error("the trusted proxy " + _options.trustedProxy + " is not an IP address");
  // OnEvents returns before Counted takes _mutex, so the handler's own locking and the count do
  // not overlap. The other routes follow the same pattern.
  Route("POST", "/events", [this](const HttpServerRequest& r) { return Counted("/events", OnEvents(r)); });
  Route("POST", "/screenshots",
        [this](const HttpServerRequest& r) { return Counted("/screenshots", OnScreenshots(r)); });
  Route("GET", "/timediff",
        [this](const HttpServerRequest& r) { return Counted("/timediff", OnTimeDiff(r)); });
  // Health and metrics are registered directly and not through Route: they get no origin headers,
  // no preflight answer and no signature check.
  _server.Handle("GET", "/health",
                 [this](const HttpServerRequest&) { return Counted("/health", OnHealth()); });
  _server.Handle("GET", "/metrics", [this](const HttpServerRequest&) {
    HttpServerResponse r;
    r.contentType = "text/plain; version=0.0.4";
    // The text is built before this request is counted, so a scrape first shows up in the next
    // one.
    r.body = MetricsText();
    return Counted("/metrics", r);
  });
}

// Registers a path together with what browsers need: origin headers on its answers and a reply to
// the preflight. For POST it adds the signature check on the header. The lambdas hold copies of
// one another because they outlive this call.
void Collector::Route(const std::string& method, const std::string& path,
                      engine::net::HttpServer::Handler handler) {
  const auto allowed = [this](const HttpServerRequest& r) {
    const std::string origin = r.Header("origin");
    return !origin.empty() && std::find(_options.allowedOrigins.begin(), _options.allowedOrigins.end(),
                                        origin) != _options.allowedOrigins.end();
  };
  // Every answer to a listed origin names it, so the browser lets the page read the reply.
  const auto cors = [allowed](const HttpServerRequest& r, HttpServerResponse& reply) {
    if (allowed(r)) reply.headers.emplace_back("Access-Control-Allow-Origin", r.Header("origin"));
    // Sent to unlisted origins too, since the answer depends on the Origin header and a cache must
    // not reuse it for another origin.
    reply.headers.emplace_back("Vary", "Origin");
  };
  _server.Handle(method, path, [handler = std::move(handler), cors](const HttpServerRequest& r) {
    HttpServerResponse reply = handler(r);
    cors(r, reply);
    return reply;
  });
  // A signed path checks the signature as soon as the header is in: an unsigned body is never read.
  if (method == "POST")
    _server.CheckHeader(method, path, [this, path, cors](const HttpServerRequest& r) {
      // An empty optional lets the request go on to its handler; a filled one is the final answer.
      std::optional<HttpServerResponse> refused;
      {
        // Only looks at the queue. The step is taken in Scripted when the handler runs, so each
        // step serves one request.
        std::lock_guard lock(_mutex);
        auto it = _scripts.find(path);
        if (it != _scripts.end() && !it->second.empty()) return refused;  // a test's script answers first
      }
      // The id is not kept here. The handler calls Authorize again to get it, which also covers
      // requests that passed this check because a script was waiting.
      std::string deviceId;
      HttpServerResponse reply;
      if (Authorize(r, path, deviceId, reply)) return refused;
      {
        std::lock_guard lock(_mutex);
        // Scripted normally counts a request, but the handler does not run for a refused one, so
        // it is counted here.
        ++_requests[path];
      }
      cors(r, reply);
      refused = Counted(path, std::move(reply));
      return refused;
    });
  // The browser's preflight before a signed POST: allowed only for the listed origins.
  _server.Handle("OPTIONS", path, [method, allowed](const HttpServerRequest& r) {
    HttpServerResponse reply;
    reply.headers.emplace_back("Vary", "Origin");
    if (!allowed(r)) {
      reply.status = 403;
      reply.body = json{{"error", "origin not allowed"}}.dump();
      return reply;
    }
    reply.status = 204;
    reply.contentType = "text/plain";
    reply.headers.emplace_back("Access-Control-Allow-Origin", r.Header("origin"));
    reply.headers.emplace_back("Access-Control-Allow-Methods", method + ", OPTIONS");
    reply.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
    reply.headers.emplace_back("Access-Control-Max-Age", "600");
    return reply;
  });
}

Collector::~Collector() {
  Stop();
}

// Binds on the calling thread, so a port that cannot be opened throws before any thread exists.
// The returned port is the one that Bind reports.
int Collector::Start() {
  _port = _server.Bind(_options.host, _options.port);
  if (_port <= 0)
    throw std::runtime_error("cannot listen on " + _options.host + ":" + std::to_string(_options.port));
  _thread = std::thread([this] { _server.Run(); });
  _maintenance = std::thread([this] { MaintenanceLoop(); });
  Log("listening", {{"address", _options.host + ":" + std::to_string(_port)}, {"store", _store->kind()}});
  return _port;
}

void Collector::Stop() {
  {
    // The flag is set under the lock so that a thread between testing it and going to sleep cannot
    // miss the wake-up. The notification ends both the maintenance pause and a scripted stall,
    // which would otherwise hold up the join.
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _stopWake.notify_all();
  _server.Stop();
  // The joinable tests let the destructor call Stop again after an explicit Stop, or when Start
  // was never called.
  if (_thread.joinable()) _thread.join();
  if (_maintenance.joinable()) _maintenance.join();
}

// Runs maintenance once at the start and then after each hour. The lock is released during the
// work so that requests can go on counting, and the pause ends early when _stopping is set.
void Collector::MaintenanceLoop() {
  std::unique_lock lock(_mutex);
  while (!_stopping) {
    lock.unlock();
    Maintain();
    lock.lock();
    _stopWake.wait_for(lock, std::chrono::hours(1), [this] { return _stopping; });
  }
}

void Collector::Maintain() {
  const std::int64_t today = Now() / 86400;
  // An exception leaving the thread's function would end the process, so a failure is logged and
  // the next hourly round tries again.
  try {
    _store->Maintain(today);
    // Zero or less keeps all days. With today at 20000 and 30 days of retention, days before 19970
    // are dropped and 19970 is the first one kept.
    if (_options.retentionDays > 0) {
      const std::int64_t dropped = _store->DropDaysBefore(today - _options.retentionDays);
      if (dropped > 0)
        Log("retention", {{"days_dropped", std::to_string(dropped)},
                          {"first_kept_day", std::to_string(today - _options.retentionDays)}});
    }
  } catch (const std::exception& e) {
    Log("maintenance failed", {{"error", e.what()}});
  }
}

// Writes one JSON object per line, to the logLine callback if one is set and otherwise to stderr.
// The stamp comes from the system clock even when nowSeconds supplies the time for everything
// else.
void Collector::Log(const std::string& event,
                    const std::vector<std::pair<std::string, std::string>>& fields) const {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  // The ordered variant keeps time and event in front; plain json would sort the keys.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = stamp;
  line["event"] = event;
  for (const auto& [key, value] : fields)
    line[key] = value;
  // Invalid UTF-8 in a field, such as an error text, is replaced; the default handling would throw
  // out of the logging call.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (_options.logLine)
    _options.logLine(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Counts the final answer by path and status and passes it on. A cut connection sends no status
// and is kept under 0, which the metrics show as "dropped". It takes _mutex itself.
HttpServerResponse Collector::Counted(const std::string& path, HttpServerResponse reply) {
  std::lock_guard lock(_mutex);
  ++_statusCounts[{path, reply.dropConnection ? 0 : reply.status}];
  return reply;
}

// Asks the store itself, so a collector that still answers but cannot reach its data reports 503.
HttpServerResponse Collector::OnHealth() {
  HttpServerResponse reply;
  try {
    _store->CheckHealth();
    reply.body = json{{"status", "ok"}, {"store", _store->kind()}}.dump();
  } catch (const std::exception& e) {
    reply.status = 503;
    reply.body = json{{"status", "unavailable"}, {"store", _store->kind()}, {"error", e.what()}}.dump();
  }
  return reply;
}

// Writes the counters in the Prometheus text format. The lock is held throughout so that the
// buckets, the sum and the count belong to the same set of batches.
std::string Collector::MetricsText() {
  std::lock_guard lock(_mutex);
  std::string out;
  out += "# TYPE bazaar_collector_requests_total counter\n";
  for (const auto& [key, count] : _statusCounts)
    out += "bazaar_collector_requests_total{path=\"" + key.first + "\",status=\"" +
           (key.second == 0 ? std::string("dropped") : std::to_string(key.second)) + "\"} " +
           std::to_string(count) + "\n";
  const auto counter = [&out](const char* name, std::int64_t value) {
    out += std::string("# TYPE ") + name + " counter\n" + name + " " + std::to_string(value) + "\n";
  };
  counter("bazaar_collector_events_stored_total", _counters.events);
  counter("bazaar_collector_events_duplicate_total", _counters.duplicateEvents);
  counter("bazaar_collector_pictures_stored_total", _counters.screenshots);
  counter("bazaar_collector_pictures_duplicate_total", _counters.duplicateScreenshots);
  counter("bazaar_collector_rejected_total", _counters.rejected);
  out += "# TYPE bazaar_collector_batch_seconds histogram\n";
  for (std::size_t i = 0; i < std::size(LatencyBounds); ++i) {
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", LatencyBounds[i]);
    out += std::string("bazaar_collector_batch_seconds_bucket{le=\"") + bound + "\"} " +
           std::to_string(_latencyBuckets[i]) + "\n";
  }
  // The +Inf bucket must equal the total count; batches slower than the last bound of 5 seconds
  // appear only here.
  out += "bazaar_collector_batch_seconds_bucket{le=\"+Inf\"} " + std::to_string(_latencyCount) + "\n";
  char sum[32];
  std::snprintf(sum, sizeof sum, "%.6f", _latencySum);
  out += std::string("bazaar_collector_batch_seconds_sum ") + sum + "\n";
  out += "bazaar_collector_batch_seconds_count " + std::to_string(_latencyCount) + "\n";
  return out;
}

// Charges the body's bytes and the given number of entries to the device, to the sender's address
// and to the fleet as a whole. Returns true if the batch may be stored; otherwise `reply` holds
// the 429 that names the exhausted quota.
bool Collector::ChargeQuota(const HttpServerRequest& request, const std::string& deviceId,
                            std::int64_t events, HttpServerResponse& reply) {
  const Quotas& q = _options.quotas;
  const std::vector<QuotaCharge> counters{{"device", deviceId, q.deviceBytes, q.deviceEvents},
                                          {"address", request.remoteAddress, q.addressBytes, q.addressEvents},
                                          {"fleet", "", q.fleetBytes, q.fleetEvents}};
  const auto over =
      _store->ChargeQuota(Now() / 86400, counters, static_cast<std::int64_t>(request.body.size()), events);
  if (!over) return true;
  Log("quota reached", {{"kind", over->kind}, {"key", over->kind == "fleet" ? "" : over->key}});
  reply = Reject(429, "the day's " + over->kind + " quota is used up");
  return false;
}

// The caller must hold _mutex. Buckets are cumulative, as the histogram format asks: a batch of
// 0.03 seconds raises each bucket from 0.05 upwards, seven of the twelve.
void Collector::NoteLatency(std::chrono::steady_clock::time_point start) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (std::size_t i = 0; i < std::size(LatencyBounds); ++i)
    if (seconds <= LatencyBounds[i]) ++_latencyBuckets[i];
  _latencySum += seconds;
  ++_latencyCount;
}

// The clock for quotas, signatures, drift and maintenance, in Unix seconds. The nowSeconds option
// replaces it as a whole.
std::int64_t Collector::Now() const {
  if (_options.nowSeconds) return _options.nowSeconds();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Appends to the steps already waiting for the path; each later request takes one from the front.
void Collector::Script(const std::string& path, std::vector<ScriptStep> steps) {
  std::lock_guard lock(_mutex);
  auto& queue = _scripts[path];
  for (ScriptStep& s : steps)
    queue.push_back(std::move(s));
}

std::int64_t Collector::requestCount(const std::string& path) {
  std::lock_guard lock(_mutex);
  return _requests[path];
}

// Builds a JSON error answer and counts the rejection. It locks _mutex, so it is called where the
// lock is not held; in the catch blocks of the handlers the lock has already been released by
// unwinding.
HttpServerResponse Collector::Reject(int status, const std::string& message) {
  {
    std::lock_guard lock(_mutex);
    ++_counters.rejected;
  }
  HttpServerResponse r;
  r.status = status;
  r.body = json{{"error", message}}.dump();
  return r;
}

HttpServerResponse Collector::Accepted(HttpServerResponse reply, bool drop, std::int64_t sendTimeMs) const {
  if (drop) {  // scripted: the batch is stored, then the connection is cut before the answer
    reply.dropConnection = true;
    return reply;
  }
  reply.status = 201;
  // Positive when the server's clock is ahead: a send time of 1700000005900 ms and a server time
  // of 1700000012 give 7. The result is clamped to 32 bits, since a send time near the year 9999
  // lies far outside that range.
  const std::int64_t drift = Now() - sendTimeMs / 1000;
  reply.body = json{{"drift", std::clamp<std::int64_t>(drift, INT32_MIN, INT32_MAX)}}.dump();
  return reply;
}

// Counts the request and takes the next scripted step, if there is one. True means that `reply` is
// complete and the handler must return it; false lets normal handling go on, for a drop step with
// dropAfterStore set.
bool Collector::Scripted(const std::string& path, HttpServerResponse& reply, bool& dropAfterStore) {
  std::unique_lock lock(_mutex);
  ++_requests[path];
  auto it = _scripts.find(path);
  if (it == _scripts.end() || it->second.empty()) return false;
  // Copied before it is removed from the queue, as the stall below gives up the lock and other
  // requests may change the queue meanwhile.
  const ScriptStep step = it->second.front();
  it->second.pop_front();
  switch (step.kind) {
    case ScriptStep::Kind::status:
      reply.status = step.status;
      reply.body = step.body;
      return true;
    case ScriptStep::Kind::drop:
      dropAfterStore = true;
      return false;
    case ScriptStep::Kind::stall:
      // Waiting releases _mutex, so other requests are served during the stall. It ends after 30
      // seconds or when Stop is called.
      _stopWake.wait_for(lock, std::chrono::seconds(30), [this] { return _stopping; });
      reply.dropConnection = true;
      return true;
  }
  return false;
}

// Checks the header's form, the key's name, the signature, the device id and the timestamp, in
// that order. On false, `reply` holds a 401. deviceId is filled before the checks are done and may
// be used only after true.
bool Collector::Authorize(const HttpServerRequest& request, const std::string& path, std::string& deviceId,
                          HttpServerResponse& reply) {
  const std::string header = request.Header("authorization");
  // "HMAC <authId>#<deviceId>:<T>:<S>"
  const std::string prefix = "HMAC ";
  // For "HMAC game#dev-1:1700000000:ab12" these find the # and the two colons after it, which
  // yields "game", "dev-1", "1700000000" and "ab12". The prefix test below also ensures that the #
  // lies behind the prefix, so the substring lengths cannot go negative.
  const auto hash = header.find('#');
  const auto colon1 = header.find(':', hash == std::string::npos ? 0 : hash);
  const auto colon2 = colon1 == std::string::npos ? colon1 : header.find(':', colon1 + 1);
  if (header.rfind(prefix, 0) != 0 || hash == std::string::npos || colon2 == std::string::npos) {
    reply = Reject(401, "Authorization header missing or malformed");
    return false;
  }
  const std::string authId = header.substr(prefix.size(), hash - prefix.size());
  deviceId = header.substr(hash + 1, colon1 - hash - 1);
  const std::string tText = header.substr(colon1 + 1, colon2 - colon1 - 1);
  const std::string signature = header.substr(colon2 + 1);
  std::int64_t t = 0;
  try {
    std::size_t used = 0;
    t = std::stoll(tText, &used);
    // stoll stops at the first character that is no digit, so "17x" would pass as 17 without this
    // test.
    if (used != tText.size()) throw std::invalid_argument("trailing");
  } catch (const std::exception&) {
    reply = Reject(401, "Authorization timestamp is no number");
    return false;
  }
  std::string expected;
  {
    std::lock_guard lock(_signerMutex);  // one signer serves one thread at a time
    // The signed text holds the timestamp exactly as it was sent, for example
    // "POST+/events+1700000000". With the path included, a signature made for one route does not
    // fit the other.
    expected = _signer.SignHex("POST+" + path + "+" + tText);
  }
  // The comparison takes the same time wherever the texts differ, so timing does not show how much
  // of a guess was right. The id is checked here because it later names a folder.
  if (!engine::crypto::ConstantTimeEquals(authId, _options.authId) ||
      !engine::crypto::ConstantTimeEquals(signature, expected) || !IsIdText(deviceId)) {
    reply = Reject(401, "Signature is invalid");
    return false;
  }
  const std::int64_t now = Now();
  // The window reaches equally far to both sides and includes its ends: with 300 seconds, a time
  // 300 seconds old still passes and one of 301 does not.
  if (t < now - _options.windowSeconds || t > now + _options.windowSeconds) {
    reply = Reject(401, "Timestamp is invalid");
    return false;
  }
  return true;
}

// Answers an unsigned request with the client's clock minus the server's: a client 100 seconds
// behind gets -100. This is the opposite sign to the drift that a stored batch returns.
HttpServerResponse Collector::OnTimeDiff(const HttpServerRequest& request) {
  HttpServerResponse reply;
  bool drop = false;
  if (Scripted("/timediff", reply, drop)) return reply;
  {
    std::lock_guard lock(_mutex);
    ++_counters.timeDifferenceRequests;
  }
  auto it = request.query.find("clienttime");
  std::int64_t client = 0;
  try {
    if (it == request.query.end()) throw std::invalid_argument("missing");
    std::size_t used = 0;
    client = std::stoll(it->second, &used);
    if (used != it->second.size()) throw std::invalid_argument("trailing");
    // The bound keeps the subtraction below far from overflow and the answer within plausible
    // dates.
    if (client < -MaxTimeSeconds || client > MaxTimeSeconds) throw std::out_of_range("clienttime");
  } catch (const std::exception&) {
    return Reject(400, "clienttime must be Unix seconds");
  }
  reply.status = 200;
  reply.body = json{{"timediff", client - Now()}}.dump();
  return reply;
}

HttpServerResponse Collector::OnEvents(const HttpServerRequest& request) {
  HttpServerResponse reply;
  bool drop = false;
  if (Scripted("/events", reply, drop)) return reply;
  std::string deviceId;
  if (!Authorize(request, "/events", deviceId, reply)) return reply;
  // Only the start is compared, so a suffix such as "; charset=utf-8" is allowed.
  if (request.Header("content-type").rfind("application/json", 0) != 0)
    return Reject(415, "content type must be application/json");
  EventBatch batch;
  std::int64_t dropped = 0;
  try {
    const json body = ParseJson(request.body, "body");
    ExpectHead(body, true);
    batch.deviceId = deviceId;
    batch.sendTime = body["send_time"].get<std::int64_t>();
    batch.timezone = body["timezone"].get<std::string>();
    batch.receivedAt = Now();
    batch.events.reserve(body["events"].size());
    // A bad event is counted and left out; the rest is stored and the batch answered with 201, since
    // the game resends every batch that does not get one.
    for (const json& e : body["events"]) {
      try {
        ExpectEntry(e, true);
      } catch (const BadBody&) {
        // Kept in a local and added to the counters only after the store has succeeded, so a batch
        // that is refused and resent does not count its bad events twice.
        ++dropped;
        continue;
      }
      batch.events.push_back({e["session_id"].get<std::string>(), e["local_event_time"].get<std::int64_t>(),
                              e["name"].get<std::string>(), e["params"].dump(),
                              e["app_id"].get<std::string>(), e["debug_device"].get<bool>()});
    }
  } catch (const BadBody& e) {
    return Reject(400, e.what());
  }
  try {
    // Charged before storing, so a batch over its quota never reaches the store.
    if (!ChargeQuota(request, deviceId, static_cast<std::int64_t>(batch.events.size()), reply)) return reply;
    const auto start = std::chrono::steady_clock::now();
    // A batch without any usable event skips the store and still gets its 201, so the game does
    // not send it again.
    const StoreCounts counts = batch.events.empty() ? StoreCounts{} : _store->StoreEvents(batch);
    // Taken only after the store has returned, so a slow write does not block other requests.
    // NoteLatency relies on this lock.
    std::lock_guard lock(_mutex);
    NoteLatency(start);
    _counters.events += counts.stored;
    _counters.duplicateEvents += counts.duplicates;
    _counters.droppedEvents += dropped;
  } catch (const StoreUnavailable& e) {
    Log("store unavailable", {{"path", "/events"}, {"error", e.what()}});
    return Reject(503, "the store is unavailable, retry later");
  } catch (const std::exception& e) {
    return Reject(500, e.what());
  }
  return Accepted(reply, drop, batch.sendTime);
}

// The body is a head followed by records up to its end; a record is an entry in JSON, the top half
// and the bottom half. Each part has a two-byte length before it. Pictures go to files and their
// details to the store.
HttpServerResponse Collector::OnScreenshots(const HttpServerRequest& request) {
  HttpServerResponse reply;
  bool drop = false;
  if (Scripted("/screenshots", reply, drop)) return reply;
  std::string deviceId;
  if (!Authorize(request, "/screenshots", deviceId, reply)) return reply;
  if (request.Header("content-type").rfind("application/octet-stream", 0) != 0)
    return Reject(415, "content type must be application/octet-stream");
  struct Halves {
    std::string top, bottom;
  };
  std::int64_t sendTime = 0;
  PictureBatch batch;
  std::map<std::string, Halves> halves;  // by the top file's name
  std::int64_t dropped = 0;
  try {
    const std::string& body = request.body;
    std::size_t at = 0;
    const json head = ParseJson(ReadBytes(body, at, ReadLength(body, at)), "head");
    ExpectHead(head, false);
    sendTime = head["send_time"].get<std::int64_t>();
    std::size_t entries = 0;
    while (at < body.size()) {
      // All three parts are read before any of them is judged. That leaves `at` at the next record
      // even when this one is dropped, while a broken length still refuses the whole body through
      // the outer handler.
      const std::string entryText = ReadBytes(body, at, ReadLength(body, at));
      Halves h;
      h.top = ReadBytes(body, at, ReadLength(body, at));
      h.bottom = ReadBytes(body, at, ReadLength(body, at));
      // Counts bad records too: a batch holding nothing but bad pictures is accepted, one without
      // records is refused.
      ++entries;
      // The framing holds, so a bad picture is counted and left out like a bad event.
      json entry;
      try {
        entry = ParseJson(entryText, "entry");
        ExpectEntry(entry, false);
        // The sizes are not used; the calls only show whether each half is readable as a JPEG.
        int w = 0, hgt = 0;
        if (!engine::image::ReadJpegSize(h.top, w, hgt) || !engine::image::ReadJpegSize(h.bottom, w, hgt))
          throw BadBody("an image half is not a JPEG");
      } catch (const BadBody&) {
        ++dropped;
        continue;
      }
      PictureRecord p;
      p.sessionId = entry["session_id"].get<std::string>();
      p.localEventTime = entry["local_event_time"].get<std::int64_t>();
      p.appId = entry["app_id"].get<std::string>();
      p.debugDevice = entry["debug_device"].get<bool>();
      // Gives names like "pictures/dev-1/s-9_1700000000000_top.jpg". Both ids have passed
      // IsIdText, which allows no underscore, so the session and the time stay apart in the name.
      std::string stem = "pictures/";
      stem += deviceId;
      stem += '/';
      stem += p.sessionId;
      stem += '_';
      stem += std::to_string(p.localEventTime);
      p.topFile = stem + "_top.jpg";
      p.bottomFile = stem + "_bottom.jpg";
      p.topBytes = static_cast<std::int64_t>(h.top.size());
      p.bottomBytes = static_cast<std::int64_t>(h.bottom.size());
      // The sizes were taken above because this moves the bytes away, and the key must be read
      // before p itself is moved in the next line.
      halves[p.topFile] = std::move(h);
      batch.pictures.push_back(std::move(p));
    }
    if (entries == 0) throw BadBody("no screenshots in the batch");
  } catch (const BadBody& e) {
    return Reject(400, e.what());
  }
  batch.deviceId = deviceId;
  batch.receivedAt = Now();
  std::vector<std::filesystem::path> written;  // removed again when the batch is not stored
  const auto write = [&](const std::string& name, const std::string& bytes) {
    // Synced with its folder before the batch is acknowledged; a failed write leaves nothing behind.
    engine::WriteFileDurably(_options.dataDirectory / name, bytes);
    written.push_back(_options.dataDirectory / name);
  };
  const auto removeWritten = [&] {
    // Removal runs inside catch blocks, so its errors are ignored; a throw here would lose the
    // answer to the client.
    std::error_code ignored;
    for (const auto& file : written)
      std::filesystem::remove(file, ignored);
  };
  try {
    if (!ChargeQuota(request, deviceId, static_cast<std::int64_t>(batch.pictures.size()), reply))
      return reply;
    const auto start = std::chrono::steady_clock::now();
    StoreCounts counts;
    if (!batch.pictures.empty())
      counts = _store->StorePictures(batch, [&](const PictureRecord& p) {
        const Halves& h = halves.at(p.topFile);
        write(p.topFile, h.top);
        write(p.bottomFile, h.bottom);
      });
    std::lock_guard lock(_mutex);
    NoteLatency(start);
    _counters.screenshots += counts.stored;
    _counters.duplicateScreenshots += counts.duplicates;
    _counters.droppedScreenshots += dropped;
    ++_counters.screenshotBatches;
  } catch (const StoreUnavailable& e) {
    removeWritten();
    Log("store unavailable", {{"path", "/screenshots"}, {"error", e.what()}});
    return Reject(503, "the store is unavailable, retry later");
  } catch (const std::exception& e) {
    removeWritten();
    return Reject(500, e.what());
  }
  return Accepted(reply, drop, sendTime);
}

// Copies this run's counters under the lock and then asks the store, with the lock released, for
// its totals. A batch stored between the two steps may show in the totals only.
Summary Collector::summary() {
  Summary s;
  {
    std::lock_guard lock(_mutex);
    s = _counters;
  }
  s.eventsByName = _store->EventCountsByName();
  s.devices = _store->DeviceCount();
  s.storedScreenshots = _store->PictureCount();
  return s;
}

std::string Collector::SummaryText() {
  const Summary s = summary();
  std::int64_t stored = 0;
  // The total comes from the store and covers earlier runs, while the figures in brackets count
  // only since this collector was created.
  for (const auto& [name, count] : s.eventsByName)
    stored += count;
  std::string out = "events stored: " + std::to_string(stored) + " (this run: " + std::to_string(s.events) +
                    " new, " + std::to_string(s.duplicateEvents) + " repeated, " +
                    std::to_string(s.droppedEvents) + " malformed left out)\n";
  // Event names come from clients, so they are escaped before they reach a terminal.
  for (const auto& [name, count] : s.eventsByName)
    out += "  " + EscapeForTerminal(name) + ": " + std::to_string(count) + "\n";
  out += "pictures stored: " + std::to_string(s.storedScreenshots) + "\n";
  out += "screenshot batches: " + std::to_string(s.screenshotBatches) + " (" + std::to_string(s.screenshots) +
         " pictures, " + std::to_string(s.duplicateScreenshots) + " repeated, " +
         std::to_string(s.droppedScreenshots) + " malformed left out)\n";
  out += "devices: " + std::to_string(s.devices) + "\n";
  out += "time-difference requests: " + std::to_string(s.timeDifferenceRequests) + "\n";
  out += "rejected requests: " + std::to_string(s.rejected) + "\n";
  return out;
}

std::vector<std::string> Collector::StoredEventNames() {
  return _store->EventNamesInArrivalOrder();
}

}  // namespace collector
