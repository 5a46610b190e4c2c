#pragma once
// The slots behind Handle (Handle.h): one per live object or component of a world, with a generation
// that each removal bumps. Game thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class HandleTable {
 public:
  // Slot and generation; generation 0 is never live, so a default id is empty.
  struct Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(Id, Id) = default;
  };

  Id Acquire() {
    std::uint32_t index;
    if (!_free.empty()) {
      index = _free.back();
      _free.pop_back();
    } else {
      index = static_cast<std::uint32_t>(_generations.size());
      _generations.push_back(1);
    }
    ++_live;
    return {index, _generations[index]};
  }
  void Release(Id id) {
    if (!Alive(id)) return;
    // Skips 0 on wrap-around, which would make empty handles live.
    if (++_generations[id.index] == 0) _generations[id.index] = 1;
    _free.push_back(id.index);
    --_live;
  }
  bool Alive(Id id) const {
    return !_closed && id.generation != 0 && id.index < _generations.size() &&
           _generations[id.index] == id.generation;
  }
  // Every handle reads as gone from now on (the world is being torn down).
  void Close() { _closed = true; }
  std::size_t liveCount() const { return _live; }

 private:
  std::vector<std::uint32_t> _generations;
  std::vector<std::uint32_t> _free;
  std::size_t _live = 0;
  bool _closed = false;
};

}  // namespace engine
