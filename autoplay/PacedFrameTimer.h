#pragma once
// Frames of a fixed simulated length, paced to the target frame rate: a scripted player's run in a
// window that someone watches (`--autoplay ... --fps 30`) plays exactly the frames a headless run
// plays, only as fast as a player would see them.

#include <chrono>

#include "platform/core/Time.h"

namespace autoplay {

class PacedFrameTimer final : public engine::FrameTimer {
 public:
  explicit PacedFrameTimer(float step = 1.0f / 30.0f) : _step(step) {}
  // Sleeps until the frame is due at `targetFrameRate` (0 or less: no wait), then returns the step.
  float NextFrame(int targetFrameRate) override;

 private:
  float _step;
  std::chrono::steady_clock::time_point _due{};
  bool _started = false;
};

}  // namespace autoplay
