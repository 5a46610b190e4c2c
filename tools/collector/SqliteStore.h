#pragma once
// The embedded store: one SQLite file ("collector.sqlite" in the data directory), in WAL mode, used
// by one collector process. Calls are serialized on one connection. Before and after every write
// it checks that the file at the path is still the one it opened and whole (not deleted, replaced
// or truncated); if not, the call fails with StoreUnavailable and the store starts again on a
// fresh file (a damaged one is kept aside as "collector.sqlite.damaged-<time>").

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/db/Database.h"
#include "tools/collector/Store.h"

namespace collector {

class SqliteStore : public CollectorStore {
 public:
  SqliteStore(std::filesystem::path file, StoreLog log = {});
  ~SqliteStore() override;

  StoreCounts StoreEvents(const EventBatch& batch) override;
  StoreCounts StorePictures(const PictureBatch& batch,
                            const std::function<void(const PictureRecord&)>& writeFiles) override;
  std::optional<QuotaCharge> ChargeQuota(std::int64_t day, const std::vector<QuotaCharge>& counters,
                                         std::int64_t bytes, std::int64_t events) override;
  void CheckHealth() override;
  std::int64_t DropDaysBefore(std::int64_t firstKeptDay) override;
  std::map<std::string, std::int64_t> EventCountsByName() override;
  std::int64_t DeviceCount() override;
  std::int64_t PictureCount() override;
  void ForEachEvent(const std::vector<std::string>& names,
                    const std::function<void(const StoredEvent&)>& row) override;
  std::vector<std::string> EventNamesInArrivalOrder() override;
  std::string kind() const override { return "sqlite"; }

 private:
  void Open();
  // Empty when the file is the one opened and whole; else what is wrong with it.
  std::string Fault() const;
  // Throws StoreUnavailable (after recovering) when Fault() finds something.
  void Verify();
  // Starts again on a fresh (or the replacing) file and logs why.
  void Recover(const std::string& reason);
  template <class F>
  auto Guarded(F&& work);

  std::filesystem::path _file;
  std::mutex _mutex;  // the connection
  std::optional<engine::db::Database> _db;
  std::uint64_t _device = 0, _inode = 0;  // of the file opened
  // The database file, open for reading its header as long as the connection lives: closing any
  // descriptor of the file would drop the process's POSIX locks on it, SQLite's included.
  int _headerFd = -1;
  void CloseHeaderFd();
};

}  // namespace collector
