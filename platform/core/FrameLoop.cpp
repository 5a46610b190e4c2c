#include "platform/core/FrameLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Worker.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
std::atomic<bool> quitSignal{false};
std::atomic<int> pauseSignal{0};  // 1 pause, 2 resume
// A pipe the signal handler writes a byte into, so a wait in the background wakes for the signal
// whichever thread received it (the self-pipe pattern). -1 when it could not be made.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void OnSignal(int sig) {
  if (sig == SIGUSR1)
    pauseSignal = 1;
  else if (sig == SIGUSR2)
    pauseSignal = 2;
  else
    quitSignal = true;
  if (wakeWrite >= 0) {
    const int saved = errno;  // a handler must leave errno as it found it
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
    errno = saved;
  }
}

void MakeWakePipe() {
  if (wakeRead >= 0) return;
  int fds[2];
  if (::pipe(fds) != 0) {
    Log::Warning("headless: no wake-up pipe; a paused run polls for signals every 50 ms");
    return;
  }
  for (const int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  wakeRead = fds[0];
  wakeWrite = fds[1];
}

void DrainWakePipe() {
  if (wakeRead < 0) return;
  char buffer[64];
  while (::read(wakeRead, buffer, sizeof buffer) > 0) {
  }
}
}  // namespace

HeadlessHost::HeadlessHost() {
  MakeWakePipe();
  DrainWakePipe();
  quitSignal = false;
  pauseSignal = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, OnSignal);  // a closed terminal quits as cleanly as SIGTERM
  std::signal(SIGUSR1, OnSignal);
  std::signal(SIGUSR2, OnSignal);
}

bool HeadlessHost::PollEvents(World& world) {
  DrainWakePipe();  // what woke a wait, or came during a frame, is handled now
  if (const int p = pauseSignal.exchange(0); p != 0) world.SetApplicationPaused(p == 1);
  return !quitSignal.load();
}

void HeadlessHost::WaitForEvents(World& /*world*/) {
  // A signal after the last poll has set its flag before writing the byte: either is seen here.
  if (quitSignal.load() || pauseSignal.load() != 0) return;
  if (wakeRead < 0) {
    ::usleep(50'000);
    return;
  }
  pollfd p{wakeRead, POLLIN, 0};
  ::poll(&p, 1, -1);  // an interrupted wait (EINTR) returns as well: the loop polls again
}

bool FrameLoop::RunOnce() {
  return RunOnce(_world.targetFrameRate());
}

bool FrameLoop::RunOnce(int timerFrameRate) {
  if (!_host.PollEvents(_world) || _world.quitRequested()) return false;
  if (_world.inBackground()) {
    if (!_wasInBackground) {
      _wasInBackground = true;
      _wakeupsThisPause = 0;
      _backgroundSince = std::chrono::steady_clock::now();
    }
    return true;
  }
  if (_wasInBackground) {
    _wasInBackground = false;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - _backgroundSince).count();
    char text[128];
    std::snprintf(text, sizeof text, "back from the background after %.1f s (%lld wake-ups, no frame)",
                  seconds, static_cast<long long>(_wakeupsThisPause));
    Log::Info(text);
    _timer.Restart();  // the first frame after the pause is a frame, not the pause
  }
  _world.Step(_timer.NextFrame(timerFrameRate));
  _host.Present(_world);
  ++_frames;
  return true;
}

std::int64_t FrameLoop::Run(std::int64_t maxFrames) {
  while (maxFrames < 0 || _frames < maxFrames) {
    if (!RunOnce()) break;
    if (_world.inBackground()) {
      _host.WaitForEvents(_world);
      ++_wakeups;
      ++_wakeupsThisPause;
    }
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
  // The animation frames pace the loop; the timer only measures (it would wait by spinning here).
  auto pass = [this] { return (_maxFrames < 0 || _frames < _maxFrames) && RunOnce(0); };
  try {
    if (_world.inBackground()) {
      // A hidden page gets no animation frames; if one comes, it only takes the events.
      going = pass();
      _lastFrameMs = -1.0;
    } else if (fps > 0) {
      // Half an animation frame early still counts as due: 30 frames a second on a 60 Hz screen.
      const double period = 1000.0 / fps;
      if (_lastFrameMs < 0 || now - _lastFrameMs >= period - 8.0) {
        _lastFrameMs = (_lastFrameMs < 0 || now - _lastFrameMs > 2 * period) ? now : _lastFrameMs + period;
        going = pass();
      }
    } else {
      // Uncapped (scripted players): as many frames as fit in about 12 ms.
      do {
        going = pass();
      } while (going && !_world.inBackground() && emscripten_get_now() - now < 12.0);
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
