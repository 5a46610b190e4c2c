#pragma once
// Keeps its RectTransform on the screen's safe area (the part no notch or system bar covers).

#include "platform/core/Component.h"

namespace engine {

class SafeAreaPanel final : public Component {
 public:
  void Awake() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();
};

}  // namespace engine
