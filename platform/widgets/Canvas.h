#pragma once
// The root of an interface: laid out on a reference resolution (portrait 1080 x 1920) and scaled to
// the screen, blending between matching the width (0) and the height (1) on a logarithmic scale, or
// (fitReference) scaled so the whole reference resolution lies inside the screen, the canvas growing
// along the screen's longer side.
// It draws its subtree in child order, later siblings in front, over the scene.

#include "platform/core/Rect.h"
#include "platform/core/Vector.h"
#include "platform/render/Drawable.h"

namespace engine {

class GameObject;
class Graphic;

class Canvas final : public ScreenLayer {
 public:
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  // Scale by the smaller of the width and height ratios instead of the blend: on a screen narrower
  // than the reference nothing laid out for its width is cut at the sides. Both rules agree on a
  // screen of the reference's aspect.
  bool fitReference = false;
  int sortingOrder = 0;
  // Set by a builder whose canvas paints the whole game area opaquely (the loading screen): nothing
  // beneath it is drawn while it is enabled.
  bool opaqueCover = false;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas size in canvas units (the screen divided by the scale).
  Vector2 size() const;
  // Canvas units (origin bottom left) to viewport pixels (origin top left) and screen positions back.
  PixelRect ToPixels(Rect canvasRect) const;
  Vector2 ScreenToCanvas(Vector2 screen) const;

  int layerOrder() const override { return sortingOrder; }
  bool coversScreen() const override { return opaqueCover; }
  void DrawScreen(Renderer& renderer) override;
  // The opaque middle of the last large whole image it draws (a panel's board), within its masks.
  PixelRect Occluder(Renderer& renderer) override;

  // The topmost graphic that takes touches at a screen position, or nullptr.
  Graphic* Raycast(Vector2 screen) const;
  // The canvas an object belongs to.
  static Canvas* Of(const GameObject& object);

 private:
  void DrawTree(Renderer& renderer, const GameObject& object, float alpha);
  // Walks what DrawTree draws, keeping the last graphic with an opaque cover (clipped by the masks
  // above it) in `_occluder` and its cover in `cover`.
  void FindOccluder(Renderer& renderer, const GameObject& object, float alpha, PixelRect clip,
                    PixelRect& cover);
  const Graphic* _occluder = nullptr;  // this frame's; its drawing ends the occlusion
  Graphic* RaycastTree(const GameObject& object, Vector2 point) const;
};

}  // namespace engine
