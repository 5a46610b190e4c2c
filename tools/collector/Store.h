#pragma once
// Where the collector keeps what it accepts: validated event batches and picture records, the
// quota counters, and the queries of the summary. The request handling sees only this interface;
// SqliteStore (one file, the default) and PostgresStore (one database shared by many collectors)
// implement it with the same answers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace collector {

// The store cannot take the data now (down, slow, replaced under us): the client should retry later.
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EventRecord {
  std::string sessionId;
  std::int64_t localEventTime = 0;  // ms, the device's local clock
  std::string name;
  std::string params;  // compact JSON text
  std::string appId;
  bool debugDevice = false;
};

struct EventBatch {
  std::string deviceId;
  std::int64_t sendTime = 0;    // ms
  std::string timezone;         // "+HH:MM"
  std::int64_t receivedAt = 0;  // Unix seconds
  std::vector<EventRecord> events;
};

struct PictureRecord {
  std::string sessionId;
  std::int64_t localEventTime = 0;
  std::string appId;
  bool debugDevice = false;
  std::string topFile, bottomFile;  // relative to the pictures' root
  std::int64_t topBytes = 0, bottomBytes = 0;
};

struct PictureBatch {
  std::string deviceId;
  std::int64_t receivedAt = 0;
  std::vector<PictureRecord> pictures;
};

struct StoreCounts {
  std::int64_t stored = 0;
  std::int64_t duplicates = 0;
};

// One quota counter: what a key ("device"/id, "address"/ip, "fleet"/"") may store in one day.
struct QuotaCharge {
  std::string kind;
  std::string key;
  std::int64_t maxBytes = 0;
  std::int64_t maxEvents = 0;
};

// One line of the operator's log: an event name and its fields (key, value) in order.
using StoreLog = std::function<void(const std::string& event,
                                    const std::vector<std::pair<std::string, std::string>>& fields)>;

class CollectorStore {
 public:
  virtual ~CollectorStore() = default;

  void SetLog(StoreLog log) { _log = std::move(log); }

  // Stores the new events of a batch once; repeats (same device, session, local time, name and
  // parameters) count as duplicates. Returns after the commit. Throws StoreUnavailable.
  virtual StoreCounts StoreEvents(const EventBatch& batch) = 0;
  // Stores the new picture records; `writeFiles` runs for each new one before the commit, and a
  // throw from it undoes the batch. Repeats (same device, session, local time) are duplicates.
  virtual StoreCounts StorePictures(const PictureBatch& batch,
                                    const std::function<void(const PictureRecord&)>& writeFiles) = 0;

  // Adds `bytes` and `events` to every counter of `day` (days since 1970) when none would pass its
  // limit; otherwise changes nothing and returns the first counter that would.
  virtual std::optional<QuotaCharge> ChargeQuota(std::int64_t day, const std::vector<QuotaCharge>& counters,
                                                 std::int64_t bytes, std::int64_t events) = 0;

  // Throws StoreUnavailable unless the store answers and is the one it opened.
  virtual void CheckHealth() = 0;
  // Drops the stored events (and picture records) of local days before `firstKeptDay` (days since
  // 1970); returns how many days went.
  virtual std::int64_t DropDaysBefore(std::int64_t firstKeptDay) = 0;
  // Periodic upkeep on `today` (days since 1970): the PostgreSQL store creates the coming days'
  // partitions.
  virtual void Maintain(std::int64_t /*today*/) {}

  virtual std::map<std::string, std::int64_t> EventCountsByName() = 0;
  virtual std::int64_t DeviceCount() = 0;
  virtual std::int64_t PictureCount() = 0;
  // Calls `row` for every stored event whose name is one of `names`, in no particular order.
  struct StoredEvent {
    std::string deviceId, sessionId, name, params;
    std::int64_t localEventTime = 0;
  };
  virtual void ForEachEvent(const std::vector<std::string>& names,
                            const std::function<void(const StoredEvent&)>& row) = 0;
  // Event names in arrival order, for tests.
  virtual std::vector<std::string> EventNamesInArrivalOrder() = 0;
  // "sqlite" or "postgresql", for logs and metrics.
  virtual std::string kind() const = 0;

 protected:
  void Log(const std::string& event, const std::vector<std::pair<std::string, std::string>>& fields) const {
    if (_log) _log(event, fields);
  }

 private:
  StoreLog _log;
};

}  // namespace collector
