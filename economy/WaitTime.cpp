#include "economy/WaitTime.h"

#include <algorithm>

#include "economy/Utils.h"

WaitTime::WaitTime(const engine::GameClock& clock, float waitTime, std::int32_t deltaInterval)
    : _clock(&clock),
      _waitTime(waitTime),
      _startTime(clock.time()),
      _deltaInterval(deltaInterval),
      _currentDelta(static_cast<float>(Utils::RandomRange(0, deltaInterval)) / 1000.0f) {}

bool WaitTime::Passed() const {
  return _clock->time() - _startTime >= _waitTime + _currentDelta;
}

bool WaitTime::Passed(float checkpoint) const {
  return checkpoint <= _clock->time() - _startTime;
}

float WaitTime::LeftTime() const {
  return std::max(_startTime + _waitTime + _currentDelta - _clock->time(), 0.0f);
}

void WaitTime::Reset() {
  _currentDelta = static_cast<float>(Utils::RandomRange(0, _deltaInterval)) / 1000.0f;
  _startTime = _clock->time();
  _inUse = false;
}

bool WaitTime::IfPassedReset() {
  if (!Passed()) return false;
  Reset();
  return true;
}
