#include "platform/core/FrameLoop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Worker.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
bool suspended = false;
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
  if (const int p = pauseSignal.exchange(0); p != 0) world.SetApplicationPaused(p == 1);
  return !quitSignal.load();
}

void FrameLoop::SetSuspended(bool on) {
  suspended = on;
}

bool FrameLoop::Frame(int timerFrameRate) {
  if ((_maxFrames >= 0 && _frames >= _maxFrames) || !_host.PollEvents(_world) || _world.quitRequested())
    return false;
  _world.Step(_timer.NextFrame(timerFrameRate));
  _host.Present(_world);
  ++_frames;
  return true;
}

std::int64_t FrameLoop::Run(std::int64_t maxFrames) {
  _maxFrames = maxFrames;
  _frames = 0;
  while (Frame(_world.targetFrameRate())) {
    // Without threads the workers' steps run here; with them this does nothing.
    Worker::RunBetweenFrames(std::chrono::milliseconds(8));
  }
  _world.Shutdown();
  return _frames;
}

#ifdef __EMSCRIPTEN__
void FrameLoop::OnAnimationFrame() {
  const double now = emscripten_get_now();
  const int fps = _world.targetFrameRate();
  bool going = true;
  try {
    if (suspended) {
      // The phone's background: the market and its clocks stand still until the page shows again.
      _lastFrameMs = -1.0;
    } else if (fps > 0) {
      // Half an animation frame early still counts as due: 30 frames a second on a 60 Hz screen.
      const double period = 1000.0 / fps;
      if (_lastFrameMs < 0 || now - _lastFrameMs >= period - 8.0) {
        _lastFrameMs = (_lastFrameMs < 0 || now - _lastFrameMs > 2 * period) ? now : _lastFrameMs + period;
        going = Frame(0);  // the loop paces; the timer only measures
      }
    } else {
      // Uncapped (scripted players): as many frames as fit in about 12 ms.
      do {
        going = Frame(0);
      } while (going && emscripten_get_now() - now < 12.0);
    }
    if (going) Worker::RunBetweenFrames(std::chrono::milliseconds(6));
  } catch (const std::exception& e) {
    Log::Error(std::string("the game stopped: ") + e.what());
    going = false;
  }
  if (going) return;
  emscripten_cancel_main_loop();
  _world.Shutdown();
  Worker::RunBetweenFrames(std::chrono::seconds(5));
  if (_finished) _finished(_frames);
}

void FrameLoop::RunThen(std::int64_t maxFrames, std::function<void(std::int64_t)> finished) {
  _maxFrames = maxFrames;
  _frames = 0;
  _finished = std::move(finished);
  emscripten_set_main_loop_arg([](void* loop) { static_cast<FrameLoop*>(loop)->OnAnimationFrame(); }, this, 0,
                               1);
}
#else
void FrameLoop::OnAnimationFrame() {}

void FrameLoop::RunThen(std::int64_t maxFrames, std::function<void(std::int64_t)> finished) {
  const std::int64_t ran = Run(maxFrames);
  if (finished) finished(ran);
}
#endif

}  // namespace engine
