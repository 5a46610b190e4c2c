#pragma once
// The frame loop: runs the world frame by frame at its target frame rate until the host or the
// game asks to quit, then shuts the world down. The host is the platform side: a window that
// turns focus and close events into pause, resume and quit, or a headless host driven by signals.

#include <cstdint>
#include <functional>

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
  // The same, then `finished` with the number of frames run. In the browser the frames run from the
  // page's animation frames, so this returns at once and never comes back (the caller's locals stay);
  // `finished` runs when the loop ends. Elsewhere it is Run followed by `finished`.
  void RunThen(std::int64_t maxFrames, std::function<void(std::int64_t)> finished);
  // The platform holds the frames back (a hidden browser page): the browser's loop runs none until
  // this is cleared, so the clocks stand still. The desktop's loop does not look at it.
  static void SetSuspended(bool on);

 private:
  // One frame if the host and the game go on; false when the loop is over.
  bool Frame(int timerFrameRate);
  // The browser's animation frame: one frame when one is due (several when uncapped, a few
  // milliseconds' worth), with the workers' steps after it.
  void OnAnimationFrame();

  World& _world;
  FrameTimer& _timer;
  Host& _host;
  std::int64_t _maxFrames = -1;
  std::int64_t _frames = 0;
  double _lastFrameMs = -1.0;
  std::function<void(std::int64_t)> _finished;
};

}  // namespace engine
