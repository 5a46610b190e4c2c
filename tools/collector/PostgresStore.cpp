/*
 * Stores events, pictures and quota counters in PostgreSQL through a bounded pool of connections.
 * The constructor brings the scheme up to date before it makes the day partitions. Later database
 * work leases a connection through WithConnection, which rolls back after an error and reports
 * database errors as StoreUnavailable. Concurrent event batches queue up and are written in groups
 * by a few of the waiting request threads. Quota charges collect in memory and are exchanged with
 * the shared table by FlushQuota. Three mutexes guard the pool with the partition set, the event
 * queue and the quota counters, and none is held during a database call.
 */
#include "tools/collector/PostgresStore.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace collector {

using engine::db::PgConnection;
using engine::db::PgError;
using engine::db::PgParams;
using nlohmann::json;

namespace {

// pg_advisory_xact_lock key of scheme changes and partition creation ("bazaar" in ASCII).
constexpr const char* SchemeLock = "SELECT pg_advisory_xact_lock(98978946318450)";

// Version 1. Every statement may run again (IF NOT EXISTS): a repair after tables went missing
// replays it.
constexpr const char* SchemeV1 = R"sql(
CREATE TABLE IF NOT EXISTS events (
  event_day bigint NOT NULL,
  arrival bigserial,
  device_id text NOT NULL,
  session_id text NOT NULL,
  local_event_time bigint NOT NULL,
  name text NOT NULL,
  params text NOT NULL,
  identity_hash bytea NOT NULL,
  app_id text NOT NULL,
  debug_device boolean NOT NULL,
  send_time bigint NOT NULL,
  timezone text NOT NULL,
  received_at bigint NOT NULL,
  UNIQUE (event_day, device_id, session_id, local_event_time, identity_hash)
) PARTITION BY RANGE (event_day);
CREATE TABLE IF NOT EXISTS events_default PARTITION OF events DEFAULT;
CREATE INDEX IF NOT EXISTS events_by_name ON events (name, device_id, local_event_time);
CREATE TABLE IF NOT EXISTS pictures (
  device_id text NOT NULL,
  session_id text NOT NULL,
  local_event_time bigint NOT NULL,
  event_day bigint NOT NULL,
  arrival bigserial,
  app_id text NOT NULL,
  debug_device boolean NOT NULL,
  top_file text NOT NULL,
  bottom_file text NOT NULL,
  top_bytes bigint NOT NULL,
  bottom_bytes bigint NOT NULL,
  received_at bigint NOT NULL,
  PRIMARY KEY (device_id, session_id, local_event_time)
);
CREATE INDEX IF NOT EXISTS pictures_by_day ON pictures (event_day);
CREATE TABLE IF NOT EXISTS quota (
  day bigint NOT NULL,
  kind text NOT NULL,
  key text NOT NULL,
  bytes bigint NOT NULL,
  events bigint NOT NULL,
  PRIMARY KEY (day, kind, key)
);
)sql";

// The ordered upgrade steps: step i brings the scheme from version i to i + 1.
constexpr const char* SchemeSteps[] = {SchemeV1};

// The batch as one parameter: json_to_recordset unpacks it server-side, so a batch is one
// statement (one round trip) that stores its new rows and skips the known ones.
constexpr const char* InsertEvents = R"sql(
INSERT INTO events (event_day, device_id, session_id, local_event_time, name, params, identity_hash, app_id,
                    debug_device, send_time, timezone, received_at)
SELECT x.d, $1, x.s, x.t, x.n, x.p, sha256(convert_to(length(x.n)::text || ':' || x.n || x.p, 'UTF8')), x.a,
       x.g, $2, $3, $4
FROM ROWS FROM (json_to_recordset($5::json) AS (d bigint, s text, t bigint, n text, p text, a text, g boolean))
     WITH ORDINALITY AS x(d, s, t, n, p, a, g, o)
ORDER BY x.o
ON CONFLICT DO NOTHING
)sql";

