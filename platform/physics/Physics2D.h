#pragma once
// Ray and point queries against the enabled box colliders of a world, filtered by layer mask
// (bit n set: objects on layer n take part).
//
// A ray reports the nearest box along it within `distance`; a box that contains the ray's start
// is hit at distance 0 with the start as the hit point. A zero direction makes the ray a point
// query at its start. Among boxes at the same distance the one enabled first wins.

#include <limits>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/physics/BoxCollider2D.h"

namespace engine {

class World;

struct RaycastHit2D {
  BoxCollider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;         // outward normal of the face hit; zero when the ray started inside
  float distance = 0.0f;  // from the ray's start, world units
  explicit operator bool() const { return collider != nullptr; }
};

// The hit of one ray against one box, without layers: false when it misses.
bool IntersectRay(const Box2D& box, Vector2 origin, Vector2 direction, float maxDistance, RaycastHit2D& hit);
// The same for `d` already divided by its length (as IntersectRay divides it), for many boxes against
// one ray; d must not be zero.
bool IntersectUnitRay(const Box2D& box, Vector2 origin, Vector2 d, float maxDistance, RaycastHit2D& hit);

namespace Physics2D {

inline constexpr int AllLayers = ~0;
inline constexpr int IgnoreRaycastLayer = 2;
// Every layer except "ignore raycast".
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

RaycastHit2D Raycast(const World& world, Vector2 origin, Vector2 direction, float distance = Infinity,
                     int layerMask = DefaultRaycastLayers);
// The first enabled collider containing `point`, or nullptr.
BoxCollider2D* OverlapPoint(const World& world, Vector2 point, int layerMask = DefaultRaycastLayers);
std::vector<BoxCollider2D*> OverlapPointAll(const World& world, Vector2 point,
                                            int layerMask = DefaultRaycastLayers);

}  // namespace Physics2D

}  // namespace engine
