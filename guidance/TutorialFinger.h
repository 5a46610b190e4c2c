#pragma once
// A pointing hand of the tutorial. Its integer "step" (the same on the scene hand and on the
// dialog-layer hand) names what it shows; 0 hides it. Each hand has a table of targets per step:
// the scene hand follows a world point, the dialog-layer hand an interface element; a step without
// a target on this hand, or whose target is gone, hides it.
//
// The scene hand frames its target: when a step (or its target) appears, the market camera scrolls
// so that the target and the hand below it lie fully in view, clear of the HUD, and the hand shows
// only once the camera is there. Scrolled away by the player, the hand stays on its target; after
// ViewReturnSeconds without any scrolling the camera brings the target back.

#include <functional>
#include <map>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

class MainCamera;

class TutorialFinger final : public engine::Component {
 public:
  static constexpr float FrameMargin = 0.25f;       // world units kept free around a framed target
  static constexpr double ViewReturnSeconds = 3.0;  // without scrolling, then the target comes back
  static constexpr float MovedEpsilon = 0.001f;     // camera movement that counts as scrolling

  // Where the fingertip goes for a step (world units for the scene hand, canvas units for the
  // dialog-layer hand); nullopt while the target does not exist. The scene hand is placed in its
  // parent's space, a holder at the origin.
  using Target = std::function<std::optional<engine::Vector2>()>;
  // How far what a step points at reaches above and below the fingertip, world units; the hand hangs
  // below the tip, so `below` covers it too.
  struct Extent {
    float above = 0.6f;
    float below = 1.25f;
  };
  std::map<int, Target> targets;
  std::map<int, Extent> extents;       // steps not listed use the default Extent
  engine::GameObject* hand = nullptr;  // the shown art; moved to the target with a small bob
  bool onCanvas = false;               // move `hand`'s RectTransform instead of its position
  float bobAmplitude = 0.15f;          // world units (canvas: times 60)
  MainCamera* camera = nullptr;        // scene hand: the camera that frames its targets (none: no framing)

  // Every call frames the target anew (a state entered again shows its view again).
  void SetStep(int step) {
    _step = step;
    _frameAgain = true;
  }
  int step() const { return _step; }
  // The fingertip's place this frame, if shown (not while the camera frames the target).
  std::optional<engine::Vector2> tip() const { return _tip; }
  // Whether the camera is on its way to frame the target (the hand waits hidden meanwhile).
  bool framing() const { return _framing; }
  // The world span [bottom, top] that the target of the current step covers, if it has a target.
  std::optional<engine::Vector2> span() const;
  // The span of the view that the interface leaves free, world units [bottom, top], less the margin.
  std::optional<engine::Vector2> clearView() const;

  void Awake() override;
  void LateUpdate() override;

 private:
  bool InView() const;
  void Frame(bool first);
  void Keep();

  int _step = 0;
  std::optional<engine::Vector2> _target;  // where the step points, shown or not
  std::optional<engine::Vector2> _tip;
  engine::Vector3 _default;
  bool _frameAgain = false;  // a step was set since the last framing
  bool _hadTip = false;      // the target existed last frame
  bool _framing = false;     // a scroll of ours is on its way to a target that just appeared
  bool _returning = false;   // a scroll of ours brings back a target scrolled away
  double _lastScroll = 0.0;  // game time of the player's latest scrolling
  float _lastCameraY = 0.0f;
};
