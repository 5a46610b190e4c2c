#pragma once
// Per-world lists of enabled components of one kind (cameras, sprite renderers, colliders, ...),
// so per-frame systems reach them without searching the whole scene. Components add themselves
// when enabled and remove themselves when disabled; the list keeps enabling order. The lists are
// state of their world (World::Owned) and go with it.

#include <algorithm>
#include <vector>

#include "platform/core/World.h"

namespace engine {

template <class T>
class WorldRegistry {
 public:
  static void Add(const World& world, T* item) {
    auto& list = world.Owned<List>().items;
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  static void Remove(const World& world, T* item) { std::erase(world.Owned<List>().items, item); }
  // The enabled items of `world`, in enabling order.
  static const std::vector<T*>& Of(const World& world) { return world.Owned<List>().items; }

 private:
  struct List {
    std::vector<T*> items;
  };
};

}  // namespace engine
