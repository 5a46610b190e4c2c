#pragma once
// A small bar in the scene showing the progress of a timed stop: a frame and a fill that grows from
// the left. A value below 0 hides it.

#include "platform/core/Component.h"

namespace engine {
class GameObject;
}

class ProgressBar : public engine::Component {
 public:
  engine::GameObject* fill = nullptr;  // scaled in x from its left edge
  float width = 1.0f;                  // world width of the full fill

  // 0 … 1 shows the bar, below 0 hides it.
  void SetValue(float value);
  float value() const { return _value; }

 private:
  float _value = -1.0f;
};
