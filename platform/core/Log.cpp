#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine::Log {

namespace {
std::atomic<Level> minimum{Level::Info};
std::mutex writeMutex;
constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
}  // namespace

void SetMinimumLevel(Level level) {
  minimum = level;
}
Level MinimumLevel() {
  return minimum;
}

void Write(Level level, std::string_view line) {
  if (level < minimum.load()) return;
  std::lock_guard lock(writeMutex);
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(line.size()),
               line.data());
}

}  // namespace engine::Log