// A row whose key exists already is skipped and not returned, so the returned keys tell
// StorePictures which pictures are new. Sorting by the array position makes the arrival numbers
// follow the order of the batch.
constexpr const char* InsertPictures = R"sql(
INSERT INTO pictures (device_id, session_id, local_event_time, event_day, app_id, debug_device, top_file,
                      bottom_file, top_bytes, bottom_bytes, received_at)
SELECT $1, x.s, x.t, x.d, x.a, x.g, x.tf, x.bf, x.tb, x.bb, $2
FROM ROWS FROM (json_to_recordset($3::json) AS (s text, t bigint, d bigint, a text, g boolean, tf text, bf text,
                                                 tb bigint, bb bigint))
     WITH ORDINALITY AS x(s, t, d, a, g, tf, bf, tb, bb, o)
ORDER BY x.o
ON CONFLICT DO NOTHING
RETURNING session_id, local_event_time
)sql";

// Adds the pending charges to their counters and answers the totals of every counter named.
constexpr const char* ExchangeQuotaSql = R"sql(
WITH delta AS (
  SELECT * FROM json_to_recordset($1::json) AS (day bigint, kind text, key text, bytes bigint, events bigint)),
added AS (
  INSERT INTO quota (day, kind, key, bytes, events)
  SELECT day, kind, key, bytes, events FROM delta WHERE bytes > 0 OR events > 0
  ON CONFLICT (day, kind, key) DO UPDATE SET bytes = quota.bytes + EXCLUDED.bytes,
                                             events = quota.events + EXCLUDED.events
  RETURNING day, kind, key, bytes, events)
SELECT d.day, d.kind, d.key, coalesce(a.bytes, q.bytes, 0), coalesce(a.events, q.events, 0)
FROM delta d
LEFT JOIN added a ON a.day = d.day AND a.kind = d.kind AND a.key = d.key
LEFT JOIN quota q ON q.day = d.day AND q.kind = d.kind AND q.key = d.key
)sql";

// Rounds down for times before 1970 too, where integer division alone would round towards zero.
// For -1 ms the quotient is 0 and the remainder -1, so the day is -1; for -86,400,000 ms the
// remainder is 0 and the quotient -1 stands.
std::int64_t FloorDay(std::int64_t milliseconds) {
  constexpr std::int64_t day = 86'400'000;
  std::int64_t d = milliseconds / day;
  if (milliseconds % day < 0) --d;
  return d;
}

// Events of one group transaction at most (about 1,000 batches of the game's size).
constexpr std::int64_t MaxGroupEvents = 50'000;

// WithConnection takes this state as its cue to rebuild the tables, and WriteGroup as a reason not
// to retry batches one by one.
bool MissingTable(const PgError& e) {
  return e.sqlState() == "42P01";
}

}  // namespace

// The version follows from the number of steps, so appending a step to SchemeSteps is what raises
// it. Steps must keep their places, because databases record how many of them have run.
int PostgresStore::SchemeVersion() {
  return static_cast<int>(std::size(SchemeSteps));
}

// The order matters: partitions can only be attached once Upgrade has made the events table. A
// database error here becomes StoreUnavailable, so no half-prepared store comes into being.
PostgresStore::PostgresStore(PostgresOptions options) : _options(std::move(options)) {
  SetLog(_options.log);
  try {
    PgConnection c = Acquire();
    Upgrade(c);
    CreatePartitions(c, _options.today);
    Release(std::move(c));
  } catch (const PgError& e) {
    throw StoreUnavailable(e.what());
  }
}

// Writes the charges still pending in memory. Exceptions end here, since one that left a
// destructor would terminate the process.
PostgresStore::~PostgresStore() {
  try {
    FlushQuota(true);
  } catch (const std::exception&) {
  }
}

