#pragma once
// Scrolls the camera to named positions (the story teller's scroll steps), and ScrollHelper, the two
// debug step buttons that move the camera one unit at a time.

#include "platform/core/Component.h"

class GlobalState;
class MainCamera;

class Scroller final : public engine::Component {
 public:
  enum PositionType { None = 0, Top = 1, Bottom = 2, Value = 3, FirstBuilding = 4 };
  // FirstBuilding puts the camera this far below the foot of slot 0's workshop: the workshop then
  // stands in the upper half of the screen, between the HUD and the story's speech box.
  static constexpr float FirstBuildingCameraBelow = 1.0f;

  MainCamera* mainCamera = nullptr;   // default: MainCamera::Instance()
  const GlobalState* root = nullptr;  // where slot 0 stands (none: FirstBuilding goes to the top)

  // None does nothing; Value scrolls to `value`; the others ignore it. FirstBuilding without a scene
  // root goes to the top.
  void ScrollTo(PositionType type, float value = 0.0f);
};

class ScrollHelper final : public engine::Component {
 public:
  MainCamera* mainCamera = nullptr;  // default: MainCamera::Instance()

  void OnScrollUp();
  void OnScrollDown();
};
