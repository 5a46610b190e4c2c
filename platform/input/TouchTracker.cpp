#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace engine {

TouchTracker::Finger* TouchTracker::FindFinger(int id) {
  for (auto& f : _fingers)
    if (f.id == id) return &f;
  return nullptr;
}

const TouchTracker::Finger* TouchTracker::FindFinger(int id) const {
  for (const auto& f : _fingers)
    if (f.id == id) return &f;
  return nullptr;
}

void TouchTracker::Down(int fingerId, Vector2 position, double time) {
  if (Finger* f = FindFinger(fingerId)) {
    // A finger id reused before its lift was reported: end the old touch first, start anew next frame.
    if (!f->lifted) {
      f->position = position;
      return;
    }
    _fingers.erase(_fingers.begin() + (f - _fingers.data()));
  }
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
  for (auto& f : _fingers) {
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
    _touches.push_back(t);
  }
  // Fingers whose end was reported this frame are gone.
  _fingers.erase(std::remove_if(_fingers.begin(), _fingers.end(),
                                [this](const Finger& f) {
                                  if (!f.lifted || !f.reportedBegan) return false;
                                  for (const Touch& t : _touches)
                                    if (t.fingerId == f.id)
                                      return t.phase == TouchEnded || t.phase == TouchCanceled;
                                  return false;
                                }),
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
