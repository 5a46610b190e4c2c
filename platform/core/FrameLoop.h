#pragma once
// The frame loop: runs the world frame by frame at its target frame rate until the host or the
// game asks to quit, then shuts the world down. The host is the platform side: a window that turns
// minimise, hide and close events into pause, resume and quit, or a headless host driven by signals.
//
// While the app is in the background (World::inBackground) the loop steps no frame: the game clock,
// the market and the telemetry stand still and nothing is drawn. `RunOnce` is that rule for one pass,
// so a driver that owns the loop (a browser's animation frames, with a hidden page as the background)
// keeps it too; `Run` then blocks in the host's `WaitForEvents` instead of spinning.

#include <chrono>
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
  // Blocks until the platform may have an event for PollEvents (a signal, a window event); called
  // instead of a frame while the app is in the background. The default returns at once.
  virtual void WaitForEvents(World& /*world*/) {}
};

// A host without a screen. SIGINT, SIGTERM and SIGHUP quit cleanly; SIGUSR1 sends the app to the
// background and SIGUSR2 brings it back, standing in for a minimised window. Its wait sleeps until
// the next of these signals.
class HeadlessHost final : public Host {
 public:
  HeadlessHost();
  bool PollEvents(World& world) override;
  void WaitForEvents(World& world) override;
};

class FrameLoop {
 public:
  FrameLoop(World& world, FrameTimer& timer, Host& host) : _world(world), _timer(timer), _host(host) {}
  // One pass: the host's events, then, unless the app is in the background, one frame stepped and
  // presented. Returns false when the app should quit (the world is not shut down here).
  bool RunOnce();
  // Runs until quit or `maxFrames` frames (negative: no limit), waiting on the host's events while
  // the app is in the background, then shuts the world down. Returns the number of frames run.
  std::int64_t Run(std::int64_t maxFrames = -1);
  // The same, then `finished` with the number of frames run. In the browser the passes run from the
  // page's animation frames, so this returns at once and never comes back (the caller's locals stay);
  // `finished` runs when the loop ends. Elsewhere it is Run followed by `finished`.
  void RunThen(std::int64_t maxFrames, std::function<void(std::int64_t)> finished);

  std::int64_t frames() const { return _frames; }
  // How often the loop woke from a wait in the background (one per event that reached it).
  std::int64_t backgroundWakeups() const { return _wakeups; }

 private:
  // The browser's animation frame: one pass when a frame is due (several when uncapped, a few
  // milliseconds' worth), with the workers' steps after it.
  void OnAnimationFrame();
  // RunOnce with the frame rate the timer paces to (0: it does not wait).
  bool RunOnce(int timerFrameRate);

  World& _world;
  FrameTimer& _timer;
  Host& _host;
  std::int64_t _maxFrames = -1;
  double _lastFrameMs = -1.0;
  std::function<void(std::int64_t)> _finished;
  std::int64_t _frames = 0;
  std::int64_t _wakeups = 0;
  std::int64_t _wakeupsThisPause = 0;
  bool _wasInBackground = false;
  std::chrono::steady_clock::time_point _backgroundSince{};
};

}  // namespace engine
