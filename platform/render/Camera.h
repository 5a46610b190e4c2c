#pragma once
// The orthographic scene camera. It looks at its object's position; `orthographicSize` is half the
// visible height in world units, and the visible width follows from the screen's aspect. Screen
// positions are pixels of the game area with the origin at the bottom left.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

namespace engine {

class World;

class Camera final : public Component {
 public:
  float orthographicSize = 5.0f;
  Color backgroundColor = Color::FromRgb(0x1E2A38);

  void OnEnable() override;
  void OnDisable() override;

  // The camera's area on the screen in pixels (the whole game area).
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width / height of the pixel area.
  float aspect() const;
  // Screen pixels per world unit.
  float pixelsPerUnit() const;
  // World-space rectangle seen by the camera.
  Rect visibleWorldRect() const;

  // z passes through unchanged.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  // The enabled camera on an object tagged "MainCamera", else the first enabled camera; nullptr when none.
  static Camera* Main(const World& world);
};

// Keeps sprites on whole pixels and carries the art's reference resolution: the width the scene
// was laid out for, with a height the camera logic may adapt to the screen's aspect.
class PixelPerfectCamera final : public Component {
 public:
  int assetsPPU = 100;
  int refResolutionX = 1080;
  int refResolutionY = 1920;
};

}  // namespace engine
