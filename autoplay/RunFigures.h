#pragma once
// Figures of a long run, read from the process and the data directory: resident memory, the heap in
// use and the size of the telemetry queue.

#include <cstdint>
#include <filesystem>
#include <string>

namespace autoplay {

struct RunFigures {
  std::int64_t residentBytes = -1;    // VmRSS of this process; -1 when unknown
  std::int64_t heapInUseBytes = -1;   // bytes handed out by malloc and not freed; -1 when unknown
  std::int64_t telemetryBytes = -1;   // tracking.sql with its write-ahead log; -1 when there is none
  std::int64_t telemetryRows = -1;    // rows of its events table; -1 when there is none or it cannot be read
  std::int64_t screenshotFiles = -1;  // files in screenshots/; -1 when there is no such folder
};

RunFigures MeasureRun(const std::filesystem::path& dataDirectory);

// "85.2 MB"; "-" for an unknown figure.
std::string Megabytes(std::int64_t bytes);

}  // namespace autoplay
