#include "market/WalkerSnapshot.h"

#include <array>
#include <cstdint>

#include "platform/core/World.h"
#include "platform/physics/ColliderSnapshot.h"

namespace WalkerSnapshot {

namespace {

// Per world: one snapshot per layer, with the frame it was taken in.
struct Snapshots {
  struct Layer {
    std::int64_t frame = -1;
    engine::ColliderSnapshot boxes;
  };
  std::array<Layer, 32> layers;
};

}  // namespace

const engine::ColliderSnapshot& For(const engine::World& world, int layer) {
  Snapshots::Layer& entry = world.Owned<Snapshots>().layers[static_cast<std::size_t>(layer & 31)];
  const std::int64_t frame = world.clock().frameCount();
  if (entry.frame != frame) {
    entry.boxes.Rebuild(world, 1 << (layer & 31));
    entry.frame = frame;
  }
  return entry.boxes;
}

}  // namespace WalkerSnapshot
