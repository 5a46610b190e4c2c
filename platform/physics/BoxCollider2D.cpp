#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/WorldRegistry.h"
#include "platform/core/WorldScale.h"

namespace engine {

void BoxCollider2D::OnEnable() {
  WorldRegistry<BoxCollider2D>::Add(world(), this);
}

void BoxCollider2D::OnDisable() {
  WorldRegistry<BoxCollider2D>::Remove(world(), this);
}

Box2D BoxCollider2D::worldBox() const {
  const Vector3 s = WorldScale(gameObject());
  const Vector3 p = gameObject().position();
  const Vector2 c{p.x + offset.x * s.x, p.y + offset.y * s.y};
  const Vector2 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
  return {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
}

}  // namespace engine
