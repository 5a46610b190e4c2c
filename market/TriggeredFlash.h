#pragma once
// Plays a short effect when an animator trigger is set: shows `target` for `duration` seconds while it
// travels by `travel` and fades, then hides it again (the seller's earn-money burst on "Bling", the
// package flying from the shelf on "PushPackage").

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class TriggeredFlash : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  std::string trigger;
  engine::GameObject* target = nullptr;
  float duration = 1.2f;
  engine::Vector3 travel{0.0f, 0.6f, 0.0f};

  bool playing() const { return _remaining > 0.0f; }
  void Awake() override;
  void Update() override;

 private:
  float _remaining = 0.0f;
  engine::Vector3 _start;
};
