/*
 * Walks a recorded action log with one cursor, _next, which moves on in three places: ApplyBetween
 * for entries due between frames, the point hook set by Arm for entries inside a frame, and
 * OnGameAction for actions the game makes itself. BeforeFrame drives this: once Started has set
 * things up, it plays the between-frame entries, checks for the end and arms the hook for the
 * coming frame. Entries must be in time order, because each path looks only at the next one. The
 * first failure ends the run through Fail.
 */
#include "autoplay/ReplayPlayer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "autoplay/TapDriver.h"
#include "economy/VariantManager.h"
#include "model/MarketModel.h"
#include "model/RootModel.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/DialogRequests.h"
#include "state/GlobalState.h"
#include "ui/ModalStack.h"

namespace autoplay {

namespace {

using Kind = ActionLogEntry::Kind;
using Step = engine::World::FrameStep;

// Entries of kind away and end are never in-frame, whatever point they carry, so ApplyBetween and
// the end check deal with them.
bool InFrame(const ActionLogEntry& e) {
  return (e.kind == Kind::action || e.kind == Kind::modal) && e.at.step != Step::between;
}

// The action as its line gives it, without the frame: {"action":"upgrade","slot":0,...}.
std::string ActionText(const model::Action& action) {
  // The 0 only fills the frame field that is erased again; ordered_json keeps the line's key
  // order, where plain json would sort the keys.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(model::ToJsonLine({0, action}));
  j.erase("frame");
  return j.dump();
}

}  // namespace

ReplayPlayer::ReplayPlayer(ActionLog log, const AutoplayOptions& options)
    : _log(std::move(log)), _options(options) {}

// Counts 30 frames to the second: a last frame of 5400 is exactly 3 minutes and gives 4, 5401
// rounds up and gives 5, an empty log gives 1.
double ReplayPlayer::MinutesFor(const ActionLog& log) {
  std::int64_t last = 0;
  for (const ActionLogEntry& e : log.entries)
    last = std::max(last, e.frame);
  return std::ceil(static_cast<double>(last) / 30.0 / 60.0) + 1.0;
}

std::int64_t ReplayPlayer::LastFrame() const {
  if (const auto end = _log.endFrame()) return *end;
  return _log.entries.empty() ? 0 : _log.entries.back().frame;
}

void ReplayPlayer::Fail(std::int64_t frame, const std::string& why) {
  if (!_failure.empty()) return;
  _failure = "frame " + std::to_string(frame) + ": " + why;
  _over = true;
}

std::string ReplayPlayer::Summary() const {
  const std::string counts = std::to_string(_actions) + " actions, " + std::to_string(_aways) +
                             " times away, " + std::to_string(_modals) + " dialog changes";
  if (!_failure.empty()) return "replay stopped at " + _failure + " (after " + counts + ")";
  return "replay played " + counts + " to frame " + std::to_string(LastFrame());
}

void ReplayPlayer::TimeUp(engine::World& world) {
  Fail(world.clock().frameCount(), "the replay ran out of time before the recorded run's end");
}

bool ReplayPlayer::Started(engine::World& world) {
  if (_started) return true;
  GlobalState* root = GlobalState::Instance();
  if (!root || !root->gameData()) return false;
  // Set before the checks, so the listener below is added only once; a failed check also sets
  // _over, which keeps BeforeFrame from going on.
  _started = true;
  if (!_options.wallClock) {
    Fail(world.clock().frameCount(), "a replay needs the run's wall clock");
    return false;
  }
  const std::string variant =
      VariantManager::Instance() ? VariantManager::Instance()->currentVariantStr() : "";
  if (variant != _log.start.variant) {
    Fail(world.clock().frameCount(), "the data directory plays the variant '" + variant +
                                         "', the recording '" + _log.start.variant +
                                         "' (replay on a copy of the recorded run's start)");
    return false;
  }
  // The listener holds this player and the world by reference, so both must live as long as the
  // model can call it.
  model::ModelOf(*root).AddListener(
      [this, &world](const model::Action& action, const model::Outcome& outcome) {
        if (!_applying && outcome.done()) OnGameAction(world, action);
      });
  return true;
}

void ReplayPlayer::OnGameAction(engine::World& world, const model::Action& action) {
  // The game made an action by itself (it does the same in the recorded run): it must be the next one
  // recorded, which is then done.
  const std::int64_t frame = world.clock().frameCount();
  if (_next < _log.entries.size()) {
    const ActionLogEntry& e = _log.entries[_next];
    if (e.kind == Kind::action && e.frame == frame && e.at == world.framePoint() && e.action == action) {
      ++_next;
      ++_actions;
      Arm(world);
      return;
    }
  }
  Fail(frame, "the game made " + ActionText(action) + " at " + PointText(world.framePoint()) +
                  ", which the recording does not have next: the replay went another way");
}

void ReplayPlayer::Apply(engine::World& world, const ActionLogEntry& e) {
  GlobalState* root = GlobalState::Instance();
  switch (e.kind) {
    case Kind::action: {
      model::MarketModel& m = model::ModelOf(*root);
      const model::Quote quote = m.Query(e.action);
      if (!quote.allowed()) {
        Fail(e.frame,
             ActionText(e.action) + " is refused: " + std::string(model::RefusalName(quote.refusal)));
        return;
      }
      // While this is set the listener passes over what the model reports; otherwise the replay's
      // own action would be held against the next entry, as _next has already moved on.
      _applying = true;
      const model::Outcome outcome = m.Execute(e.action);
      _applying = false;
      if (!outcome.done()) {
        Fail(e.frame,
             ActionText(e.action) + " is refused: " + std::string(model::RefusalName(outcome.refusal)));
        return;
      }
      ++_actions;
      break;
    }
    case Kind::away:
      // Leaving the app: the pause sequence saves; back after the time away, idle cash is paid.
      world.SetApplicationPaused(true);
      // Started refuses a replay without a wall clock, so the pointer is set here. The clock moves
      // between the two calls so that the time passes while the game is paused.
      _options.wallClock->Set(engine::FileTime(_options.wallClock->UtcNow().ticks + e.awayTicks));
      world.SetApplicationPaused(false);
      ++_aways;
      break;
    case Kind::modal:
      // The replay opens no dialog: what one holds back follows the recorded run's.
      if (ModalStack* stack = ModalStack::Instance(); stack && stack->dialogs)
        stack->dialogs->isModalOpen = e.modalOpen;
      ++_modals;
      break;
    case Kind::end:
      break;
  }
}

void ReplayPlayer::ApplyBetween(engine::World& world, std::int64_t frame) {
  while (!_over && _next < _log.entries.size()) {
    const ActionLogEntry& e = _log.entries[_next];
    if (e.kind == Kind::end) break;
    if (InFrame(e)) {
      // The given frame is already over: at frame 120 an unplayed in-frame entry for 120 was
      // missed, while one for 121 is left for Arm.
      if (e.frame > frame) break;
      Fail(e.frame, "the point " + PointText(e.at) + " of " + ActionText(e.action) +
                        " never came in the replay (that component did not run)");
      return;
    }
    if (e.frame > frame) break;
    // Moving on before Apply matters for an away entry: an action the game makes while pausing or
    // returning reaches OnGameAction, which must compare it with the following entry.
    ++_next;
    Apply(world, e);
  }
}

void ReplayPlayer::Arm(engine::World& world) {
  if (_over || _next >= _log.entries.size() || !InFrame(_log.entries[_next])) {
    world.SetPointHook({}, nullptr);
    return;
  }
  const ActionLogEntry& e = _log.entries[_next];
  world.SetPointHook(e.at, [this, &world] {
    // Every entry due at this point of this frame, then the hook moves on to the next one.
    while (!_over && _next < _log.entries.size()) {
      const ActionLogEntry& due = _log.entries[_next];
      // The hook is set for a point, not a frame, so it can fire in frames before the entry is
      // due; the entry then stays and the hook is armed again.
      if (!InFrame(due) || due.frame != world.clock().frameCount() || !(due.at == world.framePoint())) break;
      ++_next;
      Apply(world, due);
    }
    Arm(world);
  });
}

void ReplayPlayer::BeforeFrame(engine::World& world, TapDriver& taps) {
  if (_over || !Started(world)) return;
  const std::int64_t frame = world.clock().frameCount();
  // The story teller's lines are tapped through as the recorded player did (its taps go to the story
  // teller alone); its after-actions set the tips' flags of the record.
  const ModalStack* stack = ModalStack::Instance();
  if (stack && stack->dialogs && stack->dialogs->isStoryTellerOpen && taps.idle() && frame >= _nextStoryTap) {
    const auto& screen = world.screen();
    taps.TapScreen(world,
                   {static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.5f});
    _nextStoryTap = frame + 8;
  }
  ApplyBetween(world, frame);
  if (_over) return;
  // Running out of entries is not enough: the recorded run may go on for some frames after its
  // last action, and those are played too.
  if (frame >= LastFrame() && (_next >= _log.entries.size() || _log.entries[_next].kind == Kind::end)) {
    world.SetPointHook({}, nullptr);
    _over = true;
    return;
  }
  Arm(world);
}

}  // namespace autoplay
