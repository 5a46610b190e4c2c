#pragma once
// Small display pieces: a progress bar that hides itself at zero, the re-entry animation of square
// buttons, and the frame-rate counter of development builds.

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace engine {
class Animator;
class GameObject;
class RichText;
}  // namespace engine

// Scales `fill` in x by the progress (0 … 1 of its full width); with `autoHide`, progress 0 or less
// hides `hideWrapper` until the next positive progress.
class EnhancedProgressBar final : public engine::Component {
 public:
  bool autoHide = false;
  engine::GameObject* hideWrapper = nullptr;
  engine::GameObject* fill = nullptr;
  bool hidden = false;

  void UpdateProgress(float progress);
  void Awake() override;

 private:
  void Remember();
  bool _remembered = false;
  float _fullScaleX = 1.0f;
  engine::Vector3 _localScale{1.0f, 1.0f, 1.0f};
};

// Plays "enter" on its animator each time it is enabled again after having been disabled (not the
// first time).
class SquaredButton final : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  bool hasBeenDisabled = false;

  void OnEnable() override;
  void OnDisable() override { hasBeenDisabled = true; }
};

// Frames per second over `refreshRate` seconds of unscaled time, as "{0:F2} FPS".
class DebugStatsDisplay final : public engine::Component {
 public:
  engine::RichText* fpsDisplay = nullptr;
  float refreshRate = 0.5f;

  void Update() override;

 private:
  float _refreshTimer = 0.0f;
  int _frames = 0;
};
