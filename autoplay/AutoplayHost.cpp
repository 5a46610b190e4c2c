/*
 * Puts a scripted player between the frame loop and the real host. A poll moves the wall clock by
 * the game time passed, stops the run by returning false once it is over, and otherwise lets the
 * player queue a gesture and feeds its events before polling the inner host. Present counts frames
 * and serves screenshot requests.
 */
#include "autoplay/AutoplayHost.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace autoplay {

AutoplayHost::AutoplayHost(Autoplayer& player, engine::Input& input, engine::Host& inner,
                           bool innerBeginsInputFrame, engine::FakeWallClock* wallClock,
                           AutoplayOptions options)
    : _player(player),
      _input(input),
      _inner(inner),
      _innerBeginsInputFrame(innerBeginsInputFrame),
      _wallClock(wallClock),
      _options(std::move(options)),
      _taps(input) {}

bool AutoplayHost::PollEvents(engine::World& world) {
  // In the background (SIGUSR1) no frame runs: the player waits with the world.
  if (world.inBackground()) return _inner.PollEvents(world);
  const double now = world.clock().time().seconds;
  if (_wallClock) _wallClock->AdvanceSeconds(now - _lastGameTime);
  _lastGameTime = now;
  if (_player.over()) return false;
  if (!_timeUp && now >= _options.minutes * 60.0) {
    _timeUp = true;
    _player.TimeUp(world);
    return false;
  }
  _player.BeforeFrame(world, _taps);
  // The player may have ended the run just now; its last gesture is then not fed.
  if (_player.over()) return false;
  _taps.FeedFrame(now);
  if (!_inner.PollEvents(world)) return false;
  // Begun after the feed, so the driver's events belong to this frame.
  if (!_innerBeginsInputFrame) _input.BeginFrame(now);
  return true;
}

void AutoplayHost::Present(engine::World& world) {
  ++_frames;
  _inner.Present(world);
  if (!_shots || _options.shotsDir.empty()) return;
  const std::string name = _player.TakeShotRequest();
  if (name.empty()) return;
  const std::filesystem::path path = _options.shotsDir / name;
  try {
    _shots(path);
  } catch (const std::exception& e) {
    // A lost picture is only warned about; the run goes on.
    engine::Log::Warning("autoplay: could not write " + path.string() + ": " + e.what());
  }
}

}  // namespace autoplay
