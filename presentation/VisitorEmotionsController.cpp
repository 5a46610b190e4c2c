/*
 * Hooks into the animator's state callback, keeping an earlier handler in the chain, and hides the
 * display when the watched state gives way to another.
 */
#include "presentation/VisitorEmotionsController.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

void VisitorEmotionsController::Awake() {
  auto* animator = gameObject().GetComponent<engine::Animator>();
  if (!animator) return;
  // Chain with a controller already listening (one per watched state).
  auto previous = std::move(animator->onStateChanged);
  animator->onStateChanged = [this, previous = std::move(previous)](const std::string& entered) {
    if (previous) previous(entered);
    OnStateChanged(entered);
  };
}

void VisitorEmotionsController::OnStateChanged(const std::string& entered) {
  const bool wasIn = _inState;
  _inState = entered == state;
  // Entering the watched state again is no exit, so the display stays visible.
  if (wasIn && !_inState) (display ? display : &gameObject())->SetActive(false);
}
