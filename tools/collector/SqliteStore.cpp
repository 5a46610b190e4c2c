#include "tools/collector/SqliteStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace collector {

namespace db = engine::db;

namespace {

constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, device_id TEXT NOT NULL, session_id TEXT NOT "
    "NULL, local_event_time INTEGER NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, app_id TEXT NOT "
    "NULL, "
    "debug_device INTEGER NOT NULL, send_time INTEGER NOT NULL, timezone TEXT NOT NULL, received_at INTEGER "
    "NOT NULL, UNIQUE (device_id, session_id, local_event_time, name, params));"
    "CREATE TABLE IF NOT EXISTS screenshots (id INTEGER PRIMARY KEY, device_id TEXT NOT NULL, session_id "
    "TEXT NOT NULL, local_event_time INTEGER NOT NULL, app_id TEXT NOT NULL, debug_device INTEGER NOT NULL, "
    "top_file TEXT NOT NULL, bottom_file TEXT NOT NULL, top_bytes INTEGER NOT NULL, bottom_bytes INTEGER NOT "
    "NULL, received_at INTEGER NOT NULL, UNIQUE (device_id, session_id, local_event_time));"
    "CREATE TABLE IF NOT EXISTS quota (day INTEGER NOT NULL, kind TEXT NOT NULL, key TEXT NOT NULL, bytes "
    "INTEGER NOT NULL, events INTEGER NOT NULL, PRIMARY KEY (day, kind, key));"
    "CREATE INDEX IF NOT EXISTS events_by_time ON events (local_event_time);";

constexpr std::int64_t MillisecondsPerDay = 86'400'000;

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path file, StoreLog log) : _file(std::move(file)) {
  SetLog(std::move(log));
  Open();
}

SqliteStore::~SqliteStore() {
  _db.reset();
  CloseHeaderFd();
}

void SqliteStore::CloseHeaderFd() {
  if (_headerFd >= 0) ::close(_headerFd);
  _headerFd = -1;
}

void SqliteStore::Open() {
  for (int attempt = 0;; ++attempt) {
    try {
      _db.reset();
      CloseHeaderFd();
      _db.emplace(db::Database::Open(_file));
      _db->SetBusyTimeout(5000);
      _db->Exec("PRAGMA journal_mode=WAL");
      _db->Exec("PRAGMA synchronous=FULL");  // a 201 follows a commit that survives a power cut
      _db->Exec(Schema);
      _headerFd = ::open(_file.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      if (_headerFd >= 0 && ::fstat(_headerFd, &st) == 0) {
        _device = st.st_dev;
        _inode = st.st_ino;
      }
      const std::string fault = Fault();
      if (fault.empty()) return;
      if (attempt > 0) throw StoreUnavailable("the fresh database is damaged too: " + fault);
      Recover(fault);
      return;
    } catch (const db::DatabaseError& e) {
      if (!e.corrupt() || attempt > 0)
        throw StoreUnavailable(std::string("cannot open the database: ") + e.what());
      // A damaged file at start: keep it aside and begin a fresh one.
      _db.reset();
      CloseHeaderFd();
      const std::string aside = _file.string() + ".damaged-" +
                                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count());
      std::error_code ignored;
      std::filesystem::rename(_file, aside, ignored);
      std::filesystem::remove(_file.string() + "-wal", ignored);
      std::filesystem::remove(_file.string() + "-shm", ignored);
      Log("store recovered", {{"store", "sqlite"}, {"reason", e.what()}, {"kept_aside", aside}});
    }
  }
}

