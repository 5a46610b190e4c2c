/*
 * Measures rounds by comparing the game clock with a stored start, so nothing has to tick; the
 * owner polls for the end of a round.
 */
#include "economy/WaitTime.h"

#include <algorithm>

#include "economy/Utils.h"

// Jitter is drawn in milliseconds and kept in seconds: with waitTime 2 and a draw of 250, the
// round passes after 2.25 seconds.
WaitTime::WaitTime(const engine::GameClock& clock, float waitTime, std::int32_t deltaInterval)
    : _clock(&clock),
      _waitTime(waitTime),
      _startTime(clock.time()),
      _deltaInterval(deltaInterval),
      _currentDelta(static_cast<float>(Utils::RandomRange(0, deltaInterval)) / 1000.0f) {}

bool WaitTime::Passed() const {
  return _clock->time() - _startTime >= static_cast<double>(_waitTime) + static_cast<double>(_currentDelta);
}

bool WaitTime::Passed(float checkpoint) const {
  return static_cast<double>(checkpoint) <= _clock->time() - _startTime;
}

float WaitTime::LeftTime() const {
  const double left =
      (_startTime + static_cast<double>(_waitTime) + static_cast<double>(_currentDelta)) - _clock->time();
  return static_cast<float>(std::max(left, 0.0));
}

void WaitTime::Reset() {
  _currentDelta = static_cast<float>(Utils::RandomRange(0, _deltaInterval)) / 1000.0f;
  _startTime = _clock->time();
  _inUse = false;
}

// The new round counts from this call, not from the due moment: a 2-second timer without jitter,
// polled at 2.3, is next due at 4.3.
bool WaitTime::IfPassedReset() {
  if (!Passed()) return false;
  Reset();
  return true;
}
