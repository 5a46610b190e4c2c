/*
 * Copies matching colliders' boxes out of the world registry, sorts them by bottom edge and
 * answers rays from that array alone. Rebuild also records the greatest box height, which Raycast
 * needs to find where its scan may start. The collider pointers are not owned, so a hit's collider
 * is usable only while that component lives.
 */
#include "platform/physics/ColliderSnapshot.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/WorldRegistry.h"

namespace engine {

ColliderSnapshot::ColliderSnapshot(const World& world, int layerMask) {
  Rebuild(world, layerMask);
}

void ColliderSnapshot::Rebuild(const World& world, int layerMask) {
  _boxes.clear();
  _tallest = 0.0f;
  const auto& colliders = WorldRegistry<BoxCollider2D>::Of(world);
  _boxes.reserve(colliders.size());
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    BoxCollider2D* c = colliders[i];
    const int layer = c->gameObject().layer;
    // The range test comes first because shifting an int by a negative count or by 32 is
    // undefined.
    if (layer < 0 || layer >= 32 || !(layerMask & (1 << layer))) continue;
    const Box2D box = c->worldBox();
    _boxes.push_back({box, 1 << layer, i, c});
    _tallest = std::max(_tallest, box.max.y - box.min.y);
  }
  std::sort(_boxes.begin(), _boxes.end(),
            [](const Entry& a, const Entry& b) { return a.box.min.y < b.box.min.y; });
}

RaycastHit2D ColliderSnapshot::Raycast(Vector2 origin, Vector2 direction, float distance,
                                       int layerMask) const {
  RaycastHit2D best;
  const float len = direction.Length();
  if (!(distance >= 0.0f)) return best;
  const Vector2 d = len > 0.0f ? Vector2{direction.x / len, direction.y / len} : Vector2{};
  // The ray's height band; a zero direction is a point query at the start.
  const float reach = len > 0.0f ? distance : 0.0f;
  const float y0 = std::min(origin.y, origin.y + d.y * reach),
              y1 = std::max(origin.y, origin.y + d.y * reach);
  const float x0 = std::min(origin.x, origin.x + d.x * reach),
              x1 = std::max(origin.x, origin.x + d.x * reach);
  // For an endless ray with a zero component, 0 * infinity is NaN, so the bands are used only when
  // the reach is finite.
  const bool bounded = reach < Physics2D::Infinity;
  auto it = _boxes.begin();
  // A box whose bottom is below y0 - _tallest has its top below y0 and cannot be touched. With y0
  // = 10 and a tallest box of 3, the scan starts at bottom edge 7.
  if (bounded)
    it = std::lower_bound(_boxes.begin(), _boxes.end(), y0 - _tallest,
                          [](const Entry& e, float y) { return e.box.min.y < y; });
  // IntersectRay divides the direction by its length once more; that is done here once per ray.
  const float unitLength = d.Length();
  const Vector2 unit = len > 0.0f ? Vector2{d.x / unitLength, d.y / unitLength} : Vector2{};
  std::size_t bestOrder = 0;
  RaycastHit2D hit;
  for (; it != _boxes.end(); ++it) {
    const Entry& e = *it;
    if (bounded && e.box.min.y > y1) break;
    if (!(layerMask & e.layerBit)) continue;
    if (bounded && ((e.box.max.y < y0) | (e.box.max.x < x0) | (e.box.min.x > x1))) continue;
    if (len == 0.0f) {
      if (!e.box.Contains(origin)) continue;
      hit = {};
      hit.point = origin;
    } else if (!IntersectUnitRay(e.box, origin, unit, distance, hit)) {
      continue;
    }
    // Height order is not enabling order, so ties compare e.order, and a hit at distance 0 cannot
    // end the loop: a later entry may have been enabled earlier.
    if (!best.collider || hit.distance < best.distance ||
        (hit.distance == best.distance && e.order < bestOrder)) {
      best = hit;
      best.collider = e.collider;
      bestOrder = e.order;
    }
  }
  return best;
}

}  // namespace engine
