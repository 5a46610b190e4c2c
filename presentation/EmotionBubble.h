#pragma once
// The visitor's emotion bubble: an animator with the bools "Sad" and "Neutral" (the lasting faces) and
// the triggers "SadTrigger" and "NeutralTrigger" (a face shown once, after which the bubble hides
// itself). This component shows the face of the animator's state on the bubble's sprite renderer.

#include <memory>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class EmotionBubble final : public engine::Component {
 public:
  std::shared_ptr<const engine::Sprite> sadSprite;
  std::shared_ptr<const engine::Sprite> neutralSprite;

  // States: "Idle" (no face), "Neutral", "Sad", and the one-shot "NeutralPop" and "SadPop".
  static std::shared_ptr<const engine::AnimatorController> Controller();

  void Awake() override;
  void OnStateChanged(const std::string& state);
};
