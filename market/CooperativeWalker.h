#pragma once
// A walker's record of who blocked it in the current frame. When walker A is stopped by B and B,
// earlier in the same frame, was stopped by A, A goes on: of two walkers facing each other exactly
// one moves. A record is void in the next frame.

#include <cstdint>

#include "platform/core/Component.h"

namespace engine {
class GameObject;
}

class CooperativeWalker : public engine::Component {
 public:
  // Records `blocker` as this frame's blocker; logs "multiple collision" (debug) when another one was
  // already recorded in this frame.
  void SetHit(const engine::GameObject* blocker);
  // This walker recorded `object` as its blocker in the current frame.
  bool IsHit(const engine::GameObject* object) const;

 private:
  std::uint32_t CurrentFrame() const;

  std::uint32_t _id = 0;                     // frame counter value when the blocker was recorded
  const engine::GameObject* _hit = nullptr;  // compared only, never dereferenced: it may be gone
};
