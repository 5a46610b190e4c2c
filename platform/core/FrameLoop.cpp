/*
 * Drives the world one step per frame and, for the headless host, turns process signals into
 * pause, resume and quit. The signal handler only stores to atomics; PollEvents acts on them
 * between frames.
 */
#include "platform/core/FrameLoop.h"

#include <atomic>
#include <csignal>

namespace engine {

namespace {
std::atomic<bool> quitSignal{false};
std::atomic<int> pauseSignal{0};  // 1 pause, 2 resume

extern "C" void OnSignal(int sig) {
  if (sig == SIGUSR1)
    pauseSignal = 1;
  else if (sig == SIGUSR2)
    pauseSignal = 2;
  else
    quitSignal = true;
}
}  // namespace

HeadlessHost::HeadlessHost() {
  quitSignal = false;
  pauseSignal = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, OnSignal);  // a closed terminal quits as cleanly as SIGTERM
  std::signal(SIGUSR1, OnSignal);
  std::signal(SIGUSR2, OnSignal);
}

bool HeadlessHost::PollEvents(World& world) {
  // The exchange consumes the request, so each is applied once; of several between two frames only
  // the latest counts.
  if (const int p = pauseSignal.exchange(0); p != 0) world.SetApplicationPaused(p == 1);
  return !quitSignal.load();
}

std::int64_t FrameLoop::Run(std::int64_t maxFrames) {
  std::int64_t frames = 0;
  while (maxFrames < 0 || frames < maxFrames) {
    if (!_host.PollEvents(_world) || _world.quitRequested()) break;
    _world.Step(_timer.NextFrame(_world.targetFrameRate()));
    _host.Present(_world);
    ++frames;
  }
  // Reached on every normal exit, including a limit of 0 frames.
  _world.Shutdown();
  return frames;
}

}  // namespace engine
