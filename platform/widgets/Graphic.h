#pragma once
// Base of every drawn interface element (images, texts). It draws into its object's RectTransform
// with `color`, times a tint that button transitions fade between, times the canvas groups' alpha.
// With `raycastTarget` it takes touches (and counts for the pointer-over-interface test).

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Rect.h"

namespace engine {

class Canvas;
class Renderer;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // Rectangle in canvas units (empty without a RectTransform).
  Rect canvasRect() const;
  virtual bool ContainsCanvasPoint(Vector2 point) const;

  // Fades the tint to `target` over `duration` seconds of unscaled time (at once when 0).
  void CrossFadeColor(Color target, float duration);
  Color tint() const { return _tint; }
  void Update() override;

  // Draws with the combined colour; called by the canvas.
  void DrawGraphic(Renderer& renderer, const Canvas& canvas, float alpha);
  // The viewport pixels DrawGraphic would paint opaquely (see Renderer::OpaqueInterior); empty by default.
  PixelRect OpaqueCover(Renderer& renderer, const Canvas& canvas, float alpha);

 protected:
  virtual void Draw(Renderer& renderer, const Canvas& canvas, Color drawColor) = 0;
  virtual PixelRect Cover(Renderer& /*renderer*/, const Canvas& /*canvas*/, Color /*drawColor*/) {
    return {};
  }

 private:
  Color _tint = Color::White();
  Color _fadeFrom = Color::White();
  Color _fadeTo = Color::White();
  float _fadeDuration = 0.0f;
  float _fadeElapsed = 0.0f;
};

}  // namespace engine
