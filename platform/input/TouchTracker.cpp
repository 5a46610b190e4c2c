#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace engine {

// The newest record of a finger id: an id put down again before its lift was reported has two.
TouchTracker::Finger* TouchTracker::FindFinger(int id) {
  for (auto it = _fingers.rbegin(); it != _fingers.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

const TouchTracker::Finger* TouchTracker::FindFinger(int id) const {
  for (auto it = _fingers.rbegin(); it != _fingers.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

void TouchTracker::Down(int fingerId, Vector2 position, double time) {
  if (Finger* f = FindFinger(fingerId); f && !f->lifted) {
    f->position = position;  // a repeated down of a finger that is down
    return;
  }
  // A finger id put down again before its lift was reported keeps the old record until its end is
  // reported; the new touch waits behind it and begins in the frame after.
  _fingers.push_back(Finger{fingerId, position, position, time});
}

void TouchTracker::Move(int fingerId, Vector2 position, double /*time*/) {
  if (Finger* f = FindFinger(fingerId); f && !f->lifted) f->position = position;
}

void TouchTracker::Up(int fingerId, Vector2 position, double /*time*/) {
  if (Finger* f = FindFinger(fingerId); f && !f->lifted) {
    f->position = position;
    f->lifted = true;
  }
}

void TouchTracker::Cancel(int fingerId, double /*time*/) {
  if (Finger* f = FindFinger(fingerId); f && !f->lifted) {
    f->lifted = true;
    f->canceled = true;
  }
}

void TouchTracker::CancelAll(double time) {
  for (auto& f : _fingers)
    Cancel(f.id, time);
}

void TouchTracker::BeginFrame(double now) {
  _touches.clear();
  for (std::size_t i = 0; i < _fingers.size(); ++i) {
    Finger& f = _fingers[i];
    const bool waiting = std::any_of(_fingers.begin(), _fingers.begin() + static_cast<std::ptrdiff_t>(i),
                                     [&f](const Finger& older) { return older.id == f.id; });
    if (waiting) continue;
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaTime = static_cast<float>(now - f.reportedTime);
    if (!f.reportedBegan) {
      // The first report is Began at the down position; any movement shows in the next report.
      t.phase = TouchBegan;
      t.position = f.reportedPosition;
      f.reportedBegan = true;
      f.reportedTime = now;
      _touches.push_back(t);
      continue;
    }
    t.deltaPosition = f.position - f.reportedPosition;
    if (f.lifted)
      t.phase = f.canceled ? TouchCanceled : TouchEnded;
    else
      t.phase = t.deltaPosition == Vector2{} ? TouchStationary : TouchMoved;
    f.reportedPosition = f.position;
    f.reportedTime = now;
    f.reportedEnd = f.lifted;
    _touches.push_back(t);
  }
  // Fingers whose end was reported this frame are gone.
  _fingers.erase(
      std::remove_if(_fingers.begin(), _fingers.end(), [](const Finger& f) { return f.reportedEnd; }),
      _fingers.end());
}

bool TouchTracker::IsDown(int fingerId) const {
  const Finger* f = FindFinger(fingerId);
  return f && !f->lifted;
}

bool TouchTracker::PositionOf(int fingerId, Vector2& position) const {
  if (const Finger* f = FindFinger(fingerId)) {
    position = f->position;
    return true;
  }
  for (const Touch& t : _touches)
    if (t.fingerId == fingerId) {
      position = t.position;
      return true;
    }
  return false;
}

}  // namespace engine