// Hands out an idle connection, or opens one while fewer than poolSize exist; otherwise it waits
// until the deadline. _open counts idle and leased connections together, including those still
// being set up. The caller must give the connection back through Release, or its slot stays taken.
PgConnection PostgresStore::Acquire() {
  std::unique_lock lock(_mutex);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(_options.timeoutMilliseconds);
  // The loop absorbs spurious wake-ups and connections that another thread took first. After a
  // time-out the condition is checked once more, so a connection freed right at the deadline is
  // still used.
  while (_idle.empty() && _open >= _options.poolSize)
    if (_freed.wait_until(lock, deadline) == std::cv_status::timeout && _idle.empty() &&
        _open >= _options.poolSize)
      throw StoreUnavailable("no free database connection in time");
  if (!_idle.empty()) {
    PgConnection c = std::move(_idle.back());
    _idle.pop_back();
    return c;
  }
  // The slot is reserved before the mutex is released. Connecting can then take its time without
  // blocking the pool, and other threads still can't open more than poolSize connections.
  ++_open;
  lock.unlock();
  try {
    PgConnection c = PgConnection::Connect(_options.conninfo, _options.timeoutMilliseconds);
    c.Exec("SET statement_timeout = " + std::to_string(_options.timeoutMilliseconds),
           _options.timeoutMilliseconds);
    return c;
  } catch (...) {
    // A failed connect gives its slot back and wakes a waiter, which may then try to open a
    // connection itself.
    lock.lock();
    --_open;
    _freed.notify_one();
    throw;
  }
}

// A broken connection is closed by leaving it out of the idle list, which frees its slot. A waiter
// is woken in both cases, because it can go on with either an idle connection or a free slot.
void PostgresStore::Release(PgConnection connection) {
  std::lock_guard lock(_mutex);
  if (connection.usable())
    _idle.push_back(std::move(connection));
  else
    --_open;
  _freed.notify_one();
}

// Runs `work` on a leased connection and passes its result on. `work` must commit any transaction
// it begins; when it throws, the rollback here ends it before the connection returns to the pool.
// PgError becomes StoreUnavailable, while other exceptions, such as one from a file write, reach
// the caller unchanged. Don't call this again from inside `work`: the nested call would need a
// second connection, and with a pool of one it would wait until its time-out.
template <class F>
auto PostgresStore::WithConnection(F&& work) {
  std::optional<PgConnection> leased;
  try {
    leased.emplace(Acquire());
  } catch (const PgError& e) {
    throw StoreUnavailable(e.what());
  }
  PgConnection& c = *leased;
  try {
    // A void result can't be kept in a variable, hence the two branches. In both, the connection
    // goes back only once `work` is finished with it.
    if constexpr (std::is_void_v<decltype(work(c))>) {
      work(c);
      Release(std::move(c));
    } else {
      auto result = work(c);
      Release(std::move(c));
      return result;
    }
  } catch (const PgError& e) {
    if (MissingTable(e) && c.usable()) {
      // Someone dropped our tables: build them again so the next request finds a working store.
      Log("store replaced", {{"store", "postgresql"}, {"error", e.what()}, {"action", "scheme rebuilt"}});
      try {
        // PostgreSQL refuses further statements in a failed transaction, so it must end before the
        // repair can begin. The remembered partitions are forgotten as well; otherwise
        // CreatePartitions would skip days whose tables are gone.
        c.Exec("ROLLBACK", _options.timeoutMilliseconds);
        {
          std::lock_guard lock(_mutex);
          _partitions.clear();
        }
        c.Exec("BEGIN", _options.timeoutMilliseconds);
        c.Exec(SchemeLock, _options.timeoutMilliseconds);
        c.Exec(SchemeV1, _options.timeoutMilliseconds);
        c.Exec("COMMIT", _options.timeoutMilliseconds);
        CreatePartitions(c, _options.today);
      } catch (const PgError& again) {
        Log("store repair failed", {{"store", "postgresql"}, {"error", again.what()}});
      }
    } else if (c.usable()) {
      try {
        c.Exec("ROLLBACK", _options.timeoutMilliseconds);  // harmless outside a transaction
      } catch (const PgError&) {
      }
    }
    Release(std::move(c));
    // The current call fails even after a successful repair, since its own work was rolled back.
    throw StoreUnavailable(e.what());
  } catch (...) {
    if (c.usable()) {
      try {
        c.Exec("ROLLBACK", _options.timeoutMilliseconds);
      } catch (const PgError&) {
      }
    }
    Release(std::move(c));
    throw;
  }
}

