/*
 * Turns what arrived between frames into the current frame's input, and answers finger queries
 * from the tracker's state.
 */
#include "platform/input/Input.h"

#include "platform/core/Instance.h"

namespace engine {

Input* Input::Instance() {
  return InstanceSlot<Input>::Get();
}

void Input::BeginFrame(double now) {
  _tracker.BeginFrame(now);
  _wheel = _pendingWheel;
  _pendingWheel = 0.0f;
  // Swapping and then clearing reuses both vectors' storage; keys pressed from here on wait for
  // the next BeginFrame.
  _keys.swap(_pendingKeys);
  _pendingKeys.clear();
}

std::optional<Touch> Input::FindTouch(int fingerId) const {
  for (const Touch& t : _tracker.touches())
    if (t.fingerId == fingerId) return t;
  return std::nullopt;
}

bool Input::IsPointerOverInterface(int fingerId) const {
  Vector2 p;
  if (!_tracker.PositionOf(fingerId, p)) return false;
  return IsPointOverInterface(p);
}

}  // namespace engine
