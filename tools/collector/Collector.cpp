/*
 * Receives telemetry batches over HTTP and keeps them in SQLite and in picture files. A POST
 * handler first asks Scripted for a test reply, then takes _mutex, checks the Authorization
 * header, validates the whole body and stores it in one transaction before Accepted builds the
 * answer. Format errors travel as BadBody exceptions and become status 400, while other failures
 * while parsing or storing become 500. _mutex is not recursive and guards the database, the
 * scripts and the counters, so helpers either take it themselves or rely on the caller holding it,
 * never both. Start must follow construction, and Stop may be called more than once.
 */
#include "tools/collector/Collector.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "platform/image/Jpeg.h"

namespace collector {

namespace db = engine::db;
using engine::net::HttpServerRequest;
using engine::net::HttpServerResponse;
using nlohmann::json;

namespace {

// The UNIQUE constraints define what a repeated delivery is, since the inserts below use OR
// IGNORE. Columns outside the constraint, such as send_time, don't count, so a batch sent again
// with a new send_time is still a repeat. IF NOT EXISTS leaves a table in an existing database as
// it is, so a column changed here doesn't reach old data directories.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, device_id TEXT NOT NULL, session_id TEXT NOT "
    "NULL, "
    "local_event_time INTEGER NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, app_id TEXT NOT NULL, "
    "debug_device INTEGER NOT NULL, send_time INTEGER NOT NULL, timezone TEXT NOT NULL, received_at INTEGER "
    "NOT NULL, "
    "UNIQUE (device_id, session_id, local_event_time, name, params));"
    "CREATE TABLE IF NOT EXISTS screenshots (id INTEGER PRIMARY KEY, device_id TEXT NOT NULL, session_id "
    "TEXT NOT "
    "NULL, local_event_time INTEGER NOT NULL, app_id TEXT NOT NULL, debug_device INTEGER NOT NULL, top_file "
    "TEXT NOT "
    "NULL, bottom_file TEXT NOT NULL, top_bytes INTEGER NOT NULL, bottom_bytes INTEGER NOT NULL, received_at "
    "INTEGER "
    "NOT NULL, UNIQUE (device_id, session_id, local_event_time));";

// Marks a fault in the request body. It derives from std::runtime_error, so the handlers must
// catch it before std::exception, or a client's mistake would be answered with 500 instead of 400.
class BadBody : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ids used in file names: letters, digits and hyphens only.
bool IsIdText(const std::string& s) {
  // An empty id would leave a gap in the picture path, and the length limit bounds the file name.
  if (s.empty() || s.size() > 64) return false;
  // The cast matters because std::isalnum is undefined for negative char values. Dots, slashes and
  // underscores fail here, so an id can't name another directory and the '_' before the timestamp
  // in a picture name stays unambiguous.
  for (const char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  return true;
}

bool IsTimezone(const std::string& s) {
  // The size test comes first, which makes the fixed indexes valid. "+05:30" passes, while "05:30"
  // and "+5:30" have the wrong length.
  return s.size() == 6 && (s[0] == '+' || s[0] == '-') && std::isdigit(static_cast<unsigned char>(s[1])) &&
         std::isdigit(static_cast<unsigned char>(s[2])) && s[3] == ':' &&
         std::isdigit(static_cast<unsigned char>(s[4])) && std::isdigit(static_cast<unsigned char>(s[5]));
}

// The object must have exactly these members with these kinds.
void Expect(const json& o, std::initializer_list<std::pair<const char*, json::value_t>> members,
            const char* what) {
  if (!o.is_object()) throw BadBody(std::string(what) + " is not an object");
  // Equal sizes together with every listed name being found mean that the object has no extra
  // member. The lists must therefore not name a member twice.
  if (o.size() != members.size()) throw BadBody(std::string(what) + " has unexpected members");
  for (const auto& [name, kind] : members) {
    auto it = o.find(name);
    if (it == o.end()) throw BadBody(std::string(what) + " lacks \"" + name + "\"");
    // The kinds are tested with the is_ functions rather than by comparing type(), because the
    // parser stores 5 as number_unsigned and is_number_integer accepts both signed and unsigned. A
    // kind not named here is treated as string.
    const bool ok = kind == json::value_t::number_integer ? it->is_number_integer()
                    : kind == json::value_t::array        ? it->is_array()
                    : kind == json::value_t::object       ? it->is_object()
                    : kind == json::value_t::boolean      ? it->is_boolean()
                                                          : it->is_string();
    if (!ok) throw BadBody(std::string(what) + " member \"" + name + "\" has the wrong kind");
  }
}

// Checks the members that both batch types share. For /events the events array sits in the same
// object, while for /screenshots the entries follow the head as separate parts of the body.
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
  // Expect has already proved the member to be a string, so get can't throw a type error here. The
  // same holds for the reads in ExpectEntry.
  if (!IsTimezone(head["timezone"].get<std::string>())) throw BadBody("timezone is not +HH:MM");
  for (const json& d : head["recent_drifts"])
    if (!d.is_number_integer()) throw BadBody("recent_drifts holds a non-integer");
  if (head["recent_drifts"].size() > 5) throw BadBody("more than five recent drifts");
}

// Checks one event or one screenshot entry. A screenshot entry has neither name nor params.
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
  if (!IsIdText(e["session_id"].get<std::string>())) throw BadBody("session_id is not an id");
  if (e["app_id"].get<std::string>().empty()) throw BadBody("app_id is empty");
  // The event test must stay in front, because a screenshot entry has no "name" and reading a
  // missing key of a const json object is undefined.
  if (event && e["name"].get<std::string>().empty()) throw BadBody("event name is empty");
}

// Reads a two-byte big-endian length at `at` and moves `at` past it. The bytes 0x01 0x2C give 1 *
// 256 + 44 = 300.
std::size_t ReadLength(const std::string& body, std::size_t& at) {
  if (at + 2 > body.size()) throw BadBody("body ends inside a length");
  const auto hi = static_cast<unsigned char>(body[at]), lo = static_cast<unsigned char>(body[at + 1]);
  at += 2;
  // The length is a signed 16-bit number, so a part can hold at most 32767 bytes.
  if (hi & 0x80) throw BadBody("negative length");
  return (static_cast<std::size_t>(hi) << 8) | lo;
}

// Cuts the next n bytes out of the body and advances `at`. In calls such as ReadBytes(body, at,
// ReadLength(body, at)), `at` is a reference and the length is read before this function starts,
// so `at` already points behind the length.
std::string ReadBytes(const std::string& body, std::size_t& at, std::size_t n) {
  if (at + n > body.size()) throw BadBody("body ends inside a part");
  std::string out = body.substr(at, n);
  at += n;
  return out;
}

json ParseJson(const std::string& text, const char* what) {
  // The last argument turns parser exceptions off. A syntax error then yields a discarded value,
  // which becomes BadBody and so status 400 instead of the general 500.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw BadBody(std::string(what) + " is not JSON");
  return doc;
}

void WriteFileAtomic(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path temp = file;
  // The temporary file lies in the target's directory, so the rename stays on one file system and
  // replaces the target in a single step.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  // The block above has ended by now, so the stream is closed and its buffer flushed before the
  // file gets its final name.
  std::filesystem::rename(temp, file);
}

}  // namespace

