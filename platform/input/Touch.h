#pragma once
// One finger's record for one frame, as the scene's touch handling reads it.

#include "platform/core/Vector.h"

namespace engine {

enum TouchPhase { TouchBegan = 0, TouchMoved = 1, TouchStationary = 2, TouchEnded = 3, TouchCanceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;        // screen pixels of the game area, origin bottom left
  Vector2 deltaPosition;   // movement since the finger's last report, pixels
  float deltaTime = 0.0f;  // seconds since the finger's last report
  TouchPhase phase = TouchBegan;
};

}  // namespace engine
