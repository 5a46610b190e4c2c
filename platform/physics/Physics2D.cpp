/*
 * Answers each query by walking the world's collider registry, filtering by layer and computing
 * the remaining boxes afresh, so moved objects count at once. Raycast normalises the direction,
 * rejects boxes by the ray's bounds, then leaves the exact test to IntersectRay, which hands on to
 * IntersectUnitRay. Nothing is kept between calls.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/WorldRegistry.h"

namespace engine {

bool IntersectRay(const Box2D& box, Vector2 origin, Vector2 direction, float maxDistance, RaycastHit2D& hit) {
  if (box.Contains(origin)) {
    hit.point = origin;
    hit.normal = {};
    hit.distance = 0.0f;
    return true;
  }
  const float len = direction.Length();
  if (len == 0.0f || !(maxDistance >= 0.0f)) return false;
  return IntersectUnitRay(box, origin, {direction.x / len, direction.y / len}, maxDistance, hit);
}

// Clips the ray to the box's x range, then its y range; it hits when the latest entry is no later
// than the earliest exit. From (0, 0) along (1, 0), a box from (2, -1) to (4, 1) gives entry 2 and
// exit 4 on x, so the hit is at (2, 0), distance 2, normal (-1, 0). On a miss `hit` is left
// untouched.
bool IntersectUnitRay(const Box2D& box, Vector2 origin, Vector2 d, float maxDistance, RaycastHit2D& hit) {
  if (box.Contains(origin)) {
    hit.point = origin;
    hit.normal = {};
    hit.distance = 0.0f;
    return true;
  }
  if (!(maxDistance >= 0.0f)) return false;
  float tNear = -Physics2D::Infinity, tFar = Physics2D::Infinity;
  Vector2 normal;
  const float o[2] = {origin.x, origin.y};
  const float dir[2] = {d.x, d.y};
  const float lo[2] = {box.min.x, box.min.y};
  const float hi[2] = {box.max.x, box.max.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A ray parallel to this axis' faces never crosses them, and dividing by zero would give
    // infinity or NaN, so the start's position alone decides.
    if (dir[axis] == 0.0f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) / dir[axis];
    float t1 = (hi[axis] - o[axis]) / dir[axis];
    float side = -1.0f;  // entering through the low face
    if (t0 > t1) {
      std::swap(t0, t1);
      side = 1.0f;
    }
    // The strict comparison keeps the x normal when the ray enters exactly at a corner.
    if (t0 > tNear) {
      tNear = t0;
      normal = axis == 0 ? Vector2{side, 0.0f} : Vector2{0.0f, side};
    }
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return false;
  }
  // A negative entry means the box lies behind the start, since a start inside it has already
  // returned.
  if (tNear < 0.0f || tNear > maxDistance) return false;
  hit.point = {origin.x + d.x * tNear, origin.y + d.y * tNear};
  hit.normal = normal;
  hit.distance = tNear;
  return true;
}

namespace Physics2D {

namespace {
bool OnLayers(const BoxCollider2D& c, int layerMask) {
  const int layer = c.gameObject().layer;
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}
}  // namespace

RaycastHit2D Raycast(const World& world, Vector2 origin, Vector2 direction, float distance, int layerMask) {
  const float len = direction.Length();
  if (len == 0.0f || !(distance >= 0.0f)) {
    // A point query at the start.
    RaycastHit2D hit;
    // A negative or NaN distance with a nonzero direction leaves the collider null, so the result
    // tests false.
    if (len == 0.0f) hit.collider = OverlapPoint(world, origin, layerMask);
    hit.point = origin;
    return hit;
  }
  const Vector2 d{direction.x / len, direction.y / len};
  // The ray's bounding box rejects most boxes with four comparisons when its length is finite.
  const bool finite = distance < Infinity;
  const Vector2 end = finite ? Vector2{origin.x + d.x * distance, origin.y + d.y * distance} : origin;
  const Vector2 lo{std::min(origin.x, end.x), std::min(origin.y, end.y)};
  const Vector2 hi{std::max(origin.x, end.x), std::max(origin.y, end.y)};
  RaycastHit2D best;
  RaycastHit2D hit;
  for (BoxCollider2D* c : WorldRegistry<BoxCollider2D>::Of(world)) {
    if (!OnLayers(*c, layerMask)) continue;
    const Box2D box = c->worldBox();
    // Combined without short-circuits: one well-predicted branch instead of four random ones.
    const bool apart = (box.max.x < lo.x) | (box.min.x > hi.x) | (box.max.y < lo.y) | (box.min.y > hi.y);
    if (finite & apart) continue;
    if (!IntersectRay(box, origin, d, distance, hit)) continue;
    // Strictly less keeps the box enabled first on a tie, which is also why the loop may stop at
    // the first distance of 0.
    if (!best.collider || hit.distance < best.distance) {
      best = hit;
      best.collider = c;
      if (best.distance == 0.0f) break;  // nothing can be nearer than the start
    }
  }
  return best;
}

BoxCollider2D* OverlapPoint(const World& world, Vector2 point, int layerMask) {
  for (BoxCollider2D* c : WorldRegistry<BoxCollider2D>::Of(world))
    if (OnLayers(*c, layerMask) && c->worldBox().Contains(point)) return c;
  return nullptr;
}

// The result keeps the registry's order and is empty when nothing matches.
std::vector<BoxCollider2D*> OverlapPointAll(const World& world, Vector2 point, int layerMask) {
  std::vector<BoxCollider2D*> out;
  for (BoxCollider2D* c : WorldRegistry<BoxCollider2D>::Of(world))
    if (OnLayers(*c, layerMask) && c->worldBox().Contains(point)) out.push_back(c);
  return out;
}

}  // namespace Physics2D

}  // namespace engine
