#pragma once
// A pointing hand of the tutorial. Its integer "step" (the same on the scene hand and on the
// dialog-layer hand) names what it shows; 0 hides it. Each hand has a table of targets per step:
// the scene hand follows a world point, the dialog-layer hand an interface element; a step without
// a target on this hand, or whose target is gone, hides it.

#include <functional>
#include <map>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

class TutorialFinger final : public engine::Component {
 public:
  // Where the fingertip goes for a step (world units for the scene hand, canvas units for the
  // dialog-layer hand); nullopt while the target does not exist. The scene hand is placed in its
  // parent's space, a holder at the origin that the tutorial may move to keep the hand in view.
  using Target = std::function<std::optional<engine::Vector2>()>;
  std::map<int, Target> targets;
  engine::GameObject* hand = nullptr;  // the shown art; moved to the target with a small bob
  bool onCanvas = false;               // move `hand`'s RectTransform instead of its position
  float bobAmplitude = 0.15f;          // world units (canvas: times 60)

  void SetStep(int step) { _step = step; }
  int step() const { return _step; }
  // The fingertip's place this frame, if shown.
  std::optional<engine::Vector2> tip() const { return _tip; }

  void Awake() override;
  void LateUpdate() override;

 private:
  int _step = 0;
  std::optional<engine::Vector2> _tip;
  engine::Vector3 _default;
};