// Runs the missing steps and their version updates in one transaction, so a failure leaves the old
// version with the old tables. On an empty database the version starts at 0, step 0 runs and 1 is
// recorded; at version 1 the loop does nothing. A database with a newer version is refused rather
// than changed.
void PostgresStore::Upgrade(PgConnection& c) {
  const int timeout = _options.timeoutMilliseconds;
  c.Exec("BEGIN", timeout);
  try {
    c.Exec(SchemeLock, timeout);  // held to the end of the transaction: other collectors wait here
    c.Exec("CREATE TABLE IF NOT EXISTS collector_scheme (version integer NOT NULL)", timeout);
    // Read only after the lock is held, so a collector that waited sees the version its
    // predecessor committed and doesn't repeat the steps.
    auto rows = c.Exec("SELECT version FROM collector_scheme", timeout);
    int version = 0;
    if (rows.rows() == 0)
      c.Exec("INSERT INTO collector_scheme VALUES (0)", timeout);
    else
      version = static_cast<int>(rows.Int64(0, 0));
    if (version > SchemeVersion())
      throw PgError("the database's scheme version " + std::to_string(version) +
                        " is newer than this collector's (" + std::to_string(SchemeVersion()) + ")",
                    "", false);
    for (int v = version; v < SchemeVersion(); ++v) {
      c.Exec(SchemeSteps[v], timeout);
      c.Exec("UPDATE collector_scheme SET version = " + std::to_string(v + 1), timeout);
      Log("scheme upgraded", {{"store", "postgresql"}, {"version", std::to_string(v + 1)}});
    }
    c.Exec("COMMIT", timeout);
  } catch (...) {
    if (c.usable()) {
      try {
        c.Exec("ROLLBACK", timeout);
      } catch (const PgError&) {
      }
    }
    throw;
  }
}

// Covers yesterday to three days ahead: for day 20000 these are 19999 to 20003. Upper bounds are
// exclusive, so FROM (20000) TO (20001) holds just day 20000. Each day has its own transaction, so
// one refused partition doesn't undo the others.
void PostgresStore::CreatePartitions(PgConnection& c, std::int64_t today) {
  const int timeout = _options.timeoutMilliseconds;
  for (std::int64_t day = today - 1; day <= today + 3; ++day) {
    {
      std::lock_guard lock(_mutex);
      if (_partitions.count(day)) continue;
    }
    const std::string d = std::to_string(day);
    c.Exec("BEGIN", timeout);
    try {
      c.Exec(SchemeLock, timeout);
      // Another collector may have made the table already, perhaps while this one waited for the
      // lock.
      auto exists = c.Query("SELECT to_regclass($1) IS NOT NULL", {"events_d" + d}, timeout);
      if (exists.Text(0, 0) != "t")
        c.Exec("CREATE TABLE events_d" + d + " PARTITION OF events FOR VALUES FROM (" + d + ") TO (" +
                   std::to_string(day + 1) + ")",
               timeout);
      c.Exec("COMMIT", timeout);
    } catch (const PgError& e) {
      // On a lost connection there is nothing left to roll back, so the error goes up to
      // WithConnection.
      if (e.connectionLost()) throw;
      c.Exec("ROLLBACK", timeout);
      // Rows of that day already sit in the default partition: they stay there, and so do the
      // day's later rows.
      Log("partition not created", {{"store", "postgresql"}, {"day", d}, {"error", e.what()}});
    }
    // A refused day is remembered too, so later calls don't try it again as long as the set keeps
    // it.
    std::lock_guard lock(_mutex);
    _partitions.insert(day);
  }
}