std::string SqliteStore::Fault() const {
  struct stat st {};
  if (::stat(_file.c_str(), &st) != 0) return "the database file was deleted";
  if (static_cast<std::uint64_t>(st.st_dev) != _device || static_cast<std::uint64_t>(st.st_ino) != _inode)
    return "the database file was replaced";
  if (_headerFd < 0) return "the database file cannot be read";
  // The header: the magic text, the page size (offset 16) and the pages the main file holds
  // (offset 28, valid when the counter at 92 equals the change counter at 24).
  unsigned char h[100] = {};
  const ssize_t got = ::pread(_headerFd, h, sizeof h, 0);
  if (got == 0) return "the database file was truncated to nothing";
  if (got < static_cast<ssize_t>(sizeof h)) return "the database file was truncated";
  static const char Magic[] = "SQLite format 3";
  if (std::string(reinterpret_cast<const char*>(h), 15) != Magic)
    return "the database file is no SQLite database";
  const auto be32 = [&h](int at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           h[at + 3];
  };
  std::uint64_t pageSize = (std::uint32_t{h[16]} << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  if (be32(92) == be32(24) && static_cast<std::uint64_t>(st.st_size) < std::uint64_t{be32(28)} * pageSize)
    return "the database file was truncated";
  return "";
}

void SqliteStore::Recover(const std::string& reason) {
  _db.reset();
  CloseHeaderFd();
  std::error_code ignored;
  std::string aside;
  if (std::filesystem::exists(_file, ignored) && reason != "the database file was replaced") {
    aside = _file.string() + ".damaged-" +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
    std::filesystem::rename(_file, aside, ignored);
  }
  std::filesystem::remove(_file.string() + "-wal", ignored);
  std::filesystem::remove(_file.string() + "-shm", ignored);
  Log("store recovered", {{"store", "sqlite"}, {"reason", reason}, {"kept_aside", aside}});
  Open();
}

void SqliteStore::Verify() {
  const std::string fault = Fault();
  if (fault.empty()) return;
  Recover(fault);
  throw StoreUnavailable(fault);
}

// Runs `work` between two checks of the file; database errors become StoreUnavailable, and a
// damaged database is replaced by a fresh one.
template <class F>
auto SqliteStore::Guarded(F&& work) {
  Verify();
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      Verify();
    } else {
      auto result = work();
      Verify();
      return result;
    }
  } catch (const db::DatabaseError& e) {
    if (e.corrupt()) Recover(e.what());
    throw StoreUnavailable(e.what());
  }
}

StoreCounts SqliteStore::StoreEvents(const EventBatch& batch) {
  std::lock_guard lock(_mutex);
  return Guarded([&] {
    StoreCounts counts;
    db::InTransaction(*_db, [&] {
      db::Statement insert = _db->Prepare(
          "INSERT OR IGNORE INTO events (device_id, session_id, local_event_time, name, params, app_id, "
          "debug_device, send_time, timezone, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const EventRecord& e : batch.events) {
        insert.Reset();
        insert.Bind(1, batch.deviceId)
            .Bind(2, e.sessionId)
            .Bind(3, e.localEventTime)
            .Bind(4, e.name)
            .Bind(5, e.params)
            .Bind(6, e.appId)
            .Bind(7, std::int64_t{e.debugDevice})
            .Bind(8, batch.sendTime)
            .Bind(9, batch.timezone)
            .Bind(10, batch.receivedAt);
        insert.Run();
        if (_db->changes() == 1)
          ++counts.stored;
        else
          ++counts.duplicates;
      }
    });
    return counts;
  });
}

StoreCounts SqliteStore::StorePictures(const PictureBatch& batch,
                                       const std::function<void(const PictureRecord&)>& writeFiles) {
  std::lock_guard lock(_mutex);
  return Guarded([&] {
    StoreCounts counts;
    db::InTransaction(*_db, [&] {
      db::Statement insert = _db->Prepare(
          "INSERT OR IGNORE INTO screenshots (device_id, session_id, local_event_time, app_id, debug_device, "
          "top_file, bottom_file, top_bytes, bottom_bytes, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?)");
      for (const PictureRecord& p : batch.pictures) {
        insert.Reset();
        insert.Bind(1, batch.deviceId).Bind(2, p.sessionId).Bind(3, p.localEventTime).Bind(4, p.appId);
        insert.Bind(5, std::int64_t{p.debugDevice});
        insert.Bind(6, p.topFile).Bind(7, p.bottomFile);
        insert.Bind(8, p.topBytes).Bind(9, p.bottomBytes);
        insert.Bind(10, batch.receivedAt);
        insert.Run();
        if (_db->changes() != 1) {
          ++counts.duplicates;
          continue;
        }
        writeFiles(p);
        ++counts.stored;
      }
    });
    return counts;
  });
}

