#pragma once
// Per-world lists of enabled components of one kind (cameras, sprite renderers, colliders, ...),
// so per-frame systems reach them without searching the whole scene. Components add themselves
// when enabled and remove themselves when disabled; the list keeps enabling order.

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

class World;

template <class T>
class WorldRegistry {
 public:
  static void Add(const World& world, T* item) {
    auto& list = Lists()[&world];
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  static void Remove(const World& world, T* item) {
    auto it = Lists().find(&world);
    if (it == Lists().end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    if (list.empty()) Lists().erase(it);
  }
  // The enabled items of `world`, in enabling order.
  static const std::vector<T*>& Of(const World& world) {
    static const std::vector<T*> none;
    auto it = Lists().find(&world);
    return it == Lists().end() ? none : it->second;
  }

 private:
  static std::unordered_map<const World*, std::vector<T*>>& Lists() {
    static std::unordered_map<const World*, std::vector<T*>> lists;
    return lists;
  }
};

}  // namespace engine
