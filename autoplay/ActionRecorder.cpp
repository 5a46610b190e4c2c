/*
 * Wraps the real host and writes a line when the model carries out an action, when dialogs open or
 * close, and when the wall clock has run ahead of the game clock. Each PollEvents hooks up the
 * listeners and ends by storing both clocks as the baseline NoteAway measures from. The callbacks
 * call NoteAway before writing their own line, so time away stands in the log before what followed
 * it. Finish comes last: it unhooks the dialogs and writes the end line.
 */
#include "autoplay/ActionRecorder.h"

#include "economy/VariantManager.h"
#include "model/MarketModel.h"
#include "model/RootModel.h"
#include "platform/core/World.h"
#include "state/GlobalState.h"
#include "ui/ModalStack.h"

namespace autoplay {

ActionRecorder::ActionRecorder(const std::filesystem::path& file, const ActionLogStart& start,
                               engine::Host& inner, engine::FakeWallClock& clock, bool movesClock)
    : _path(file),
      _start(start),
      _inner(inner),
      _clock(clock),
      _movesClock(movesClock),
      _wallAtLook(clock.UtcNow()) {
  _out.open(file, std::ios::binary | std::ios::trunc);
  if (!_out) throw ActionLogError("--record-actions: cannot write '" + file.string() + "'");
}

// After the first failure nothing more is written, and the first reason is kept.
void ActionRecorder::Write(const std::string& line) {
  if (!_failure.empty()) return;
  _out << line << '\n';
  // Each line reaches the file at once: a run that ends by a crash still leaves what happened up to it.
  _out.flush();
  if (!_out) _failure = "could not write to '" + _path.string() + "'";
}

void ActionRecorder::NoteAway(const engine::World& world) {
  const double now = world.clock().time().seconds;
  // The wall clock moves on with the game clock exactly as the scripted player's host moves it.
  const engine::FileTime expected = _wallAtLook.AddSeconds(now - _gameAtLook);
  const engine::FileTime wall = _clock.UtcNow();
  // With the baseline at game second 10 and the clock now at 10.5, half a second is expected; a
  // wall clock 1800.5 s further on leaves 1800 s away. Level or behind writes nothing.
  if (wall.ticks <= expected.ticks) return;
  Write(AwayLine(world.clock().frameCount(), wall.ticks - expected.ticks));
  _wallAtLook = wall;
  _gameAtLook = now;
}

void ActionRecorder::Listen(engine::World& world) {
  GlobalState* root = GlobalState::Instance();
  if (!root) return;
  model::MarketModel& m = model::ModelOf(*root);
  // Registering again on the same model would write its actions twice.
  if (&m != _model) {
    _model = &m;
    m.AddListener([this, &world](const model::Action& action, const model::Outcome& outcome) {
      if (!outcome.done()) return;  // refused: nothing changed
      NoteAway(world);
      Write(ActionLine(world.clock().frameCount(), world.framePoint(), action));
      ++_actions;
    });
  }
  if (ModalStack* stack = ModalStack::Instance(); stack && stack != _stack) {
    _stack = stack;
    stack->onOpenChanged = [this, &world](bool open) {
      NoteAway(world);
      Write(ModalLine(world.clock().frameCount(), world.framePoint(), open));
    };
  }
}

bool ActionRecorder::PollEvents(engine::World& world) {
  if (!_startWritten) {
    _startWritten = true;
    if (VariantManager* variants = VariantManager::Instance()) _start.variant = variants->currentVariantStr();
    Write(StartLine(_start));
  }
  const double now = world.clock().time().seconds;
  // Done before the inner host is polled, so that NoteAway sees just what was added on top.
  if (_movesClock && !world.inBackground()) _clock.AdvanceSeconds(now - _gameAtLook);
  Listen(world);
  const bool goOn = _inner.PollEvents(world);
  NoteAway(world);
  _wallAtLook = _clock.UtcNow();
  _gameAtLook = now;
  return goOn;
}

bool ActionRecorder::Finish(std::int64_t frames) {
  // A run that ends before its first frame still gets a start line, without which ParseActionLog
  // refuses the file.
  if (!_startWritten) {
    _startWritten = true;
    Write(StartLine(_start));
  }
  // The callback captures this recorder and must not outlive it. The comparison leaves alone a
  // stack that is no longer the current one.
  if (_stack && ModalStack::Instance() == _stack) _stack->onOpenChanged = nullptr;
  Write(EndLine(frames));
  _out.close();
  if (_failure.empty() && !_out) _failure = "could not write to '" + _path.string() + "'";
  return _failure.empty();
}

}  // namespace autoplay
