#pragma once
// The scaled store: one PostgreSQL database that any number of collector processes share. Events
// live in a table partitioned by the local day of the event (so a resend after midnight meets its
// first copy), with one partition per day created ahead and a default partition for the rest;
// their identity key holds a hash of name and parameters. Event batches of requests that arrive
// together are written as one transaction (group commit): one statement per batch, all in one round
// trip on a connection of a bounded pool, each request answered after that commit. A database that
// is down, slow or replaced answers StoreUnavailable.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "platform/db/Postgres.h"
#include "tools/collector/Store.h"

namespace collector {

struct PostgresOptions {
  std::string conninfo;  // postgresql://user@host:port/db (the password from PGPASSWORD or a pass file)
  int poolSize = 16;
  int timeoutMilliseconds = 5000;  // per statement and for a free connection
  int writers = 2;                 // event transactions under way at once (each a group of batches)
  std::int64_t today = 0;          // days since 1970, for the first partitions
  StoreLog log;
};

class PostgresStore : public CollectorStore {
 public:
  // Connects, creates or upgrades the scheme (under an advisory lock) and the partitions around
  // `today`. Throws StoreUnavailable when the database cannot be reached.
  explicit PostgresStore(PostgresOptions options);
  ~PostgresStore() override;

  StoreCounts StoreEvents(const EventBatch& batch) override;
  StoreCounts StorePictures(const PictureBatch& batch,
                            const std::function<void(const PictureRecord&)>& writeFiles) override;
  std::optional<QuotaCharge> ChargeQuota(std::int64_t day, const std::vector<QuotaCharge>& counters,
                                         std::int64_t bytes, std::int64_t events) override;
  void CheckHealth() override;
  std::int64_t DropDaysBefore(std::int64_t firstKeptDay) override;
  void Maintain(std::int64_t today) override;
  std::map<std::string, std::int64_t> EventCountsByName() override;
  std::int64_t DeviceCount() override;
  std::int64_t PictureCount() override;
  void ForEachEvent(const std::vector<std::string>& names,
                    const std::function<void(const StoredEvent&)>& row) override;
  std::vector<std::string> EventNamesInArrivalOrder() override;
  std::string kind() const override { return "postgresql"; }

  // The scheme version this build writes.
  static int SchemeVersion();

 private:
  class Lease;
  // Runs `work` on a pooled connection; maps every database failure to StoreUnavailable (and a
  // missing table to a rebuilt scheme).
  template <class F>
  auto WithConnection(F&& work);
  engine::db::PgConnection Acquire();
  void Release(engine::db::PgConnection connection);
  void Upgrade(engine::db::PgConnection& c);
  void CreatePartitions(engine::db::PgConnection& c, std::int64_t today);

  // Group commit. A request's batch waits in `_waiting`; while fewer than `writers` groups are
  // under way, a waiting request takes every batch queued before it (up to a bound) and writes them
  // in one transaction, then wakes their requests. So the database sees few large commits when
  // many requests come at once, and a single request still goes straight through.
  struct PendingBatch {
    engine::db::PgStatement statement;
    std::int64_t events = 0;
    bool done = false;
    StoreCounts counts;
    std::exception_ptr error;
    std::condition_variable wake;
  };
  void WriteGroup(const std::vector<PendingBatch*>& group);
  std::mutex _groupMutex;
  std::deque<PendingBatch*> _waiting;
  int _writing = 0;

  PostgresOptions _options;
  std::mutex _mutex;  // the pool
  std::condition_variable _freed;
  std::vector<engine::db::PgConnection> _idle;
  int _open = 0;                       // connections lent out or idle
  std::set<std::int64_t> _partitions;  // days known to have their partition

  // Quota counters: each process keeps the database's last known totals and its own charges not
  // yet written; the charges go to the database (and the totals come back) at most a second apart,
  // so a request costs no database round trip for its quota and no collector waits on the row of a
  // busy counter (the fleet's, or one address's behind a proxy). Collectors together may pass a
  // limit by what they accept within that second.
  struct QuotaCounter {
    std::int64_t knownBytes = 0, knownEvents = 0;      // in the database at the last exchange
    std::int64_t pendingBytes = 0, pendingEvents = 0;  // charged here since
    bool fresh = true;                                 // its totals were never read
  };
  void FlushQuota(bool force);
  std::mutex _quotaMutex;
  std::map<std::tuple<std::int64_t, std::string, std::string>, QuotaCounter> _quota;
  std::chrono::steady_clock::time_point _quotaFlushed;
};

}  // namespace collector
