/*
 * Takes a snapshot of the process's memory and of what a data directory holds on disk. MeasureRun
 * starts from a record whose fields are all -1 and overwrites those it can measure, so a failed
 * probe leaves its figure marked unknown. Megabytes keeps that mark visible by printing a dash.
 */
#include "autoplay/RunFigures.h"

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/db/Database.h"

namespace autoplay {

namespace {

namespace fs = std::filesystem;

std::int64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind("VmRSS:", 0) != 0) continue;
    long long kb = -1;
    // The kernel reports kB, so 2048 becomes 2097152 bytes.
    if (std::sscanf(line.c_str(), "VmRSS: %lld kB", &kb) == 1) return kb * 1024;
  }
  return -1;
}

std::int64_t FileBytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace

RunFigures MeasureRun(const fs::path& dataDirectory) {
  RunFigures f;
  f.residentBytes = ResidentBytes();
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks that malloc maps directly are counted apart from the arena, so both are added.
  f.heapInUseBytes = static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
#endif
  const fs::path db = dataDirectory / "tracking.sql";
  if (const std::int64_t bytes = FileBytes(db); bytes >= 0) {
    f.telemetryBytes = bytes;
    // A missing log yields -1, which must not be added to the total.
    if (const std::int64_t wal = FileBytes(dataDirectory / "tracking.sql-wal"); wal > 0)
      f.telemetryBytes += wal;
    try {
      // A second connection for reading only; the game's writer keeps going meanwhile (the queue is
      // in write-ahead mode, where readers do not block it).
      engine::db::Database reader = engine::db::Database::Open(db);
      reader.SetBusyTimeout(2000);
      engine::db::Statement count = reader.Prepare("SELECT COUNT(*) FROM events");
      if (count.Step()) f.telemetryRows = count.Int64(0);
    } catch (const std::exception&) {
      f.telemetryRows = -1;
    }
  }
  std::error_code ec;
  if (fs::is_directory(dataDirectory / "screenshots", ec)) {
    // From here an empty folder counts as 0, distinct from -1 for no folder.
    f.screenshotFiles = 0;
    for (const auto& entry : fs::directory_iterator(dataDirectory / "screenshots", ec)) {
      (void)entry;
      ++f.screenshotFiles;
    }
  }
  return f;
}

std::string Megabytes(std::int64_t bytes) {
  if (bytes < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace autoplay
