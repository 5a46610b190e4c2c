#include "tools/collector/SqliteStore.h"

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

SqliteStore::SqliteStore(std::filesystem::path file) : _file(std::move(file)) {
  Open();
}

void SqliteStore::Open() {
  _db.emplace(db::Database::Open(_file));
  _db->SetBusyTimeout(5000);
  _db->Exec("PRAGMA journal_mode=WAL");
  _db->Exec("PRAGMA synchronous=NORMAL");
  _db->Exec(Schema);
}

StoreCounts SqliteStore::StoreEvents(const EventBatch& batch) {
  std::lock_guard lock(_mutex);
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
}

StoreCounts SqliteStore::StorePictures(const PictureBatch& batch,
                                       const std::function<void(const PictureRecord&)>& writeFiles) {
  std::lock_guard lock(_mutex);
  StoreCounts counts;
  db::InTransaction(*_db, [&] {
    db::Statement insert = _db->Prepare(
        "INSERT OR IGNORE INTO screenshots (device_id, session_id, local_event_time, app_id, debug_device, "
        "top_file, bottom_file, top_bytes, bottom_bytes, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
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
}

std::optional<QuotaCharge> SqliteStore::ChargeQuota(std::int64_t day,
                                                    const std::vector<QuotaCharge>& counters,
                                                    std::int64_t bytes, std::int64_t events) {
  std::lock_guard lock(_mutex);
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
}

void SqliteStore::CheckHealth() {
  std::lock_guard lock(_mutex);
  try {
    _db->Exec("SELECT COUNT(*) FROM events WHERE id = 0");
  } catch (const db::DatabaseError& e) {
    throw StoreUnavailable(e.what());
  }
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

std::vector<std::string> SqliteStore::EventNamesInArrivalOrder() {
  std::lock_guard lock(_mutex);
  std::vector<std::string> names;
  db::Statement s = _db->Prepare("SELECT name FROM events ORDER BY id");
  while (s.Step())
    names.push_back(s.Text(0));
  return names;
}

}  // namespace collector
