#pragma once
// The boxes the walkers' look-ahead sees in one frame: the colliders of a walker layer, taken once per
// frame (at the first look of the frame) and kept with the world, so the two rays of every walker
// search a sorted snapshot instead of every collider of the scene. A box that moved later in the same
// frame is seen where it stood at the first look, at most one frame's step behind.

namespace engine {
class ColliderSnapshot;
class World;
}  // namespace engine

namespace WalkerSnapshot {

// The snapshot of `layer` (0 ... 31) for the world's current frame.
const engine::ColliderSnapshot& For(const engine::World& world, int layer);

}  // namespace WalkerSnapshot
