#include "autoplay/PacedFrameTimer.h"

#include <thread>

namespace autoplay {

float PacedFrameTimer::NextFrame(int targetFrameRate) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  if (targetFrameRate <= 0) {
    _started = false;
    return _step;
  }
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
  if (!_started || now > _due + period * 4) {
    _due = now;  // the first frame, or far behind (a stall): start the beat anew
    _started = true;
  } else if (now < _due) {
    std::this_thread::sleep_until(_due);
  }
  _due += period;
  return _step;
}

}  // namespace autoplay
