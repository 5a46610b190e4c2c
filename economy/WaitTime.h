#pragma once
// A timer on the game clock with an optional random jitter drawn anew for every round. Durations are
// float seconds; the moments are game-clock seconds in double.

#include <cstdint>

#include "platform/core/Time.h"

class WaitTime {
 public:
  // Starts now; the jitter of the first round is RandomRange(0, deltaInterval) milliseconds.
  WaitTime(const engine::GameClock& clock, float waitTime, std::int32_t deltaInterval = 0);

  // Changes the base duration; the running round keeps its start and jitter.
  void SetWaitTime(float waitTime) { _waitTime = waitTime; }
  float waitTime() const { return _waitTime; }
  // True once the base duration plus this round's jitter has elapsed.
  bool Passed() const;
  // True once `checkpoint` seconds have elapsed since the start (the jitter is ignored).
  bool Passed(float checkpoint) const;
  // Seconds until Passed(), never negative.
  float LeftTime() const;
  // Starts a new round now with a new jitter and releases the claim.
  void Reset();
  // Resets and returns true when the round has passed.
  bool IfPassedReset();
  void Use() { _inUse = true; }
  bool InUse() const { return _inUse; }

 private:
  const engine::GameClock* _clock;
  float _waitTime;
  engine::GameSeconds _startTime;  // on the game clock, which never stalls
  std::int32_t _deltaInterval;
  float _currentDelta;
  bool _inUse = false;
};
