#pragma once
// The scripted new player: from a new game it plays the tutorial to its end as a player who follows
// the story and the pointing hand would. Before each frame it reads the tutorial's state and where the
// hands point and taps there (a world point through the camera, or the interface element under the
// dialog-layer hand); it taps the story overlay on to the next line, scrolls the market to a target
// that is out of view, and where a state shows no hand it does what the story asked (close the
// panel, build the next workshop, collect the coins). The run is over when the tutorial has finished
// (exit 0) or when no state changed for StuckSeconds of game time or the minutes ran out (exit 3).

#include <optional>
#include <string>

#include "autoplay/Autoplayer.h"
#include "platform/core/Handle.h"
#include "platform/core/Vector.h"
#include "state/SavedEnums.h"

namespace engine {
class GameObject;
}  // namespace engine
class GlobalState;
class Tutorial;

namespace autoplay {

class TutorialPlayer final : public Autoplayer {
 public:
  static constexpr double StuckSeconds = 600.0;  // game seconds without a state change
  static constexpr int TapGapFrames = 8;         // frames between two gestures, as a hand needs them
  static constexpr double RetrySeconds = 20.0;   // after an upgrade was too dear, gather this long
  static constexpr float FingertipLift = 0.05f;  // world units above the drawn hand's top: its fingertip

  explicit TutorialPlayer(AutoplayOptions options);

  void BeforeFrame(engine::World& world, TapDriver& taps) override;
  void TimeUp(engine::World& world) override;
  bool over() const override { return _over; }
  int exitStatus() const override { return _finished ? 0 : 3; }
  std::string Summary() const override { return _summary; }
  std::string TakeShotRequest() override;
  bool shotPending() const override { return !_shotRequest.empty() && !_options.shotsDir.empty(); }

  TutorialState state() const { return _state; }
  long long frames() const { return _frames; }

 private:
  // The market scene's root, found once the market has replaced the start scene; nullptr before.
  GlobalState* Root(engine::World& world);
  void Stop(bool finished, std::string summary);
  void NoteState(engine::World& world, TutorialState state);
  std::string HandText() const;
  std::string Prefix() const;  // "07-step03_01": the stage's number and state, for its pictures
  // One gesture for the current state; false when there was nothing to do.
  bool Act(engine::World& world, TapDriver& taps, Tutorial& tutorial);
  bool TapStory(engine::World& world, TapDriver& taps);
  bool FollowHands(engine::World& world, TapDriver& taps, Tutorial& tutorial);
  bool TapOrScrollTo(engine::World& world, TapDriver& taps, engine::Vector2 worldPoint);
  bool CloseTopDialog(engine::World& world, TapDriver& taps);
  bool CollectCoins(engine::World& world, TapDriver& taps);
  bool BuildNextWorkshop(engine::World& world, TapDriver& taps);
  bool ServeInventory(engine::World& world, TapDriver& taps);
  // Spends the cash on workshop upgrades where a workshop's badge shows one is affordable.
  bool UpgradeWorkshops(engine::World& world, TapDriver& taps);
  bool PlayMarket(engine::World& world, TapDriver& taps);

  AutoplayOptions _options;
  bool _over = false;
  bool _finished = false;
  bool _sawTutorial = false;
  std::string _summary;
  TutorialState _state = TutorialState::none;
  long long _frames = 0;
  engine::Handle<GlobalState> _root;
  double _now = 0.0;
  double _marketSince = -1.0;  // game time the market scene was first seen
  double _stateSince = 0.0;    // game time of the last state change
  double _retryAt = 0.0;       // game time from which a too dear upgrade is tried again
  int _gap = 0;                // frames to wait before the next gesture
  int _pointerStep = 0;
  std::optional<engine::Vector2> _sceneTip, _canvasTip;
  // Screenshots: one when a state's story line stands typed, one when its hand first shows.
  int _stage = 0;
  bool _storyShot = false, _handShot = false;
  std::string _shotRequest;
};

}  // namespace autoplay
