#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/WorldRegistry.h"

namespace engine {

void BoxCollider2D::OnEnable() {
  WorldRegistry<BoxCollider2D>::Add(world(), this);
}

void BoxCollider2D::OnDisable() {
  WorldRegistry<BoxCollider2D>::Remove(world(), this);
}

Box2D BoxCollider2D::worldBox() const {
  // Position and scale in one walk up the hierarchy, in plain floats: ray queries call this for
  // every box, so it stays lean (positions add up the parents' positions, as GameObject does).
  float px = 0.0f, py = 0.0f, sx = 1.0f, sy = 1.0f;
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    const Vector3 l = o->localPosition();
    const Vector3 s = o->localScale();
    px += l.x;
    py += l.y;
    sx *= s.x;
    sy *= s.y;
  }
  const float cx = px + offset.x * sx, cy = py + offset.y * sy;
  const float hx = std::fabs(size.x * sx) * 0.5f, hy = std::fabs(size.y * sy) * 0.5f;
  return {{cx - hx, cy - hy}, {cx + hx, cy + hy}};
}

}  // namespace engine