// Returns once the batch is committed or has failed. The first thread to find a free writer slot
// writes for the others in its group too, so many small batches share one commit.
StoreCounts PostgresStore::StoreEvents(const EventBatch& batch) {
  json rows = json::array();
  for (const EventRecord& e : batch.events)
    rows.push_back({{"d", FloorDay(e.localEventTime)},
                    {"s", e.sessionId},
                    {"t", e.localEventTime},
                    {"n", e.name},
                    {"p", e.params},
                    {"a", e.appId},
                    {"g", e.debugDevice}});
  // Lives on this thread's stack while the queue and a writer point to it, so the function must
  // not return before `done` is set. The JSON is built before the batch is queued; if that throws,
  // no dangling pointer stays behind.
  PendingBatch mine;
  mine.statement = {InsertEvents,
                    {batch.deviceId, std::to_string(batch.sendTime), batch.timezone,
                     std::to_string(batch.receivedAt), rows.dump()}};
  mine.events = static_cast<std::int64_t>(batch.events.size());
  std::unique_lock lock(_groupMutex);
  _waiting.push_back(&mine);
  // Each request sleeps on its own signal: woken when its batch is written, or when a writer slot
  // came free and its batch is first in line, never by every commit of the others.
  while (!mine.done) {
    // An empty queue means that another thread has already taken this batch and is writing it.
    if (_writing >= std::max(1, _options.writers) || _waiting.empty()) {
      mine.wake.wait(lock);
      continue;
    }
    std::vector<PendingBatch*> group;
    std::int64_t events = 0;
    // Takes batches in arrival order up to the limit. With 30,000, 15,000 and 10,000 events
    // waiting, the first two go together and the third, which would make 55,000, stays. The test
    // for an empty group lets a single batch above the limit through; without it that batch would
    // never be written.
    while (!_waiting.empty() && (group.empty() || events + _waiting.front()->events <= MaxGroupEvents)) {
      events += _waiting.front()->events;
      group.push_back(_waiting.front());
      _waiting.pop_front();
    }
    ++_writing;
    lock.unlock();
    WriteGroup(group);
    lock.lock();
    --_writing;
    // Done under the mutex: an owner can't leave StoreEvents, and so destroy its batch and its
    // signal, until the lock is released.
    for (PendingBatch* p : group) {
      p->done = true;
      if (p != &mine) p->wake.notify_one();
    }
    if (!_waiting.empty()) _waiting.front()->wake.notify_one();  // the next group's writer
  }
  // The error is rethrown on the thread of the request that owns the batch.
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.counts;
}

// One transaction for the whole group. When the database refuses it for the data of one batch (not
// for being down or slow), each batch is written alone, so only that one fails.
void PostgresStore::WriteGroup(const std::vector<PendingBatch*>& group) {
  std::vector<engine::db::PgStatement> statements;
  statements.reserve(group.size());
  for (const PendingBatch* p : group)
    statements.push_back(p->statement);
  bool refused = false;
  try {
    const auto results = WithConnection([&](PgConnection& c) {
      try {
        if (statements.size() == 1)  // alone: one plain autocommit statement
          return std::vector<engine::db::PgRows>{
              c.Query(statements[0].sql, statements[0].params, _options.timeoutMilliseconds)};
        return c.QueryAll(statements, _options.timeoutMilliseconds);
      } catch (const PgError& e) {
        // Only a refusal that may be due to the data is worth a retry batch by batch. After a lost
        // connection, a missing table or a time-out the whole group fails at once.
        refused = !e.connectionLost() && !MissingTable(e) && e.sqlState() != "57014";  // not a time-out
        throw;
      }
    });
    for (std::size_t i = 0; i < group.size(); ++i) {
      // Rows skipped as known aren't counted as affected: a batch of 5 events with 3 new ones
      // gives 3 stored and 2 duplicates.
      group[i]->counts.stored = results[i].affected();
      group[i]->counts.duplicates = group[i]->events - group[i]->counts.stored;
    }
    return;
  } catch (...) {
    if (!refused || group.size() == 1) {
      for (PendingBatch* p : group)
        p->error = std::current_exception();
      return;
    }
  }
  // A group of one ends in the branch above when it fails, so this recursion goes one level deep.
  for (PendingBatch* p : group)
    WriteGroup({p});
}

