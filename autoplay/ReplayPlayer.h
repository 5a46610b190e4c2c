#pragma once
// `bazaar --headless --replay-actions FILE --data-dir D`: plays a recorded run (ActionLog.h) again on
// the same start save, from the same seed and wall clock, frame by frame: each action is asked
// (Query) and made (Execute) on the market's model at the frame and the point of the frame it was
// made in, each time away pauses the game while the wall clock moves on, and each dialog change holds
// back or lets go what an open dialog holds back. It taps nothing but the story teller's lines, as the
// recorded player tapped through them. The run ends after the recorded
// run's last frame, so the saves it leaves match the recorded run's (save time aside).
//
// It stops (exit 1, the frame and the reason) when an action's query refuses it, when the game does
// on its own an action the recording does not have next, when a point of the frame never came, or
// when the data directory plays another variant than the recording.

#include <cstdint>
#include <string>

#include "autoplay/ActionLog.h"
#include "autoplay/Autoplayer.h"

namespace autoplay {

class ReplayPlayer final : public Autoplayer {
 public:
  ReplayPlayer(ActionLog log, const AutoplayOptions& options);

  void BeforeFrame(engine::World& world, TapDriver& taps) override;
  void TimeUp(engine::World& world) override;
  bool over() const override { return _over; }
  int exitStatus() const override { return _failure.empty() ? 0 : 1; }
  std::string Summary() const override;

  // The simulated minutes the replay needs (the recorded run's, and one more).
  static double MinutesFor(const ActionLog& log);

 private:
  bool Started(engine::World& world);
  // Applies the entries that are due between frames (after frame `frame`).
  void ApplyBetween(engine::World& world, std::int64_t frame);
  // Points the world's hook at the next entry made inside a frame.
  void Arm(engine::World& world);
  void Apply(engine::World& world, const ActionLogEntry& entry);
  void OnGameAction(engine::World& world, const model::Action& action);
  void Fail(std::int64_t frame, const std::string& why);
  std::int64_t LastFrame() const;

  ActionLog _log;
  AutoplayOptions _options;
  std::size_t _next = 0;
  bool _started = false;
  bool _over = false;
  bool _applying = false;  // the replay's own Execute is running
  int _actions = 0;
  int _aways = 0;
  int _modals = 0;
  std::int64_t _nextStoryTap = 0;
  std::string _failure;
};

}  // namespace autoplay
