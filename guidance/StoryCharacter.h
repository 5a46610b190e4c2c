#pragma once
// The story teller's speaker: an animator with the body states "Idle", "Hurt", "Spell", "Bow",
// "Swing" and "Thrust" (each but Idle plays once and returns to Idle) and the integer parameter
// "Expression"; a view shows the body pose of the current state and the face of the expression.
// It stands on the overlay, anchored to the bottom edge of the view.

#include <memory>
#include <string>
#include <vector>

#include "guidance/StoryPart.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
class Image;
}  // namespace engine

class StoryCharacter final : public engine::Component {
 public:
  engine::GameObject* characterWrapper = nullptr;  // holds the character's images
  engine::Image* body = nullptr;
  engine::Image* face = nullptr;
  // Poses per animation (two frames each), faces per expression (index = value - 1).
  std::vector<std::shared_ptr<const engine::Sprite>> poses[6];
  std::shared_ptr<const engine::Sprite> faces[3];

  static std::shared_ptr<const engine::AnimatorController> MakeController();
  static const char* AnimationName(StoryAnimations::Animations a);

  void Awake() override;
  void Update() override;

  void SetExpression(StoryAnimations::Expressions e);
  void PlayAnimation(StoryAnimations::Animations a);
  engine::Animator* animator() const { return _animator; }
  // The body state shown now ("Idle" ...).
  std::string currentState() const;

 private:
  engine::Animator* _animator = nullptr;
};
