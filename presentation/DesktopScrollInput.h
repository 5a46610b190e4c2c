#pragma once
// Scrolls the market column from a desktop's mouse wheel and keys: the wheel and the up and down
// arrows by steps, Page Up / Page Down by most of a screen, Home and End to the column's ends. Each
// press scrolls smoothly on from where the camera is heading, so quick presses add up. Nothing
// scrolls while a dialog or the story teller is open, as touches do not pan then either.

#include "platform/core/Component.h"

namespace engine {
class Input;
}
class DialogRequests;
class MainCamera;

class DesktopScrollInput final : public engine::Component {
 public:
  static constexpr float UnitsPerWheelStep = 2.0f;
  static constexpr float UnitsPerArrow = 1.0f;
  static constexpr float PageFraction = 0.8f;  // of the visible height

  // Scene settings; the defaults are the installed instances.
  MainCamera* mainCamera = nullptr;
  engine::Input* input = nullptr;
  DialogRequests* dialogs = nullptr;  // required: nothing scrolls while a dialog is open

  void Awake() override;
  void Update() override;
};
