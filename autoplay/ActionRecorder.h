#pragma once
// `bazaar --record-actions FILE`: writes a run's actions to FILE as they happen (ActionLog.h), for
// `--replay-actions` to play again. It sits around the frame loop's host: before each frame it makes
// sure it listens to the market's model (every action goes through its Execute, so every path is
// recorded) and to the dialogs (whether one is open holds back a workshop's new look and the tips),
// and notes time away, the wall clock moved on while the app was paused. The run's clocks must be
// reproducible: fixed frames and a wall clock that only moves with the game clock and time away.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "autoplay/ActionLog.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"

class ModalStack;
namespace model {
class MarketModel;
}

namespace autoplay {

class ActionRecorder final : public engine::Host {
 public:
  // Creates `file` (replacing one that is there); throws ActionLogError naming the file when it cannot.
  // The start line follows before the first frame, with the variant then decided. `movesClock`: this
  // host moves the wall clock on with the game clock (no scripted player's host does it).
  ActionRecorder(const std::filesystem::path& file, const ActionLogStart& start, engine::Host& inner,
                 engine::FakeWallClock& clock, bool movesClock);

  bool PollEvents(engine::World& world) override;
  void Present(engine::World& world) override { _inner.Present(world); }
  void WaitForEvents(engine::World& world) override { _inner.WaitForEvents(world); }

  // Writes the end line after the run's last frame and closes the file; false (with the reason in
  // `failure()`) when a line could not be written.
  bool Finish(std::int64_t frames);
  const std::string& failure() const { return _failure; }
  int actions() const { return _actions; }

 private:
  void Listen(engine::World& world);
  // Time away since the last look: the wall clock ahead of where the game clock took it.
  void NoteAway(const engine::World& world);
  void Write(const std::string& line);

  std::filesystem::path _path;
  ActionLogStart _start;
  bool _startWritten = false;
  std::ofstream _out;
  engine::Host& _inner;
  engine::FakeWallClock& _clock;
  bool _movesClock;
  model::MarketModel* _model = nullptr;
  ModalStack* _stack = nullptr;
  engine::FileTime _wallAtLook;
  double _gameAtLook = 0.0;
  int _actions = 0;
  std::string _failure;
};

}  // namespace autoplay