std::optional<QuotaCharge> SqliteStore::ChargeQuota(std::int64_t day,
                                                    const std::vector<QuotaCharge>& counters,
                                                    std::int64_t bytes, std::int64_t events) {
  std::lock_guard lock(_mutex);
  return Guarded([&] {
    std::optional<QuotaCharge> over;
    db::InTransaction(*_db, [&] {
      db::Statement read =
          _db->Prepare("SELECT bytes, events FROM quota WHERE day = ? AND kind = ? AND key = ?");
      for (const QuotaCharge& c : counters) {
        read.Reset();
        read.Bind(1, day).Bind(2, c.kind).Bind(3, c.key);
        std::int64_t usedBytes = 0, usedEvents = 0;
        if (read.Step()) {
          usedBytes = read.Int64(0);
          usedEvents = read.Int64(1);
        }
        if (usedBytes + bytes > c.maxBytes || usedEvents + events > c.maxEvents) {
          over = c;
          return;
        }
      }
      db::Statement add = _db->Prepare(
          "INSERT INTO quota (day, kind, key, bytes, events) VALUES (?, ?, ?, ?, ?) ON CONFLICT (day, kind, "
          "key) "
          "DO UPDATE SET bytes = bytes + excluded.bytes, events = events + excluded.events");
      for (const QuotaCharge& c : counters) {
        add.Reset();
        add.Bind(1, day).Bind(2, c.kind).Bind(3, c.key).Bind(4, bytes).Bind(5, events);
        add.Run();
      }
    });
    return over;
  });
}

void SqliteStore::CheckHealth() {
  std::lock_guard lock(_mutex);
  Guarded([&] { _db->Exec("SELECT COUNT(*) FROM events WHERE id = 0"); });
}

std::int64_t SqliteStore::DropDaysBefore(std::int64_t firstKeptDay) {
  std::lock_guard lock(_mutex);
  const std::int64_t cut = firstKeptDay * MillisecondsPerDay;
  std::int64_t days = 0;
  db::InTransaction(*_db, [&] {
    db::Statement count = _db->Prepare(
        "SELECT COUNT(DISTINCT local_event_time / 86400000) FROM events WHERE local_event_time < ?");
    count.Bind(1, cut);
    if (count.Step()) days = count.Int64(0);
    db::Statement events = _db->Prepare("DELETE FROM events WHERE local_event_time < ?");
    events.Bind(1, cut);
    events.Run();
    db::Statement pictures = _db->Prepare("DELETE FROM screenshots WHERE local_event_time < ?");
    pictures.Bind(1, cut);
    pictures.Run();
    db::Statement quota = _db->Prepare("DELETE FROM quota WHERE day < ?");
    quota.Bind(1, firstKeptDay);
    quota.Run();
  });
  return days;
}

std::map<std::string, std::int64_t> SqliteStore::EventCountsByName() {
  std::lock_guard lock(_mutex);
  std::map<std::string, std::int64_t> out;
  db::Statement byName = _db->Prepare("SELECT name, COUNT(*) FROM events GROUP BY name ORDER BY name");
  while (byName.Step())
    out[byName.Text(0)] = byName.Int64(1);
  return out;
}

std::int64_t SqliteStore::DeviceCount() {
  std::lock_guard lock(_mutex);
  db::Statement devices = _db->Prepare(
      "SELECT COUNT(*) FROM (SELECT device_id FROM events UNION SELECT device_id FROM screenshots)");
  return devices.Step() ? devices.Int64(0) : 0;
}

std::int64_t SqliteStore::PictureCount() {
  std::lock_guard lock(_mutex);
  db::Statement pictures = _db->Prepare("SELECT COUNT(*) FROM screenshots");
  return pictures.Step() ? pictures.Int64(0) : 0;
}

void SqliteStore::ForEachEvent(const std::vector<std::string>& names,
                               const std::function<void(const StoredEvent&)>& row) {
  std::lock_guard lock(_mutex);
  std::string sql =
      "SELECT device_id, session_id, local_event_time, name, params FROM events WHERE name IN (";
  for (std::size_t i = 0; i < names.size(); ++i)
    sql += i ? ", ?" : "?";
  sql += ")";
  db::Statement s = _db->Prepare(sql);
  for (std::size_t i = 0; i < names.size(); ++i)
    s.Bind(static_cast<int>(i + 1), names[i]);
  StoredEvent e;
  while (s.Step()) {
    e.deviceId = s.Text(0);
    e.sessionId = s.Text(1);
    e.localEventTime = s.Int64(2);
    e.name = s.Text(3);
    e.params = s.Text(4);
    row(e);
  }
}

std::vector<std::string> SqliteStore::EventNamesInArrivalOrder() {
  std::lock_guard lock(_mutex);
  std::vector<std::string> names;
  db::Statement s = _db->Prepare("SELECT name FROM events ORDER BY id");
  while (s.Step())
    names.push_back(s.Text(0));
  return names;
}

}  // namespace collector