// The secret is read from _options because the parameter has been moved from by then. This relies
// on _options being declared before _signer in the class.
Collector::Collector(Options options) : _options(std::move(options)), _signer(_options.secret) {
  // The directory must exist before SQLite can create a file in it, which is why _db is an
  // optional filled here rather than in the initializer list.
  std::filesystem::create_directories(_options.dataDirectory);
  _db.emplace(db::Database::Open(_options.dataDirectory / "collector.sqlite"));
  // Another process may have the same database open, for example one started with --summary. A
  // locked database is retried for up to 5000 ms before the statement fails.
  _db->SetBusyTimeout(5000);
  // With a write-ahead log, readers and the writer don't block each other. Together with
  // synchronous=NORMAL, a power loss may cost the latest commits but doesn't corrupt the database.
  _db->Exec("PRAGMA journal_mode=WAL");
  _db->Exec("PRAGMA synchronous=NORMAL");
  _db->Exec(Schema);
  _server.SetMaxBodyBytes(std::size_t{16} << 20);  // 100 pictures of 2 x 32 KB fit many times
  // The handlers capture this and run on the server's side, so the object must stay in place until
  // Stop has returned.
  _server.Handle("POST", "/events", [this](const HttpServerRequest& r) { return OnEvents(r); });
  _server.Handle("POST", "/screenshots", [this](const HttpServerRequest& r) { return OnScreenshots(r); });
  _server.Handle("GET", "/timediff", [this](const HttpServerRequest& r) { return OnTimeDiff(r); });
}

