#pragma once
// The frame loop: runs the world frame by frame at its target frame rate until the host or the
// game asks to quit, then shuts the world down. The host is the platform side: a window that
// turns focus and close events into pause, resume and quit, or a headless host driven by signals.

#include <cstdint>

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace engine {

class Host {
 public:
  virtual ~Host() = default;
  // Handles pending platform events before a frame (pause and resume go to the world);
  // returns false when the app should quit.
  virtual bool PollEvents(World& world) = 0;
  // Shows the frame just drawn, if the host has a screen.
  virtual void Present(World& /*world*/) {}
};

// A host without a screen. SIGINT, SIGTERM and SIGHUP quit cleanly; SIGUSR1 pauses the app and SIGUSR2
// resumes it, standing in for focus loss and gain.
class HeadlessHost final : public Host {
 public:
  HeadlessHost();
  bool PollEvents(World& world) override;
};

class FrameLoop {
 public:
  FrameLoop(World& world, FrameTimer& timer, Host& host) : _world(world), _timer(timer), _host(host) {}
  // Runs until quit or `maxFrames` frames (negative: no limit), then shuts the world down.
  // Returns the number of frames run.
  std::int64_t Run(std::int64_t maxFrames = -1);

 private:
  World& _world;
  FrameTimer& _timer;
  Host& _host;
};

}  // namespace engine
