#pragma once
// The boxes of a world's colliders frozen at one moment, sorted by height, for many ray queries in a
// row (every walker's look-ahead in one frame). A ray then only visits the boxes in its own height
// band. Results equal Physics2D::Raycast's for the positions at the time the snapshot was taken; the
// caller takes a new one when things have moved (once per frame, say).

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/Physics2D.h"

namespace engine {

class World;

class ColliderSnapshot {
 public:
  ColliderSnapshot() = default;
  // The enabled colliders of `world` on the layers of `layerMask`.
  explicit ColliderSnapshot(const World& world, int layerMask = Physics2D::DefaultRaycastLayers);
  // Takes the boxes anew, keeping the storage (no allocation once it is large enough).
  void Rebuild(const World& world, int layerMask = Physics2D::DefaultRaycastLayers);

  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Physics2D::Infinity,
                       int layerMask = Physics2D::AllLayers) const;
  // Two rays of the same direction and length (a walker's look-ahead from both sides of its box) in one
  // walk over the boxes; each result equals Raycast's for its own origin.
  std::array<RaycastHit2D, 2> RaycastPair(Vector2 first, Vector2 second, Vector2 direction, float distance,
                                          int layerMask = Physics2D::AllLayers) const;
  std::size_t size() const { return _boxes.size(); }

 private:
  struct Entry {
    Box2D box;
    int layerBit;
    std::size_t order;  // enabling order, the tie-break of equal distances
    BoxCollider2D* collider;
  };
  // The first entry at or after `y` or one before it: where a walk for boxes from `y` up may begin.
  std::size_t StartAtOrBefore(float y) const;

  std::vector<Entry> _boxes;  // by box.min.y
  float _tallest = 0.0f;
  // Equal height cells from the lowest box up: the first entry whose min.y reaches each cell's floor.
  std::vector<std::uint32_t> _cellStart;
  float _lowest = 0.0f;
  float _cellHeight = 0.0f;
};

}  // namespace engine
