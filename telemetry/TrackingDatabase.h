#pragma once
// The telemetry database "tracking.sql": its two tables, the scheme upgrade, the device row and the
// clean-ups. Everything here runs on the database thread (EventStore).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "telemetry/EventStore.h"

namespace telemetry {

inline constexpr const char* DatabaseFileName = "tracking.sql";
inline constexpr int CurrentSchemeVersion = 1;
inline constexpr std::int64_t MaxStoredScreenshotsSize = 20'000'000;
inline constexpr std::int64_t MaxAgeMilliseconds = 7LL * 24 * 3600 * 1000;

// What the start needs to know besides the database, gathered on the game thread.
struct StartFacts {
  std::int64_t nowMs = 0;
  std::string sessionId;
  int buildNumber = 0;
  std::string bundleVersion;
  std::optional<std::string> currentVariant;    // file "currentVariant"
  std::optional<std::string> previousVariant;   // file "previousVariant"
  std::optional<std::int64_t> saveWriteTimeMs;  // last write of "gameData2.pso", when it exists
};

struct OpenResult {
  std::string deviceId;
  bool created = false;   // a new database (install event logged)
  bool updated = false;   // the stored build or version differed ("appupdate" logged)
  bool inMemory = false;  // the file could not be used; this run keeps its events in memory
  std::string problem;    // what was wrong with the file, if anything
};

// Opens `file` (creating it), upgrades it, reads or creates the device row and logs the install or
// update event with `facts`. A damaged file (or one of a scheme this build cannot use) is moved aside
// and a new one started. A file locked by another process is waited for (about 30 s, or until
// `giveUp` says so) and, like one that cannot be opened at all, left as it is; then the database
// lives in memory for this run.
std::optional<engine::db::Database> OpenTrackingDatabase(const std::filesystem::path& file,
                                                         const StartFacts& facts, OpenResult& result,
                                                         const std::function<bool()>& giveUp = {});

// Which file is at `path` now (device and inode), so that a file deleted or replaced under the
// open connection is noticed; nullopt when there is none.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

enum class SchemeStatus {
  current,   // version 1
  upgraded,  // one step done; run again
  noRow,     // the preferences table holds no row
  newer,     // written by a newer build
};
// One scheme upgrade step (a scheme-0 database takes two). Throws DatabaseError on failure.
SchemeStatus UpgradeScheme(engine::db::Database& db);

// Inserts one event row directly (database thread).
void InsertEvent(engine::db::Database& db, const EventRow& row);

// Screenshot file names the recorder writes: "screenshots/<digits>_top.jpg" or "_bottom.jpg".
bool IsOwnScreenshotName(const std::string& name);
// Deletes one screenshot file below `dataDirectory` when its name is the recorder's own; errors are logged.
void DeleteScreenshotFile(const std::filesystem::path& dataDirectory, const std::string& name);

struct CleanupReport {
  std::int64_t removedRows = 0;
};

// Sessions with a row older than the cut-off go as a whole (their files too), except the two
// bookkeeping events; "SessionsDeleted" then reports the total.
CleanupReport CleanupByAge(engine::db::Database& db, const std::filesystem::path& dataDirectory,
                           std::int64_t nowMs, const std::string& sessionId);
// Keeps the newest screenshot rows up to the size cap; older ones go with their files and
// "ScreenshotsDeleted" reports them.
CleanupReport CleanupScreenshots(engine::db::Database& db, const std::filesystem::path& dataDirectory,
                                 std::int64_t nowMs, const std::string& sessionId);
// Removes files in "screenshots/" that no row names (a kill between writing and logging), written
// before `beforeMs` (Unix milliseconds), so pictures of the running session are left alone.
int RemoveOrphanScreenshots(engine::db::Database& db, const std::filesystem::path& dataDirectory,
                            std::int64_t beforeMs);

// Replaces the report row of `type` with one carrying the sum of its amount and `amount`.
void ReportDeleted(engine::db::Database& db, const std::string& type, std::int64_t deletedTill,
                   std::int64_t amount, std::int64_t nowMs, const std::string& sessionId);

}  // namespace telemetry
