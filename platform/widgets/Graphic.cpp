/*
 * Keeps a tint that fades over time and multiplies it with the graphic's colour and the alpha
 * handed down by the canvas. Drawing and the opaque cover both start from that product, then pass
 * it to the subclass through Draw and Cover.
 */
#include "platform/widgets/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

Rect Graphic::canvasRect() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->canvasRect() : Rect{};
}

bool Graphic::ContainsCanvasPoint(Vector2 point) const {
  return canvasRect().Contains(point);
}

void Graphic::CrossFadeColor(Color target, float duration) {
  if (duration <= 0.0f) {
    _tint = _fadeFrom = _fadeTo = target;
    _fadeDuration = _fadeElapsed = 0.0f;
    return;
  }
  // Starting from the tint shown now lets a new fade interrupt a running one without a jump.
  _fadeFrom = _tint;
  _fadeTo = target;
  _fadeDuration = duration;
  _fadeElapsed = 0.0f;
}

void Graphic::Update() {
  // A duration of 0 means no fade is running, and it also protects the division below.
  if (_fadeDuration <= 0.0f) return;
  _fadeElapsed += clock().unscaledDeltaTime();
  _tint = Color::Lerp(_fadeFrom, _fadeTo, _fadeElapsed / _fadeDuration);
  if (_fadeElapsed >= _fadeDuration) _fadeDuration = 0.0f;
}

void Graphic::DrawGraphic(Renderer& renderer, const Canvas& canvas, float alpha) {
  Color c = color * _tint;
  c.a *= alpha;
  if (c.a <= 0.0f) return;
  Draw(renderer, canvas, c);
}

PixelRect Graphic::OpaqueCover(Renderer& renderer, const Canvas& canvas, float alpha) {
  Color c = color * _tint;
  c.a *= alpha;
  // Any translucency, even from a fading group, would let what lies beneath show through, so there
  // is no cover.
  if (c.a < 1.0f) return {};
  return Cover(renderer, canvas, c);
}

}  // namespace engine