// Inserts the records first, then calls `writeFiles` for the new pictures only, and commits last.
// A record therefore becomes visible only after its files were written, and a redelivery doesn't
// write them again.
StoreCounts PostgresStore::StorePictures(const PictureBatch& batch,
                                         const std::function<void(const PictureRecord&)>& writeFiles) {
  json rows = json::array();
  for (const PictureRecord& p : batch.pictures)
    rows.push_back({{"s", p.sessionId},
                    {"t", p.localEventTime},
                    {"d", FloorDay(p.localEventTime)},
                    {"a", p.appId},
                    {"g", p.debugDevice},
                    {"tf", p.topFile},
                    {"bf", p.bottomFile},
                    {"tb", p.topBytes},
                    {"bb", p.bottomBytes}});
  const PgParams params{batch.deviceId, std::to_string(batch.receivedAt), rows.dump()};
  return WithConnection([&](PgConnection& c) {
    const int timeout = _options.timeoutMilliseconds;
    c.Exec("BEGIN", timeout);
    const auto inserted = c.Query(InsertPictures, params, timeout);
    std::set<std::pair<std::string, std::int64_t>> fresh;
    for (int i = 0; i < inserted.rows(); ++i)
      fresh.emplace(inserted.Text(i, 0), inserted.Int64(i, 1));
    StoreCounts counts;
    for (const PictureRecord& p : batch.pictures) {
      // Erasing the key makes a picture count as new once. If a batch holds the same picture
      // twice, the first is stored and the second is a duplicate.
      if (fresh.erase({p.sessionId, p.localEventTime})) {
        writeFiles(p);  // a throw rolls the records back
        ++counts.stored;
      } else {
        ++counts.duplicates;
      }
    }
    c.Exec("COMMIT", timeout);
    return counts;
  });
}

// Charges all counters or none: returns the first one whose limit would be passed, or nullopt once
// all are charged. The charge stays in memory until a later FlushQuota.
std::optional<QuotaCharge> PostgresStore::ChargeQuota(std::int64_t day,
                                                      const std::vector<QuotaCharge>& counters,
                                                      std::int64_t bytes, std::int64_t events) {
  {
    // Counters seen for the first time this day: learn their totals first.
    std::unique_lock lock(_quotaMutex);
    bool unknown = false;
    for (const QuotaCharge& c : counters)
      if (!_quota.count({day, c.kind, c.key})) {
        _quota[{day, c.kind, c.key}];
        unknown = true;
      }
    // FlushQuota locks the same mutex, so keeping it here would deadlock. The flush is forced only
    // for new counters, and then a database failure reaches the caller; otherwise the check goes
    // on with the totals known so far.
    lock.unlock();
    FlushQuota(unknown);
  }
  std::lock_guard lock(_quotaMutex);
  for (const QuotaCharge& c : counters) {
    const QuotaCounter& q = _quota[{day, c.kind, c.key}];
    // Reaching a limit exactly is allowed. With a maximum of 200,000 events, 199,000 known and 500
    // pending, a batch of 500 passes and one of 501 is refused.
    if (q.knownBytes + q.pendingBytes + bytes > c.maxBytes ||
        q.knownEvents + q.pendingEvents + events > c.maxEvents)
      return c;
  }
  for (const QuotaCharge& c : counters) {
    QuotaCounter& q = _quota[{day, c.kind, c.key}];
    q.pendingBytes += bytes;
    q.pendingEvents += events;
  }
  return std::nullopt;
}