Collector::~Collector() {
  Stop();
}

int Collector::Start() {
  // Binding happens on the caller's thread, so a failure is thrown to the caller and the real port
  // is known before Start returns, even when port 0 was asked for.
  _port = _server.Bind(_options.host, _options.port);
  if (_port <= 0)
    throw std::runtime_error("cannot listen on " + _options.host + ":" + std::to_string(_options.port));
  _thread = std::thread([this] { _server.Run(); });
  return _port;
}

void Collector::Stop() {
  {
    // The flag is set under the mutex so that a stalled handler can't test it, miss the
    // notification and then sleep on.
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  // Stalled handlers are woken before the server is stopped and its thread joined, as they could
  // otherwise hold up the shutdown for as long as 30 seconds.
  _stopWake.notify_all();
  _server.Stop();
  // The joinable test lets the destructor call Stop again after an explicit call, or without any
  // Start.
  if (_thread.joinable()) _thread.join();
}

// The clock in whole Unix seconds, from the injected function when one is set. The signature
// window and both drift answers use it, so a test moves them together.
std::int64_t Collector::Now() const {
  if (_options.nowSeconds) return _options.nowSeconds();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Steps are appended behind those still waiting for the path, and each request to it uses up one.
void Collector::Script(const std::string& path, std::vector<ScriptStep> steps) {
  std::lock_guard lock(_mutex);
  auto& queue = _scripts[path];
  for (ScriptStep& s : steps)
    queue.push_back(std::move(s));
}

std::int64_t Collector::requestCount(const std::string& path) {
  std::lock_guard lock(_mutex);
  // Scripted counts a request before anything else is looked at, so scripted and rejected requests
  // are included. A path not seen yet gets an entry of 0.
  return _requests[path];
}

// Changes _counters without locking, so the caller must hold _mutex.
HttpServerResponse Collector::Reject(int status, const std::string& message) {
  ++_counters.rejected;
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
  // The send time is in milliseconds and the server clock in seconds. With Now() at 1700000010 and
  // a send time of 1700000003500, the drift is 1700000010 - 1700000003 = 7, positive when the
  // server is ahead. OnTimeDiff uses the opposite sign.
  const std::int64_t drift = Now() - sendTimeMs / 1000;
  // The clamp keeps the answer within a signed 32-bit integer, however far off the send time is.
  reply.body = json{{"drift", std::clamp<std::int64_t>(drift, INT32_MIN, INT32_MAX)}}.dump();
  return reply;
}

// Returns true when reply is final and the handler must send it unchanged. It locks _mutex itself,
// so handlers call it before taking their own lock, as locking twice on one thread would be
// undefined.
bool Collector::Scripted(const std::string& path, HttpServerResponse& reply, bool& dropAfterStore) {
  std::unique_lock lock(_mutex);
  ++_requests[path];
  auto it = _scripts.find(path);
  if (it == _scripts.end() || it->second.empty()) return false;
  // The step is copied before pop_front destroys the queued one.
  const ScriptStep step = it->second.front();
  it->second.pop_front();
  switch (step.kind) {
    case ScriptStep::Kind::status:
      reply.status = step.status;
      reply.body = step.body;
      return true;
    case ScriptStep::Kind::drop:
      // Returns false so that the handler goes on to check and store the batch. The flag reaches
      // Accepted, which then cuts the connection, and the client has to send a batch that is
      // already stored.
      dropAfterStore = true;
      return false;
    case ScriptStep::Kind::stall:
      // Waiting releases the mutex, so other requests and Stop can proceed meanwhile. The
      // predicate guards against spurious wakeups, and after 30 seconds the connection is dropped
      // anyway.
      _stopWake.wait_for(lock, std::chrono::seconds(30), [this] { return _stopping; });
      reply.dropConnection = true;
      return true;
  }
  return false;
}

// Must be called with _mutex held, since it rejects through Reject. deviceId may already be set
// when the result is false, so it counts only after true.
bool Collector::Authorize(const HttpServerRequest& request, const std::string& path, std::string& deviceId,
                          HttpServerResponse& reply) {
  const std::string header = request.Header("authorization");
  // "HMAC <authId>#<deviceId>:<T>:<S>"
  const std::string prefix = "HMAC ";
  // For "HMAC app#dev1:1700000000:ab12", hash is 8, colon1 is 13 and colon2 is 24, which gives
  // "app", "dev1", "1700000000" and "ab12". The colons are searched for after the '#', so an auth
  // id may contain one.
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
    // std::stoll stops at the first character that isn't a digit, so "17x" would pass as 17
    // without this test. Empty and overflowing text throws by itself and ends in the same reply.
    if (used != tText.size()) throw std::invalid_argument("trailing");
  } catch (const std::exception&) {
    reply = Reject(401, "Authorization timestamp is no number");
    return false;
  }
  // The timestamp is signed as the text received, for example "POST+/events+1700000000". As the
  // path is part of it, a signature made for /events fails on /screenshots.
  const std::string expected = _signer.SignHex("POST+" + path + "+" + tText);
  if (!engine::crypto::ConstantTimeEquals(authId, _options.authId) ||
      !engine::crypto::ConstantTimeEquals(signature, expected) || !IsIdText(deviceId)) {
    reply = Reject(401, "Signature is invalid");
    return false;
  }
  const std::int64_t now = Now();
  // Both ends are included: with a window of 300, a timestamp exactly 300 seconds old passes and
  // one of 301 fails. The signature is tested earlier, so this message tells a client that only
  // its clock is off.
  if (t < now - _options.windowSeconds || t > now + _options.windowSeconds) {
    reply = Reject(401, "Timestamp is invalid");
    return false;
  }
  return true;
}

// Needs no Authorization header, so a client whose clock lies outside the window can still learn
// the difference.
HttpServerResponse Collector::OnTimeDiff(const HttpServerRequest& request) {
  HttpServerResponse reply;
  bool drop = false;
  if (Scripted("/timediff", reply, drop)) return reply;
  std::lock_guard lock(_mutex);
  ++_counters.timeDifferenceRequests;
  auto it = request.query.find("clienttime");
  std::int64_t client = 0;
  try {
    if (it == request.query.end()) throw std::invalid_argument("missing");
    std::size_t used = 0;
    client = std::stoll(it->second, &used);
    if (used != it->second.size()) throw std::invalid_argument("trailing");
  } catch (const std::exception&) {
    return Reject(400, "clienttime must be Unix seconds");
  }
  reply.status = 200;
  // Client time minus server time: a client at 1000 asking a server at 1010 gets -10.
  reply.body = json{{"timediff", client - Now()}}.dump();
  return reply;
}

HttpServerResponse Collector::OnEvents(const HttpServerRequest& request) {
  HttpServerResponse reply;
  bool drop = false;
  if (Scripted("/events", reply, drop)) return reply;
  std::lock_guard lock(_mutex);
  std::string deviceId;
  if (!Authorize(request, "/events", deviceId, reply)) return reply;
  // Only the start is compared, so a suffix such as "; charset=utf-8" is accepted.
  if (request.Header("content-type").rfind("application/json", 0) != 0)
    return Reject(415, "content type must be application/json");
  std::int64_t sendTime = 0;
  try {
    const json batch = ParseJson(request.body, "body");
    ExpectHead(batch, true);
    sendTime = batch["send_time"].get<std::int64_t>();
    // Every event is checked before the first insert, so one bad event rejects the batch with
    // nothing of it stored.
    for (const json& e : batch["events"])
      ExpectEntry(e, true);
    db::InTransaction(*_db, [&] {
      db::Statement insert = _db->Prepare(
          "INSERT OR IGNORE INTO events (device_id, session_id, local_event_time, name, params, app_id, "
          "debug_device, "
          "send_time, timezone, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const json& e : batch["events"]) {
        insert.Reset();
        // params is part of the duplicate key and is stored as dump() writes it. nlohmann::json
        // keeps object keys sorted, so the same parameters sent in another order or spacing give
        // the same text and count as a repeat.
        insert.Bind(1, deviceId)
            .Bind(2, e["session_id"].get<std::string>())
            .Bind(3, e["local_event_time"].get<std::int64_t>())
            .Bind(4, e["name"].get<std::string>())
            .Bind(5, e["params"].dump())
            .Bind(6, e["app_id"].get<std::string>())
            .Bind(7, std::int64_t{e["debug_device"].get<bool>()})
            .Bind(8, sendTime)
            .Bind(9, batch["timezone"].get<std::string>())
            .Bind(10, Now());
        insert.Run();
        // An insert ignored because of the UNIQUE constraint changes no row, so changes() tells
        // new events from repeated ones. It must be read before another statement runs.
        if (_db->changes() == 1)
          ++_counters.events;
        else
          ++_counters.duplicateEvents;
      }
    });
  } catch (const BadBody& e) {
    return Reject(400, e.what());
  } catch (const std::exception& e) {
    return Reject(500, e.what());
  }
  return Accepted(reply, drop, sendTime);
}

// The body is a head followed by screenshots, each made of an entry, a top image and a bottom
// image. Every part has a two-byte length in front. The whole body is parsed into memory before
// anything is stored.
HttpServerResponse Collector::OnScreenshots(const HttpServerRequest& request) {
  HttpServerResponse reply;
  bool drop = false;
  if (Scripted("/screenshots", reply, drop)) return reply;
  std::lock_guard lock(_mutex);
  std::string deviceId;
  if (!Authorize(request, "/screenshots", deviceId, reply)) return reply;
  if (request.Header("content-type").rfind("application/octet-stream", 0) != 0)
    return Reject(415, "content type must be application/octet-stream");
  struct Picture {
    json entry;
    std::string top, bottom;
  };
  std::int64_t sendTime = 0;
  std::vector<Picture> pictures;
  try {
    const std::string& body = request.body;
    std::size_t at = 0;
    const json head = ParseJson(ReadBytes(body, at, ReadLength(body, at)), "head");
    ExpectHead(head, false);
    sendTime = head["send_time"].get<std::int64_t>();
    // The loop ends only exactly at the end of a picture. A stray byte behind the last one starts
    // another round and fails in ReadLength.
    while (at < body.size()) {
      Picture p;
      p.entry = ParseJson(ReadBytes(body, at, ReadLength(body, at)), "entry");
      ExpectEntry(p.entry, false);
      p.top = ReadBytes(body, at, ReadLength(body, at));
      p.bottom = ReadBytes(body, at, ReadLength(body, at));
      // The sizes are only outputs that ReadJpegSize needs. Its result decides whether each half
      // is accepted.
      int w = 0, h = 0;
      if (!engine::image::ReadJpegSize(p.top, w, h) || !engine::image::ReadJpegSize(p.bottom, w, h))
        throw BadBody("an image half is not a JPEG");
      pictures.push_back(std::move(p));
    }
    if (pictures.empty()) throw BadBody("no screenshots in the batch");
    db::InTransaction(*_db, [&] {
      db::Statement insert = _db->Prepare(
          "INSERT OR IGNORE INTO screenshots (device_id, session_id, local_event_time, app_id, debug_device, "
          "top_file, "
          "bottom_file, top_bytes, bottom_bytes, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const Picture& p : pictures) {
        const std::string session = p.entry["session_id"].get<std::string>();
        const std::int64_t ts = p.entry["local_event_time"].get<std::int64_t>();
        // Gives for example "pictures/dev1/s1_42", to which _top.jpg and _bottom.jpg are added.
        // The stored paths are relative to the data directory, so that directory can be moved as a
        // whole.
        std::string stem = "pictures/";
        stem += deviceId;
        stem += '/';
        stem += session;
        stem += '_';
        stem += std::to_string(ts);
        insert.Reset();
        insert.Bind(1, deviceId).Bind(2, session).Bind(3, ts).Bind(4, p.entry["app_id"].get<std::string>());
        insert.Bind(5, std::int64_t{p.entry["debug_device"].get<bool>()});
        insert.Bind(6, stem + "_top.jpg").Bind(7, stem + "_bottom.jpg");
        insert.Bind(8, static_cast<std::int64_t>(p.top.size()))
            .Bind(9, static_cast<std::int64_t>(p.bottom.size()));
        insert.Bind(10, Now());
        insert.Run();
        // A repeat leaves the files of the first delivery untouched. The key is device, session
        // and event time, so the image bytes play no part in the decision.
        if (_db->changes() != 1) {
          ++_counters.duplicateScreenshots;
          continue;
        }
        WriteFileAtomic(_options.dataDirectory / (stem + "_top.jpg"), p.top);
        WriteFileAtomic(_options.dataDirectory / (stem + "_bottom.jpg"), p.bottom);
        ++_counters.screenshots;
      }
    });
    // Counts accepted batches, including those whose pictures were all repeats.
    ++_counters.screenshotBatches;
  } catch (const BadBody& e) {
    return Reject(400, e.what());
  } catch (const std::exception& e) {
    return Reject(500, e.what());
  }
  return Accepted(reply, drop, sendTime);
}

// Mixes two time spans: the copied counters cover this process only, while eventsByName, devices
// and storedScreenshots are queried from the database and cover all runs.
Summary Collector::summary() {
  std::lock_guard lock(_mutex);
  Summary s = _counters;
  db::Statement byName = _db->Prepare("SELECT name, COUNT(*) FROM events GROUP BY name ORDER BY name");
  while (byName.Step())
    s.eventsByName[byName.Text(0)] = byName.Int64(1);
  // UNION drops equal rows, so a device that sent both events and screenshots counts once. UNION
  // ALL would count its rows separately.
  db::Statement devices = _db->Prepare(
      "SELECT COUNT(*) FROM (SELECT device_id FROM events UNION SELECT device_id FROM screenshots)");
  if (devices.Step()) s.devices = devices.Int64(0);
  db::Statement pictures = _db->Prepare("SELECT COUNT(*) FROM screenshots");
  if (pictures.Step()) s.storedScreenshots = pictures.Int64(0);
  return s;
}

std::string Collector::SummaryText() {
  // summary() takes the mutex, so this method must not hold it. The rest works on the returned
  // copy.
  const Summary s = summary();
  std::int64_t stored = 0;
  for (const auto& [name, count] : s.eventsByName)
    stored += count;
  std::string out = "events stored: " + std::to_string(stored) + " (this run: " + std::to_string(s.events) +
                    " new, " + std::to_string(s.duplicateEvents) + " repeated)\n";
  for (const auto& [name, count] : s.eventsByName)
    out += "  " + name + ": " + std::to_string(count) + "\n";
  out += "pictures stored: " + std::to_string(s.storedScreenshots) + "\n";
  out += "screenshot batches: " + std::to_string(s.screenshotBatches) + " (" + std::to_string(s.screenshots) +
         " pictures, " + std::to_string(s.duplicateScreenshots) + " repeated)\n";
  out += "devices: " + std::to_string(s.devices) + "\n";
  out += "time-difference requests: " + std::to_string(s.timeDifferenceRequests) + "\n";
  out += "rejected requests: " + std::to_string(s.rejected) + "\n";
  return out;
}

std::vector<std::string> Collector::StoredEventNames() {
  std::lock_guard lock(_mutex);
  std::vector<std::string> names;
  // The ids grow with each insert as no rows are deleted, so ordering by id gives the order of
  // arrival.
  db::Statement s = _db->Prepare("SELECT name FROM events ORDER BY id");
  while (s.Step())
    names.push_back(s.Text(0));
  return names;
}

}  // namespace collector
