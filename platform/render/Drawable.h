#pragma once
// Base classes of everything the scene renderer draws. They register with their world while enabled
// (subclasses that override OnEnable/OnDisable must call these first).
//  - Drawable: drawn through the camera in world space, ordered by sorting order, then depth
//    (larger z is farther and drawn first), then enabling order.
//  - ScreenLayer: drawn over the world in screen pixels (interface canvases), by layer order; the
//    topmost one that covers the screen hides everything drawn before it, which is then skipped.

#include "platform/core/Component.h"
#include "platform/core/Rect.h"

namespace engine {

class Camera;
class Renderer;

class Drawable : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  virtual int sortingOrder() const;
  virtual float depth() const;
  virtual void Draw(Renderer& renderer, const Camera& camera) = 0;
  // While a screen layer hides the world (loading): asks the renderer to rasterize ahead what a
  // later Draw will need (Renderer::Prefetch). Nothing by default.
  virtual void PrefetchAhead(Renderer& /*renderer*/, const Camera& /*camera*/) {}
};

class ScreenLayer : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  virtual int layerOrder() const;
  virtual void DrawScreen(Renderer& renderer) = 0;
  // True while it paints every pixel of the game area opaquely (a loading screen): the world and the
  // layers beneath it are then not drawn at all.
  virtual bool coversScreen() const { return false; }
  // Viewport pixels it paints opaquely when drawn (an opaque panel): the world and the layers beneath
  // it skip them (Renderer::SetOccluded), as does what it draws itself before them, whose drawing
  // clears the occlusion. Empty (the default): none.
  virtual PixelRect Occluder(Renderer& /*renderer*/) { return {}; }
};

}  // namespace engine
