#pragma once
// A tappable board standing in the scene (the construction site's buttons): a completed tap calls
// `onPressed`; `interactable` is only shown (the handler decides what a refused press does).

#include <functional>

#include "platform/core/Component.h"
#include "platform/input/TouchReceiver.h"

class WorldButton : public engine::Component, public engine::TouchReceiver {
 public:
  std::function<void()> onPressed;
  bool interactable = true;
  int slot = -1;  // the slot the button belongs to (tracking)

  void OnTouchPressed() override {
    if (onPressed) onPressed();
  }
};
