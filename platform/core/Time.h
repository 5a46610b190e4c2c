#pragma once
// Clocks of the engine. Two kinds of time exist and must never mix, so each has its own type:
//  - game time: seconds since the world started, in double so it never stalls, constant within a
//    frame (GameSeconds, GameClock);
//  - wall time: UTC as a 64-bit file time, 100-ns ticks since 1601-01-01 (FileTime, WallClock).
// Both are injectable so tests step frames and move the wall clock by hand without sleeping.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A UTC moment as 100-nanosecond ticks since 1601-01-01 00:00 UTC; 0 means "none".
struct FileTime {
  std::int64_t ticks = 0;

  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  // Ticks between 1601-01-01 and the Unix epoch 1970-01-01.
  static constexpr std::int64_t UnixEpochTicks = 116'444'736'000'000'000;

  constexpr FileTime() = default;
  constexpr explicit FileTime(std::int64_t t) : ticks(t) {}

  static constexpr FileTime FromUnixMilliseconds(std::int64_t ms) {
    return FileTime(UnixEpochTicks + ms * 10'000);
  }
  static constexpr FileTime FromUnixSeconds(std::int64_t s) {
    return FileTime(UnixEpochTicks + s * TicksPerSecond);
  }
  constexpr std::int64_t ToUnixMilliseconds() const { return (ticks - UnixEpochTicks) / 10'000; }

  constexpr FileTime AddSeconds(double seconds) const {
    return FileTime(ticks + static_cast<std::int64_t>(seconds * static_cast<double>(TicksPerSecond)));
  }
  // Whole seconds from `earlier` to this moment, truncated toward zero.
  constexpr std::int64_t WholeSecondsSince(FileTime earlier) const {
    return (ticks - earlier.ticks) / TicksPerSecond;
  }
  constexpr double SecondsSince(FileTime earlier) const {
    return static_cast<double>(ticks - earlier.ticks) / static_cast<double>(TicksPerSecond);
  }

  friend constexpr auto operator<=>(FileTime, FileTime) = default;
};

// "20261223T041500Z" for a UTC file time (rounded down to the second); names files set aside.
std::string CompactUtcStamp(FileTime t);

// A moment on the game clock: seconds since the world started. Durations between moments are plain
// double seconds; a moment never converts to or from a FileTime.
struct GameSeconds {
  double seconds = 0.0;

  constexpr GameSeconds() = default;
  constexpr explicit GameSeconds(double s) : seconds(s) {}

  constexpr GameSeconds operator+(double duration) const { return GameSeconds(seconds + duration); }
  constexpr GameSeconds operator-(double duration) const { return GameSeconds(seconds - duration); }
  constexpr GameSeconds& operator+=(double duration) {
    seconds += duration;
    return *this;
  }
  // Seconds from `earlier` to this moment.
  constexpr double operator-(GameSeconds earlier) const { return seconds - earlier.seconds; }

  friend constexpr auto operator<=>(GameSeconds, GameSeconds) = default;
};

// The UTC wall clock and the local offset from UTC.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual FileTime UtcNow() const = 0;
  // Local time minus UTC, in seconds (e.g. 3600 for UTC+1).
  virtual std::int64_t LocalOffsetSeconds() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  FileTime UtcNow() const override;
  std::int64_t LocalOffsetSeconds() const override;
};

// A wall clock that only moves when told to.
class FakeWallClock final : public WallClock {
 public:
  explicit FakeWallClock(FileTime start = FileTime::FromUnixSeconds(1'767'225'600)) : _now(start) {}
  FileTime UtcNow() const override { return _now; }
  std::int64_t LocalOffsetSeconds() const override { return _offset; }
  void Set(FileTime t) { _now = t; }
  void AdvanceSeconds(double s) { _now = _now.AddSeconds(s); }
  void SetLocalOffsetSeconds(std::int64_t o) { _offset = o; }

 private:
  FileTime _now;
  std::int64_t _offset = 0;
};

// The game clock: advanced once per frame by the frame loop, read by everything that runs on frames.
class GameClock {
 public:
  // Seconds since the world started (scaled); constant within a frame.
  GameSeconds time() const { return _time; }
  // Scaled duration of the current frame in seconds.
  float deltaTime() const { return _deltaTime; }
  // Unscaled duration of the current frame in seconds.
  float unscaledDeltaTime() const { return _unscaledDeltaTime; }
  // Frames begun since the world started; the first frame is 1.
  std::int64_t frameCount() const { return _frameCount; }
  float timeScale() const { return _timeScale; }
  void SetTimeScale(float s) { _timeScale = s < 0.0f ? 0.0f : s; }

  // Starts the next frame that lasted `unscaledSeconds` of real (or simulated) time.
  void BeginFrame(float unscaledSeconds) {
    _unscaledDeltaTime = unscaledSeconds;
    _deltaTime = unscaledSeconds * _timeScale;
    _time += static_cast<double>(_deltaTime);
    ++_frameCount;
  }

 private:
  GameSeconds _time;
  float _deltaTime = 0.0f;
  float _unscaledDeltaTime = 0.0f;
  float _timeScale = 1.0f;
  std::int64_t _frameCount = 0;
};

// Source of frame durations: the real clock for a window, a fixed step for tests and headless runs.
class FrameTimer {
 public:
  virtual ~FrameTimer() = default;
  // Waits, where the timer paces frames, until the next frame is due, and returns the seconds
  // since the previous frame began.
  virtual float NextFrame(int targetFrameRate) = 0;
  // The next frame starts a new beat (after the app was in the background): it lasts one frame.
  virtual void Restart() {}
};

// Real time, sleeping to hold the target frame rate (0 or less: uncapped).
class RealFrameTimer final : public FrameTimer {
 public:
  float NextFrame(int targetFrameRate) override;
  void Restart() override { _started = false; }

 private:
  std::chrono::steady_clock::time_point _last{};
  bool _started = false;
};

// Every frame lasts exactly `step` seconds and nothing sleeps.
class FixedFrameTimer final : public FrameTimer {
 public:
  explicit FixedFrameTimer(float step = 1.0f / 30.0f) : _step(step) {}
  float NextFrame(int) override { return _step; }
  void SetStep(float s) { _step = s; }

 private:
  float _step;
};

}  // namespace engine
