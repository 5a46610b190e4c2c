#include "market/CooperativeWalker.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

std::uint32_t CooperativeWalker::CurrentFrame() const {
  // The frame counter every walker of a frame sees; it changes exactly once between frames.
  return static_cast<std::uint32_t>(clock().frameCount());
}

void CooperativeWalker::SetHit(const engine::GameObject* blocker) {
  const std::uint32_t frame = CurrentFrame();
  if (_id == frame && _hit != nullptr && _hit != blocker) engine::Log::Debug("multiple collision");
  _id = frame;
  _hit = blocker;
}

bool CooperativeWalker::IsHit(const engine::GameObject* object) const {
  return _hit != nullptr && _id == CurrentFrame() && _hit == object;
}
