/*
 * Stores telemetry events in SQLite and keeps that store usable and small. OpenTrackingDatabase is
 * the way in: it configures a connection, lets Setup create or upgrade the tables and identify the
 * device, and on failure waits, starts a new file or falls back to memory. The clean-ups then work
 * on the open connection: they collect file names, delete rows and update a running total in one
 * transaction, and touch the picture files only afterwards. No state is held here between calls;
 * everything lives in the database and the data directory.
 */
#include "telemetry/TrackingDatabase.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

#include "platform/core/JsonParse.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/crypto/Hmac.h"
#include "state/TrackingEvent.h"
#include "telemetry/EventJson.h"

namespace telemetry {

namespace db = engine::db;

namespace {

// IF NOT EXISTS leaves a scheme-0 events table, which has created_at instead of ts, untouched
// until UpgradeScheme converts it.
constexpr const char* CreateEvents =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId TEXT, "
    "type TEXT, "
    "parameters TEXT )";
constexpr const char* CreatePreferences =
    "CREATE TABLE IF NOT EXISTS preferences (deviceId TEXT PRIMARY KEY, buildNumber TEXT, bundleVersion "
    "TEXT, "
    "scheme_version INTEGER NOT NULL)";
// The upload and clean-up queries select by type in time order and by session.
constexpr const char* CreateIndexes =
    "CREATE INDEX IF NOT EXISTS events_type_ts ON events (type, ts); "
    "CREATE INDEX IF NOT EXISTS events_session ON events (sessionId);";
// Pasted into the SQL text as a list. These rows hold the running deletion totals, so the age
// clean-up must neither count nor delete them.
constexpr const char* Bookkeeping = "('ScreenshotsDeleted', 'SessionsDeleted')";

bool TableExists(db::Database& d, const char* name) {
  db::Statement s = d.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  s.Bind(1, std::string_view(name));
  return s.Step();
}

// An absent variant adds no key at all, rather than an empty value.
void AddVariants(TrackingParameters& p, const StartFacts& f, bool withPrevious) {
  if (f.currentVariant) p.push_back({"variant", *f.currentVariant});
  if (withPrevious && f.previousVariant) p.push_back({"previous_variant", *f.previousVariant});
}

// The 0 is only a placeholder id: InsertEvent does not bind it, and the database assigns the real
// one.
void Log(db::Database& d, const StartFacts& f, const char* type, const TrackingParameters& p) {
  InsertEvent(d, EventRow{0, f.nowMs, f.sessionId, type, ToJson(p)});
}

// Gives the device a new random id and logs its first event. Setup calls it for a new file, for
// one without a preferences table and for one whose table is empty, so an existing events table
// may already hold rows.
void CreateDeviceRow(db::Database& d, const StartFacts& f, OpenResult& result) {
  d.Exec(CreatePreferences);
  result.deviceId = engine::crypto::RandomUuid();
  db::Statement insert = d.Prepare(
      "INSERT INTO preferences (deviceId, buildNumber, bundleVersion, scheme_version) VALUES (?, ?, ?, ?)");
  insert.Bind(1, result.deviceId).Bind(2, std::to_string(f.buildNumber)).Bind(3, f.bundleVersion);
  insert.Bind(4, std::int64_t{CurrentSchemeVersion}).Run();
  result.created = true;
  TrackingParameters p;
  if (f.saveWriteTimeMs) {  // an install from before the telemetry: its save file is older
    p = {{"to_build_number", std::int32_t{f.buildNumber}},
         {"to_bundle_version", f.bundleVersion},
         {"from_persist_date", std::int64_t{*f.saveWriteTimeMs}}};
    AddVariants(p, f, false);
    Log(d, f, "appupdate", p);
  } else {
    p = {{"build_number", std::int32_t{f.buildNumber}}, {"bundle_version", f.bundleVersion}};
    AddVariants(p, f, true);
    Log(d, f, "appinstall", p);
  }
}

// Expects an open connection and does all its work in one transaction, so tables, device row and
// first event are committed together. Exactly one of three things happens to the device: it is
// created, found unchanged, or found with another build or version and updated.
void Setup(db::Database& d, bool existed, const StartFacts& f, OpenResult& result) {
  db::InTransaction(d, [&] {
    d.Exec(CreateEvents);
    if (!existed || !TableExists(d, "preferences")) {
      CreateDeviceRow(d, f, result);
    } else {
      // Starts as upgraded only to enter the loop. A scheme-0 database with a device row needs
      // three calls: one adds the version column, one converts the events, one answers current.
      // The limit of four stops a database that never settles.
      SchemeStatus status = SchemeStatus::upgraded;
      for (int step = 0; step < 4 && status == SchemeStatus::upgraded; ++step)
        status = UpgradeScheme(d);
      // Code 0 marks an error raised here rather than by SQLite. OpenTrackingDatabase relies on it
      // to move such a file aside instead of leaving it in place.
      if (status == SchemeStatus::newer) throw db::DatabaseError("written by a newer build", 0);
      if (status != SchemeStatus::current) {
        CreateDeviceRow(d, f, result);  // no device row: start the device afresh
      } else {
        std::string storedBuild, storedVersion;
        db::Statement read = d.Prepare("SELECT deviceId, buildNumber, bundleVersion FROM preferences");
        while (read.Step()) {  // with several rows the last one wins
          result.deviceId = read.Text(0);
          storedBuild = read.Text(1);
          storedVersion = read.Text(2);
        }
        // The build is compared as text. With "41" stored and build 42 running, the row is changed
        // to "42" and an appupdate from 41 to 42 is logged; the device id stays the same.
        if (storedBuild != std::to_string(f.buildNumber) || storedVersion != f.bundleVersion) {
          db::Statement update =
              d.Prepare("UPDATE preferences SET buildNumber = ?, bundleVersion = ? WHERE deviceId = ?");
          update.Bind(1, std::to_string(f.buildNumber))
              .Bind(2, f.bundleVersion)
              .Bind(3, result.deviceId)
              .Run();
          // Stays 0 when the stored build is not a number, so the update is still logged.
          std::int32_t from = 0;
          try {
            from = static_cast<std::int32_t>(std::stol(storedBuild));
          } catch (const std::exception&) {
          }
          TrackingParameters p{{"to_build_number", std::int32_t{f.buildNumber}},
                               {"to_bundle_version", f.bundleVersion},
                               {"from_build_number", from},
                               {"from_bundle_version", storedVersion}};
          AddVariants(p, f, false);
          Log(d, f, "appupdate", p);
          result.updated = true;
        }
      }
    }
    // Must come after the upgrade: a scheme-0 events table has no ts column to index, and dropping
    // that table would drop its indexes too.
    d.Exec(CreateIndexes);
  });
}

// How long a statement waits for another process's lock; while opening, shorter waits are repeated.
constexpr int BusyTimeoutMs = 2000;
constexpr int OpenBusyTimeoutMs = 250;
// 120 attempts waiting 250 ms each make 30 s. giveUp is asked between attempts, which is why one
// long wait would not do.
constexpr int MaxOpenBusyAttempts = 120;  // about 30 s

// With write-ahead logging, readers and the writer do not block each other. NORMAL syncs less
// often in that mode: a power cut may lose the latest commits but does not damage the file.
void Configure(db::Database& d) {
  d.SetBusyTimeout(BusyTimeoutMs);
  d.Exec("PRAGMA journal_mode=WAL");
  d.Exec("PRAGMA synchronous=NORMAL");
}

// The side files have to go along, since a leftover write-ahead log could be applied to the new
// database of the same name.
void MoveAside(const std::filesystem::path& file, std::int64_t nowMs) {
  const std::string suffix = ".corrupt-" + std::to_string(nowMs);
  for (const char* extra : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path from = file;
    from += extra;
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::path to = file;
    // The suffix goes before the extension, giving "tracking.sql.corrupt-1700-wal" for a time of
    // 1700. The moved files thus still match each other by name and can be opened as one database.
    to += suffix;
    to += extra;
    std::filesystem::rename(from, to, ec);
    // A file that cannot be renamed is deleted, so the next attempt does not meet it again.
    if (ec) std::filesystem::remove(from, ec);
  }
}

struct ScreenshotParameters {
  std::string topImage, bottomImage;
  std::int64_t topByteCount = 0, bottomByteCount = 0;
};

// Never fails: unreadable text and missing or wrongly typed members give empty names and zero
// sizes. Callers depend on that, as DeleteScreenshotFile ignores an empty name and a zero adds
// nothing to the size total.
ScreenshotParameters ParseScreenshot(const std::string& text) {
  ScreenshotParameters p;
  const nlohmann::json doc = engine::ParseJsonOrDiscarded(text);
  if (!doc.is_object()) return p;
  auto str = [&](const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto num = [&](const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_number_integer() ? it->get<std::int64_t>() : std::int64_t{0};
  };
  p.topImage = str("top_image");
  p.bottomImage = str("bottom_image");
  p.topByteCount = num("top_byte_count");
  p.bottomByteCount = num("bottom_byte_count");
  return p;
}

}  // namespace

std::optional<db::Database> OpenTrackingDatabase(const std::filesystem::path& file, const StartFacts& facts,
                                                 OpenResult& result, const std::function<bool()>& giveUp) {
  int busyAttempts = 0;
  // Only moving a file aside counts towards this limit; waiting for a lock does not. If the
  // replacement file fails as well, the run continues in memory.
  for (int damaged = 0; damaged < 2;) {
    // Clears what a failed attempt may have filled in, such as a device id that was never
    // committed.
    result = OpenResult{};
    try {
      std::error_code ec;
      // Has to be asked before Open, which creates the file. An empty file counts as new.
      const bool existed = std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0;
      // Belongs to the try block, so it is destroyed before a handler renames the file.
      db::Database d = db::Database::Open(file);
      Configure(d);
      d.SetBusyTimeout(OpenBusyTimeoutMs);  // short waits, so a quit is not held up (below)
      Setup(d, existed, facts, result);
      d.SetBusyTimeout(BusyTimeoutMs);
      return d;
    } catch (const db::DatabaseError& e) {
      result.problem = e.what();
      // Tested before anything else, because a lock held elsewhere says nothing against the file
      // and must not lead to it being moved.
      if (e.busy()) {
        // Another process holds the lock: the file is fine. Wait and try again, for a while.
        if (++busyAttempts == 1)
          engine::Log::Warning("[CustomTracking] tracking database is locked by another process (" +
                               result.problem + "); waiting for it");
        if (busyAttempts < MaxOpenBusyAttempts && !(giveUp && giveUp())) continue;
        engine::Log::Warning("[CustomTracking] tracking database still locked; it is left as it is");
        break;
      }
      if (!e.corrupt() && e.code() != 0) {
        // Neither damaged nor ours to judge (no permission, a full disk, an I/O error): left alone.
        engine::Log::Warning("[CustomTracking] tracking database cannot be used (" + result.problem +
                             "); it is left as it is");
        break;
      }
      engine::Log::Warning("[CustomTracking] tracking database unusable (" + result.problem +
                           "); it is moved aside and a new one started");
      MoveAside(file, facts.nowMs);
      ++damaged;
    }
  }
  try {
    OpenResult memory;
    db::Database d = db::Database::OpenInMemory();
    // Passing false makes this a new device: the run gets a fresh random id and logs a first
    // event, even if the unusable file holds another id. The problem with that file is carried
    // over for the caller.
    Setup(d, false, facts, memory);
    memory.inMemory = true;
    memory.problem = result.problem;
    result = memory;
    return d;
  } catch (const db::DatabaseError& e) {
    engine::Log::Error(std::string("[CustomTracking] no database available: ") + e.what());
    return std::nullopt;
  }
}

// Follows symbolic links, and any failure of stat gives nullopt, not just a missing file.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Opens no transaction itself; Setup supplies one, so a conversion that fails halfway is not
// committed. A version of -1 stands for "no row read".
SchemeStatus UpgradeScheme(db::Database& d) {
  std::int64_t version = -1;
  bool readable = true;
  try {
    db::Statement s = d.Prepare("SELECT scheme_version FROM preferences");
    while (s.Step())
      version = s.Int64(0);
  } catch (const db::DatabaseError&) {
    readable = false;  // scheme 0: the column does not exist yet
  }
  if (!readable) {
    // SQLite needs a default to add a NOT NULL column to existing rows. The 0 also makes the next
    // call take the conversion branch below.
    d.Exec("ALTER TABLE preferences ADD scheme_version INTEGER NOT NULL DEFAULT 0;");
    return SchemeStatus::upgraded;
  }
  if (version == 1) return SchemeStatus::current;
  if (version == -1) return SchemeStatus::noRow;
  if (version > 1) return SchemeStatus::newer;
  // 0 -> 1: the file time column becomes Unix milliseconds.
  d.Exec(
      "CREATE TABLE IF NOT EXISTS events_new (id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER, sessionId "
      "TEXT, type "
      "TEXT, parameters TEXT)");
  {
    // The enclosing block ends both statements before the DROP, which SQLite refuses while a query
    // on the table is still open.
    db::Statement read = d.Prepare("SELECT id, created_at, sessionId, type, parameters FROM events");
    db::Statement insert =
        d.Prepare("INSERT INTO events_new (id, ts, sessionId, type, parameters) VALUES (?, ?, ?, ?, ?)");
    while (read.Step()) {
      const std::int64_t createdAt = read.Int64(1);
      std::int64_t ms = createdAt / 10000;
      // C++ division rounds towards zero: -5 / 10000 is 0 with remainder -5, and the correction
      // makes it -1.
      if (createdAt % 10000 < 0) --ms;  // floor
      insert.Reset();
      // The id is copied, so events keep their order. A created_at of 116444736000000000 is
      // 11644473600000 ms after the division and is stored as 0, the start of Unix time.
      insert.Bind(1, read.Int64(0)).Bind(2, ms - 11644473600000LL);
      insert.Bind(3, read.Text(2)).Bind(4, read.Text(3)).Bind(5, read.Text(4)).Run();
    }
  }
  d.Exec("DROP TABLE events;");
  d.Exec("ALTER TABLE events_new RENAME TO events;");
  d.Exec("UPDATE preferences SET scheme_version = 1;");
  return SchemeStatus::upgraded;
}

void InsertEvent(db::Database& d, const EventRow& row) {
  db::Statement s = d.Prepare("INSERT INTO events (ts, sessionId, type, parameters) VALUES (?, ?, ?, ?)");
  s.Bind(1, row.ts).Bind(2, row.sessionId).Bind(3, row.type).Bind(4, row.parameters).Run();
}

// After the prefix only digits and one of two fixed endings are accepted, so
// "screenshots/123_top.jpg" passes while a name with ".." or a further directory does not.
bool IsOwnScreenshotName(const std::string& name) {
  constexpr std::string_view prefix = "screenshots/";
  if (name.rfind(prefix, 0) != 0) return false;
  std::string_view rest = std::string_view(name).substr(prefix.size());
  std::size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
    ++digits;
  if (digits == 0 || digits > 20) return false;
  rest.remove_prefix(digits);
  return rest == "_top.jpg" || rest == "_bottom.jpg";
}

// Names come from stored event text, hence the check before a path is built. An empty name is
// skipped silently, and a file that is already gone is no error.
void DeleteScreenshotFile(const std::filesystem::path& dataDirectory, const std::string& name) {
  if (!IsOwnScreenshotName(name)) {
    if (!name.empty())
      engine::Log::Warning("[CustomTracking] refused to delete a file not named as a screenshot");
    return;
  }
  std::error_code ec;
  std::filesystem::remove(dataDirectory / name, ec);
  if (ec) engine::Log::Warning("[CustomTracking] deleting " + name + " failed: " + ec.message());
}

// Call it inside the caller's transaction: between the DELETE and the insert the old total exists
// only in memory. With 12 stored and an amount of 3, the new row says 15.
void ReportDeleted(db::Database& d, const std::string& type, std::int64_t deletedTill, std::int64_t amount,
                   std::int64_t nowMs, const std::string& sessionId) {
  std::int64_t previous = 0;
  {
    db::Statement read = d.Prepare("SELECT parameters FROM events WHERE type = ?");
    read.Bind(1, type);
    while (read.Step()) {
      const nlohmann::json doc = engine::ParseJsonOrDiscarded(read.Text(0));
      if (doc.is_object() && doc.contains("amount") && doc["amount"].is_number_integer())
        previous = doc["amount"].get<std::int64_t>();
    }
  }
  d.Prepare("DELETE FROM events WHERE type = ?").Bind(1, type).Run();
  // The sum is formed in 64 bits and limited to the 32-bit range it is written in, so a huge total
  // stops at INT32_MAX instead of wrapping.
  const std::int64_t total = std::clamp<std::int64_t>(previous + amount, 0, INT32_MAX);
  InsertEvent(d, EventRow{0, nowMs, sessionId, type,
                          ToJson({{"deleted_till", std::int64_t{deletedTill}},
                                  {"amount", static_cast<std::int32_t>(total)}})});
}

// A session goes as soon as one of its rows is past the cut-off: with rows 8 and 6 days old, both
// are deleted.
CleanupReport CleanupByAge(db::Database& d, const std::filesystem::path& dataDirectory, std::int64_t nowMs,
                           const std::string& sessionId) {
  CleanupReport report;
  const std::int64_t cutoff = nowMs - MaxAgeMilliseconds;
  const std::string oldSessions =
      std::string("SELECT sessionId FROM events WHERE ts < ?1 AND type NOT IN ") + Bookkeeping;
  std::vector<std::string> files;
  db::InTransaction(d, [&] {
    db::Statement count =
        d.Prepare(std::string("SELECT COUNT(*) FROM events WHERE ts < ?1 AND type NOT IN ") + Bookkeeping);
    count.Bind(1, cutoff);
    const std::int64_t rows = count.Step() ? count.Int64(0) : 0;
    if (rows == 0) return;
    // Must run before the DELETE, since these rows are the only place where the file names are
    // found.
    db::Statement shots = d.Prepare(
        "SELECT parameters FROM events WHERE type = 'screenshot' AND sessionId IN (" + oldSessions + ")");
    shots.Bind(1, cutoff);
    while (shots.Step()) {
      const ScreenshotParameters p = ParseScreenshot(shots.Text(0));
      files.push_back(p.topImage);
      files.push_back(p.bottomImage);
    }
    // The list is excluded twice: inside the subquery so that an old report row does not condemn
    // its session, and here so that a report row inside a condemned session survives.
    db::Statement del = d.Prepare("DELETE FROM events WHERE sessionId IN (" + oldSessions +
                                  ") AND type NOT IN " + Bookkeeping);
    del.Bind(1, cutoff).Run();
    ReportDeleted(d, "SessionsDeleted", cutoff, rows, nowMs, sessionId);
    report.removedRows = rows;
  });
  for (const std::string& f :
       files)  // after the commit: a kill here leaves orphans, removed at the next start
    DeleteScreenshotFile(dataDirectory, f);
  return report;
}

// Walks from the newest row to the oldest. With 9,000,000 bytes per row, the third is kept because
// the total before it is 18,000,000; it then stands at 27,000,000 and the fourth and older rows
// go.
CleanupReport CleanupScreenshots(db::Database& d, const std::filesystem::path& dataDirectory,
                                 std::int64_t nowMs, const std::string& sessionId) {
  CleanupReport report;
  std::vector<std::string> files;
  db::InTransaction(d, [&] {
    std::vector<std::int64_t> ids;
    std::int64_t deletedTill = 0;
    std::int64_t total = 0;
    db::Statement read = d.Prepare(
        "SELECT id, ts, parameters FROM events WHERE type = 'screenshot' ORDER BY ts DESC, id DESC");
    while (read.Step()) {
      const ScreenshotParameters p = ParseScreenshot(read.Text(2));
      if (total <= MaxStoredScreenshotsSize) {  // the row that crosses the cap is still kept
        // A negative stored size counts as 0, so it cannot make room for more pictures.
        total += std::max<std::int64_t>(0, p.topByteCount) + std::max<std::int64_t>(0, p.bottomByteCount);
        continue;
      }
      // The first row past the cap is the newest one deleted, so its time is the upper end of what
      // the report covers.
      if (ids.empty()) deletedTill = read.Int64(1);
      ids.push_back(read.Int64(0));
      files.push_back(p.topImage);
      files.push_back(p.bottomImage);
    }
    if (ids.empty()) return;
    db::Statement del = d.Prepare("DELETE FROM events WHERE id = ?");
    for (const std::int64_t id : ids) {
      del.Reset();
      del.Bind(1, id).Run();
    }
    ReportDeleted(d, "ScreenshotsDeleted", deletedTill, static_cast<std::int64_t>(ids.size()), nowMs,
                  sessionId);
    report.removedRows = static_cast<std::int64_t>(ids.size());
  });
  // Runs after the transaction, so a kill in between leaves files without rows, which
  // RemoveOrphanScreenshots can collect, and not rows without files.
  for (const std::string& f : files)
    DeleteScreenshotFile(dataDirectory, f);
  return report;
}

int RemoveOrphanScreenshots(db::Database& d, const std::filesystem::path& dataDirectory,
                            std::int64_t beforeMs) {
  std::vector<std::string> named;
  db::Statement read = d.Prepare("SELECT parameters FROM events WHERE type = 'screenshot'");
  while (read.Step()) {
    const ScreenshotParameters p = ParseScreenshot(read.Text(0));
    named.push_back(p.topImage);
    named.push_back(p.bottomImage);
  }
  // Needed by the binary search below. Empty names in the list do no harm, as no file name equals
  // them.
  std::sort(named.begin(), named.end());
  int removed = 0;
  std::error_code ec;
  // With the error code, a missing directory gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dataDirectory / "screenshots", ec)) {
    const std::string name = "screenshots/" + entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !IsOwnScreenshotName(name)) continue;
    if (std::binary_search(named.begin(), named.end(), name)) continue;
    const auto written = entry.last_write_time(ec);
    // A file whose time cannot be read is kept, as is one written exactly at beforeMs.
    if (ec || engine::UnixMilliseconds(written) >= beforeMs) continue;
    std::filesystem::remove(entry.path(), ec);
    if (!ec) ++removed;
  }
  return removed;
}

}  // namespace telemetry
