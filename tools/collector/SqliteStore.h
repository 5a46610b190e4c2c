#pragma once
// The embedded store: one SQLite file ("collector.sqlite" in the data directory), in WAL mode, used
// by one collector process. Calls are serialized on one connection.

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/db/Database.h"
#include "tools/collector/Store.h"

namespace collector {

class SqliteStore : public CollectorStore {
 public:
  explicit SqliteStore(std::filesystem::path file);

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
  std::vector<std::string> EventNamesInArrivalOrder() override;
  std::string kind() const override { return "sqlite"; }

 private:
  void Open();

  std::filesystem::path _file;
  std::mutex _mutex;  // the connection
  std::optional<engine::db::Database> _db;
};

}  // namespace collector
