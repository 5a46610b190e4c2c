/*
 * Formats file times, reads the system's wall clock and paces frames in real time. Wall time comes
 * from the system clock, while frame durations come from the steady clock, so setting the
 * computer's time does not disturb them.
 */
#include "platform/core/Time.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace engine {

std::string CompactUtcStamp(FileTime t) {
  const std::int64_t ms = t.ToUnixMilliseconds();
  // Division truncates toward zero, so a negative remainder needs one less: -1500 ms gives -1 with
  // remainder -500, hence -2.
  const std::int64_t unixSeconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);  // rounded down
  const std::time_t tt = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

FileTime SystemWallClock::UtcNow() const {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return FileTime::FromUnixMilliseconds(ms);
}

std::int64_t SystemWallClock::LocalOffsetSeconds() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

float RealFrameTimer::NextFrame(int targetFrameRate) {
  using clock = std::chrono::steady_clock;
  auto now = clock::now();
  if (!_started) {
    _started = true;
    _last = now;
    // No earlier frame exists to measure from, so the nominal length is returned: 0.05 for a
    // target of 20, or 0 when uncapped.
    return targetFrameRate > 0 ? 1.0f / static_cast<float>(targetFrameRate) : 0.0f;
  }
  if (targetFrameRate > 0) {
    // Due one frame length after the previous frame began, so time spent working shortens the
    // sleep.
    const auto due = _last + std::chrono::duration_cast<clock::duration>(
                                 std::chrono::duration<double>(1.0 / targetFrameRate));
    if (now < due) {
      std::this_thread::sleep_until(due);
      now = clock::now();
    }
  }
  const float elapsed = std::chrono::duration<float>(now - _last).count();
  // Stores the actual start, not `due`, so a late frame is not made up for by shorter ones.
  _last = now;
  // A frame after a long stall (a debugger, a suspended process) counts as at most a quarter second,
  // so timers do not jump far ahead.
  return elapsed > 0.25f ? 0.25f : elapsed;
}

}  // namespace engine
