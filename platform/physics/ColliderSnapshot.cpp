/*
 * Copies the world boxes of a world's colliders into an array sorted by lower edge, then answers
 * ray and point queries from that array alone. Rebuild fills the array, the greatest box height
 * and a table of height cells, and the queries read all three without changing them. A query
 * starts low enough to catch the tallest box reaching up into its band, walks upwards, and stops
 * at the first box that begins above the band. Single rays find their start by binary search,
 * pairs through the cells.
 */
#include "platform/physics/ColliderSnapshot.h"

#include <algorithm>
#include <cmath>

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
    // The range test comes first because shifting by a negative count or by 32 or more is
    // undefined for a 32-bit int.
    if (layer < 0 || layer >= 32 || !(layerMask & (1 << layer))) continue;
    const Box2D box = c->worldBox();
    // The index is kept because sorting loses the registry order that decides ties. The collider
    // is a bare pointer handed out in hits, so a snapshot is usable only while its colliders
    // exist.
    _boxes.push_back({box, 1 << layer, i, c});
    _tallest = std::max(_tallest, box.max.y - box.min.y);
  }
  std::sort(_boxes.begin(), _boxes.end(),
            [](const Entry& a, const Entry& b) { return a.box.min.y < b.box.min.y; });
  // Emptied before the early returns below, so cells of an earlier build are never used with the
  // new boxes; an empty table makes walks start at entry 0.
  _cellStart.clear();
  _cellHeight = 0.0f;
  if (_boxes.size() < 2) return;
  _lowest = _boxes.front().box.min.y;
  const float span = _boxes.back().box.min.y - _lowest;
  // Equal lower edges give a zero span, which would later be a divisor; the negated test also
  // catches NaN.
  if (!(span > 0.0f) || !std::isfinite(span)) return;
  const std::size_t cells = _boxes.size();
  _cellHeight = span / static_cast<float>(cells);
  _cellStart.resize(cells + 1);
  std::size_t i = 0;
  for (std::size_t c = 0; c <= cells; ++c) {
    const float floor = _lowest + static_cast<float>(c) * _cellHeight;
    // Floors only rise, so `i` never goes back and the table is built in one pass. Lower edges 0,
    // 1, 2, 8 give cells 2 high and starts 0, 2, 3, 3, 3.
    while (i < _boxes.size() && _boxes[i].box.min.y < floor)
      ++i;
    _cellStart[c] = static_cast<std::uint32_t>(i);
  }
}

std::size_t ColliderSnapshot::StartAtOrBefore(float y) const {
  if (_cellStart.empty()) return 0;
  // One cell lower than y's own, so rounding cannot start the walk past a box at y.
  const float cell = std::floor((y - _lowest) / _cellHeight) - 1.0f;
  // Also true for NaN, which must not reach the integer conversion below.
  if (!(cell >= 0.0f)) return 0;
  // The table has one entry more than there are cells, so this is the last cell; heights above it
  // are clamped before the conversion.
  const auto last = static_cast<float>(_cellStart.size() - 2);
  return _cellStart[static_cast<std::size_t>(std::min(cell, last))];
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
  // With an infinite reach the band can hold NaN (0 times infinity), so the band tests are skipped
  // and every box is visited.
  const bool bounded = reach < Physics2D::Infinity;
  auto it = _boxes.begin();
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
    // The single bars evaluate all three comparisons and leave one branch.
    if (bounded && ((e.box.max.y < y0) | (e.box.max.x < x0) | (e.box.min.x > x1))) continue;
    if (len == 0.0f) {
      if (!e.box.Contains(origin)) continue;
      // Resetting gives every box containing the point the same distance, so the lowest order
      // wins.
      hit = {};
      hit.point = origin;
    } else if (!IntersectUnitRay(e.box, origin, unit, distance, hit)) {
      continue;
    }
    if (!best.collider || hit.distance < best.distance ||
        (hit.distance == best.distance && e.order < bestOrder)) {
      best = hit;
      best.collider = e.collider;
      bestOrder = e.order;
    }
  }
  return best;
}

std::array<RaycastHit2D, 2> ColliderSnapshot::RaycastPair(Vector2 first, Vector2 second, Vector2 direction,
                                                          float distance, int layerMask) const {
  std::array<RaycastHit2D, 2> best;
  const float len = direction.Length();
  if (!(distance >= 0.0f)) return best;
  const Vector2 d = len > 0.0f ? Vector2{direction.x / len, direction.y / len} : Vector2{};
  const float reach = len > 0.0f ? distance : 0.0f;
  const bool bounded = reach < Physics2D::Infinity;
  // Each ray's band and start exactly as Raycast takes them; the walk covers both.
  struct Ray {
    Vector2 origin;
    float y0, y1, x0, x1, from;
  };
  std::array<Ray, 2> rays;
  const Vector2 origins[2] = {first, second};
  for (std::size_t k = 0; k < 2; ++k) {
    const Vector2 o = origins[k];
    rays[k] = {o,
               std::min(o.y, o.y + d.y * reach),
               std::max(o.y, o.y + d.y * reach),
               std::min(o.x, o.x + d.x * reach),
               std::max(o.x, o.x + d.x * reach),
               0.0f};
    // No box is taller than `_tallest`, so one starting lower ends below the ray: with y0 at 10
    // and a tallest box of 3, the walk begins at 7.
    rays[k].from = rays[k].y0 - _tallest;
  }
  // Boxes below each ray's start are passed over by the test below; the cells only save the search.
  auto it = _boxes.begin();
  if (bounded) it += static_cast<std::ptrdiff_t>(StartAtOrBefore(std::min(rays[0].from, rays[1].from)));
  const float top = std::max(rays[0].y1, rays[1].y1);
  const float unitLength = d.Length();
  const Vector2 unit = len > 0.0f ? Vector2{d.x / unitLength, d.y / unitLength} : Vector2{};
  std::array<std::size_t, 2> bestOrder{0, 0};
  RaycastHit2D hit;
  for (; it != _boxes.end(); ++it) {
    const Entry& e = *it;
    // Only a box above both bands ends the walk; one above just the lower ray is skipped for that
    // ray below.
    if (bounded && e.box.min.y > top) break;
    if (!(layerMask & e.layerBit)) continue;
    for (std::size_t k = 0; k < 2; ++k) {
      const Ray& r = rays[k];
      // The first comparison stands in for Raycast's binary search, since the shared start may lie
      // well below this ray's own.
      if (bounded && ((e.box.min.y < r.from) | (e.box.min.y > r.y1) | (e.box.max.y < r.y0) |
                      (e.box.max.x < r.x0) | (e.box.min.x > r.x1)))
        continue;
      if (len == 0.0f) {
        if (!e.box.Contains(r.origin)) continue;
        hit = {};
        hit.point = r.origin;
      } else if (!IntersectUnitRay(e.box, r.origin, unit, distance, hit)) {
        continue;
      }
      RaycastHit2D& b = best[k];
      if (!b.collider || hit.distance < b.distance ||
          (hit.distance == b.distance && e.order < bestOrder[k])) {
        b = hit;
        b.collider = e.collider;
        bestOrder[k] = e.order;
      }
    }
  }
  return best;
}

}  // namespace engine