// Sends pending charges and learns the totals that include other collectors' charges. Unforced
// calls do this at most once a second and ignore a failure; forced calls always go ahead and pass
// it on.
void PostgresStore::FlushQuota(bool force) {
  json delta = json::array();
  {
    std::lock_guard lock(_quotaMutex);
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - _quotaFlushed < std::chrono::seconds(1)) return;
    _quotaFlushed = now;
    for (auto& [key, q] : _quota) {
      // A counter still marked fresh is sent even with zero charges, because its stored total is
      // wanted.
      if (!q.fresh && q.pendingBytes == 0 && q.pendingEvents == 0) continue;
      delta.push_back({{"day", std::get<0>(key)},
                       {"kind", std::get<1>(key)},
                       {"key", std::get<2>(key)},
                       {"bytes", q.pendingBytes},
                       {"events", q.pendingEvents}});
      // Moving the charge before the query keeps a second flush from sending it again, while the
      // limits still count it. With 1,000 known and 200 pending, known becomes 1,200; a charge of
      // 50 during the query stays pending, and an answer of 1,300 replaces only the known part.
      q.knownBytes += q.pendingBytes;  // counted as known from here; the answer below corrects it
      q.knownEvents += q.pendingEvents;
      q.pendingBytes = q.pendingEvents = 0;
    }
  }
  if (delta.empty()) return;
  try {
    const auto totals = WithConnection([&](PgConnection& c) {
      return c.Query(ExchangeQuotaSql, {delta.dump()}, _options.timeoutMilliseconds);
    });
    std::lock_guard lock(_quotaMutex);
    for (int i = 0; i < totals.rows(); ++i) {
      auto it = _quota.find({totals.Int64(i, 0), totals.Text(i, 1), totals.Text(i, 2)});
      if (it == _quota.end()) continue;
      it->second.knownBytes = totals.Int64(i, 3);
      it->second.knownEvents = totals.Int64(i, 4);
      it->second.fresh = false;
    }
  } catch (const StoreUnavailable&) {
    // The charges were not written: keep them pending for the next exchange.
    std::lock_guard lock(_quotaMutex);
    for (const json& d : delta) {
      auto it = _quota.find(
          {d["day"].get<std::int64_t>(), d["kind"].get<std::string>(), d["key"].get<std::string>()});
      if (it == _quota.end()) continue;
      // Takes the move back by adding, so charges made during the query survive: in the example
      // above, known returns to 1,000 and pending becomes 250.
      it->second.knownBytes -= d["bytes"].get<std::int64_t>();
      it->second.knownEvents -= d["events"].get<std::int64_t>();
      it->second.pendingBytes += d["bytes"].get<std::int64_t>();
      it->second.pendingEvents += d["events"].get<std::int64_t>();
    }
    if (force) throw;
  }
}

// LIMIT 0 makes the server look up the events table without reading rows. A missing table fails
// this check and sets off the rebuild in WithConnection.
void PostgresStore::CheckHealth() {
  WithConnection([&](PgConnection& c) {
    c.Exec("SELECT version FROM collector_scheme; SELECT 1 FROM events LIMIT 0",
           _options.timeoutMilliseconds);
  });
}

void PostgresStore::Maintain(std::int64_t today) {
  {
    std::lock_guard lock(_mutex);
    _options.today = today;
  }
  // Must come before old counters are erased, or their pending charges would be lost. If it
  // throws, the erasing and the new partitions wait for the next call.
  FlushQuota(true);
  {
    std::lock_guard lock(_quotaMutex);
    for (auto it = _quota.begin(); it != _quota.end();)
      it = std::get<0>(it->first) < today - 1 ? _quota.erase(it) : std::next(it);
  }
  WithConnection([&](PgConnection& c) { CreatePartitions(c, today); });
}

// Deletes everything before `firstKeptDay`, which itself stays. The result counts dropped
// partitions, not the rows deleted below. There is no enclosing transaction, so days dropped
// before a failure stay dropped and the next call handles the rest.
std::int64_t PostgresStore::DropDaysBefore(std::int64_t firstKeptDay) {
  return WithConnection([&](PgConnection& c) {
    const int timeout = _options.timeoutMilliseconds;
    // The prefix "events_d" has 8 characters, so the day starts at the ninth: events_d20000 gives
    // 20000. The pattern leaves out events_default, whose name goes on with letters.
    const auto parts = c.Exec(
        "SELECT substr(c.relname, 9)::bigint FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid "
        "WHERE i.inhparent = 'events'::regclass AND c.relname ~ '^events_d-?[0-9]+$'",
        timeout);
    std::int64_t dropped = 0;
    for (int i = 0; i < parts.rows(); ++i) {
      const std::int64_t day = parts.Int64(i, 0);
      if (day >= firstKeptDay) continue;
      c.Exec("DROP TABLE IF EXISTS events_d" + std::to_string(day), timeout);
      ++dropped;
      std::lock_guard lock(_mutex);
      _partitions.erase(day);
    }
    const std::string cut = std::to_string(firstKeptDay);
    // The default partition and the other two tables mix several days, so their old rows have to
    // be deleted one by one.
    c.Query("DELETE FROM events_default WHERE event_day < $1", {cut}, timeout);
    c.Query("DELETE FROM pictures WHERE event_day < $1", {cut}, timeout);
    c.Query("DELETE FROM quota WHERE day < $1", {cut}, timeout);
    return dropped;
  });
}

