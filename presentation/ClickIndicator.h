#pragma once
// A debug overlay that marks where a finger touched and how it swiped: the mark shrinks from twice to
// 1.3 times its size and turns from its red to white in half a second while it fades out over two
// seconds; the swipe line runs from where the swipe began to the finger. It switches itself off on
// a release build, so players never see it.

#include <limits>

#include "economy/GlobalConstants.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine
class SwipeLine;

class ClickIndicator final : public engine::Component {
 public:
  static constexpr float ScaleDuration = 0.5f;  // seconds from the large red mark to the small white one
  static constexpr float FadeDuration = 2.0f;   // seconds until the mark is gone
  static constexpr float OverlayZ = -1.0f;

  engine::Camera* mainCamera = nullptr;  // converts the swipe's screen points
  engine::SpriteRenderer* indicator = nullptr;
  SwipeLine* swipeIndicator = nullptr;
  bool debugDevice = GlobalConstants::DebugDevice();  // false: the overlay switches itself off at start

  void Start() override;
  void Update() override;

  void ShowClick(engine::Vector3 world);
  void StartSwipe(engine::Vector2 screenPosition);
  void Swipe(engine::Vector2 screenPosition);
  void EndSwipe();

  float progress() const { return _progress; }

 private:
  engine::Vector3 ToWorld(engine::Vector2 screen) const;

  engine::Vector3 _indicatorScale{1, 1, 1};
  engine::Color _indicatorColor = engine::Color::White();
  engine::Vector3 _swipeStartScreen;
  float _progress = std::numeric_limits<float>::max();  // seconds since the last report; nothing shows
};
