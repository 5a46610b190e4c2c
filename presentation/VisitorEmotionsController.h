#pragma once
// Hides an emotion display when its animation has played: attached for one state of the display's
// animator, it deactivates the display object as soon as the animator leaves that state.

#include <string>

#include "platform/core/Component.h"

namespace engine {
class Animator;
}

class VisitorEmotionsController final : public engine::Component {
 public:
  std::string state;                      // the watched animator state
  engine::GameObject* display = nullptr;  // default: this object

  void Awake() override;
  // Called with every state the animator enters.
  void OnStateChanged(const std::string& entered);

 private:
  bool _inState = false;
};
