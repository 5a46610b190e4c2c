#pragma once
// Runs a scripted player inside the frame loop, around the real host (headless or a window): before
// each frame it moves the run's wall clock on with the game clock (so wall-clock waits such as a
// bridge's construction pass in simulated time), lets the player look and queue a gesture, and feeds
// the gesture's finger events to the input. Quits when the player is over or its minutes are up.

#include <filesystem>
#include <functional>

#include "autoplay/Autoplayer.h"
#include "autoplay/TapDriver.h"
#include "platform/core/FrameLoop.h"

namespace engine {
class FakeWallClock;
class Input;
}  // namespace engine

namespace autoplay {

class AutoplayHost final : public engine::Host {
 public:
  // Writes the last drawn frame as a PNG.
  using ShotWriter = std::function<void(const std::filesystem::path&)>;

  // `beginsInputFrame`: the inner host begins the input's frame itself (the window does); otherwise
  // this host does after feeding the driver's events. `wallClock` may be null (the real clock runs).
  AutoplayHost(Autoplayer& player, engine::Input& input, engine::Host& inner, bool innerBeginsInputFrame,
               engine::FakeWallClock* wallClock, AutoplayOptions options);

  void SetShotWriter(ShotWriter writer) { _shots = std::move(writer); }
  bool PollEvents(engine::World& world) override;
  void Present(engine::World& world) override;
  void WaitForEvents(engine::World& world) override { _inner.WaitForEvents(world); }

  // Headless runs draw one frame in DrawEvery (and every frame a screenshot is asked for): the
  // picture is what costs, and no rule of the game reads it.
  static constexpr int DrawEvery = 15;
  bool ShouldDraw() const { return _frames % DrawEvery == 0 || _player.shotPending(); }

  TapDriver& taps() { return _taps; }
  long long frames() const { return _frames; }

 private:
  Autoplayer& _player;
  engine::Input& _input;
  engine::Host& _inner;
  bool _innerBeginsInputFrame;
  engine::FakeWallClock* _wallClock;
  AutoplayOptions _options;
  TapDriver _taps;
  ShotWriter _shots;
  double _lastGameTime = 0.0;
  long long _frames = 0;
  bool _timeUp = false;
};

}  // namespace autoplay
