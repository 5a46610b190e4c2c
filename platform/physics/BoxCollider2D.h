#pragma once
// An axis-aligned box that ray and point queries find, on its object's layer. The box is centred at
// the object's position plus `offset`; its size is `size` times the object's world scale.

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace engine {

// An axis-aligned box in world units by its corners.
struct Box2D {
  Vector2 min;
  Vector2 max;
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class BoxCollider2D final : public Component {
 public:
  Vector2 size{1.0f, 1.0f};
  Vector2 offset;

  void OnEnable() override;
  void OnDisable() override;
  Box2D worldBox() const;
};

}  // namespace engine
