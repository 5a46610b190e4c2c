#pragma once
// Plays a short effect when an animator trigger is set: shows `target` for `duration` seconds while it
// travels by `travel` (in the world, whatever its parent does) and fades, then hides it again (the seller's
// earn-money burst on "Bling", the package flying from the shelf on "PushPackage"). With a `destination`, the
// target travels from its start to where the destination stands when the trigger is set (a sale's amount into
// the coin).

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
  // When set and active, replaces `travel` (x and y; the target keeps its depth).
  engine::GameObject* destination = nullptr;

  bool playing() const { return _remaining > 0.0f; }
  void Awake() override;
  void Update() override;

 private:
  float _remaining = 0.0f;
  engine::Vector3 _start;
  engine::Vector3 _startWorld;  // where the current play began
  engine::Vector3 _travel;      // of the current play
};