std::map<std::string, std::int64_t> PostgresStore::EventCountsByName() {
  return WithConnection([&](PgConnection& c) {
    std::map<std::string, std::int64_t> out;
    const auto rows = c.Exec("SELECT name, count(*) FROM events GROUP BY name", _options.timeoutMilliseconds);
    for (int i = 0; i < rows.rows(); ++i)
      out[rows.Text(i, 0)] = rows.Int64(i, 1);
    return out;
  });
}

// UNION removes repeats, so a device with both events and pictures counts once.
std::int64_t PostgresStore::DeviceCount() {
  return WithConnection([&](PgConnection& c) {
    return c
        .Exec("SELECT count(*) FROM (SELECT device_id FROM events UNION SELECT device_id FROM pictures) d",
              _options.timeoutMilliseconds)
        .Int64(0, 0);
  });
}

std::int64_t PostgresStore::PictureCount() {
  return WithConnection([&](PgConnection& c) {
    return c.Exec("SELECT count(*) FROM pictures", _options.timeoutMilliseconds).Int64(0, 0);
  });
}

// Passes on the events with one of `names`, in no set order; an empty list gives none. The
// connection stays leased while `row` runs, and an exception from it ends the transaction and with
// it the cursor.
void PostgresStore::ForEachEvent(const std::vector<std::string>& names,
                                 const std::function<void(const StoredEvent&)>& row) {
  WithConnection([&](PgConnection& c) {
    const int timeout = _options.timeoutMilliseconds;
    // A cursor, so a large table streams through in pieces instead of landing in memory at once.
    c.Exec("BEGIN", timeout);
    c.Query(
        "DECLARE report_rows NO SCROLL CURSOR FOR SELECT device_id, session_id, local_event_time, name, "
        "params FROM events WHERE name = ANY (SELECT json_array_elements_text($1::json))",
        {json(names).dump()}, timeout);
    // Reused for each row, so `row` must copy whatever it wants to keep.
    StoredEvent e;
    for (;;) {
      const auto rows = c.Exec("FETCH 20000 FROM report_rows", 10 * timeout);
      for (int i = 0; i < rows.rows(); ++i) {
        e.deviceId = rows.Text(i, 0);
        e.sessionId = rows.Text(i, 1);
        e.localEventTime = rows.Int64(i, 2);
        e.name = rows.Text(i, 3);
        e.params = rows.Text(i, 4);
        row(e);
      }
      // Ends at the first empty piece: 45,000 rows arrive as 20,000, 20,000, 5,000 and 0.
      if (rows.rows() == 0) break;
    }
    c.Exec("COMMIT", timeout);
  });
}

// Sorts by the number given at insertion. Skipped duplicates may leave gaps in these numbers,
// which doesn't disturb the order. All names are held in memory at once.
std::vector<std::string> PostgresStore::EventNamesInArrivalOrder() {
  return WithConnection([&](PgConnection& c) {
    std::vector<std::string> names;
    const auto rows = c.Exec("SELECT name FROM events ORDER BY arrival", _options.timeoutMilliseconds);
    names.reserve(static_cast<std::size_t>(rows.rows()));
    for (int i = 0; i < rows.rows(); ++i)
      names.push_back(rows.Text(i, 0));
    return names;
  });
}

}  // namespace collector
