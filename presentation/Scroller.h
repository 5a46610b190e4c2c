#pragma once
// Scrolls the camera to named positions (the story teller's scroll steps), and ScrollHelper, the two
// debug step buttons that move the camera one unit at a time.

#include "platform/core/Component.h"

class MainCamera;

class Scroller final : public engine::Component {
 public:
  enum PositionType { None = 0, Top = 1, Bottom = 2, Value = 3, FirstBuilding = 4 };
  static constexpr float FirstBuildingY = 9.0f;  // camera y that shows the first workshop

  MainCamera* mainCamera = nullptr;  // default: MainCamera::Instance()

  // None does nothing; Value scrolls to `value`; the others ignore it.
  void ScrollTo(PositionType type, float value = 0.0f);
};

class ScrollHelper final : public engine::Component {
 public:
  MainCamera* mainCamera = nullptr;  // default: MainCamera::Instance()

  void OnScrollUp();
  void OnScrollDown();
};
