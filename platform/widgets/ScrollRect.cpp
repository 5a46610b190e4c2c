#include "platform/widgets/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/RectTransform.h"

namespace engine {

namespace {
// Normalized position along one axis: where the view's low edge sits in the content's hidden span.
float Normalized(float viewMin, float viewSize, float contentMin, float contentSize) {
  const float hidden = contentSize - viewSize;
  if (hidden <= 0.0f) return viewMin > contentMin ? 1.0f : 0.0f;
  return (viewMin - contentMin) / hidden;
}
}  // namespace

RectTransform* ScrollRect::View() const {
  return viewport ? viewport : gameObject().GetComponent<RectTransform>();
}

Vector2 ScrollRect::normalizedPosition() const {
  const RectTransform* view = View();
  if (!content || !view) return {};
  const Rect v = view->canvasRect(), c = content->canvasRect();
  return {Normalized(v.x, v.width, c.x, c.width), Normalized(v.y, v.height, c.y, c.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  const RectTransform* view = View();
  if (!content || !view) return;
  const Rect v = view->canvasRect(), c = content->canvasRect();
  // Content min := view min - n * hidden span; content smaller than the view stays pinned to the
  // top/left, where dragging keeps it.
  auto target = [](float n, float vMin, float vSize, float cSize, bool pinHigh) {
    const float hidden = cSize - vSize;
    if (hidden <= 0.0f) return pinHigh ? vMin - hidden : vMin;
    return vMin - std::clamp(n, 0.0f, 1.0f) * hidden;
  };
  Vector2 delta;
  if (horizontal) delta.x = target(p.x, v.x, v.width, c.width, false) - c.x;
  if (vertical) delta.y = target(p.y, v.y, v.height, c.height, true) - c.y;
  content->anchoredPosition = content->anchoredPosition + delta;
  if (onValueChanged) onValueChanged(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::MoveContent(Vector2 delta) {
  const RectTransform* view = View();
  if (!content || !view) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  const Rect v = view->canvasRect(), c = content->canvasRect();
  // Allowed range of the content's low edge: from (view max - content size) to view min, or pinned
  // to the top/left when the content is smaller than the view.
  auto clampAxis = [](float d, float cMin, float cSize, float vMin, float vSize, bool pinHigh) {
    float lo = vMin + vSize - cSize, hi = vMin;
    if (cSize <= vSize) lo = hi = pinHigh ? vMin + vSize - cSize : vMin;
    return std::clamp(cMin + d, lo, hi) - cMin;
  };
  delta.x = clampAxis(delta.x, c.x, c.width, v.x, v.width, false);
  delta.y = clampAxis(delta.y, c.y, c.height, v.y, v.height, true);
  if (delta.x == 0 && delta.y == 0) return;
  content->anchoredPosition = content->anchoredPosition + delta;
  if (onValueChanged) onValueChanged(normalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
  _dragging = true;
  _velocity = {};
  _dragMovement = {};
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  const Canvas* canvas = Canvas::Of(gameObject());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Vector2 d{e.delta.x / scale, e.delta.y / scale};
  MoveContent(d);
  _dragMovement = _dragMovement + d;
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  _dragging = false;
}

void ScrollRect::LateUpdate() {
  const float dt = clock().unscaledDeltaTime();
  if (dt <= 0.0f) return;
  if (_dragging) {
    // Smoothed drag speed, so the coasting starts at the speed of the last frames.
    const Vector2 v{_dragMovement.x / dt, _dragMovement.y / dt};
    _velocity = _velocity * 0.5f + v * 0.5f;
    _dragMovement = {};
    return;
  }
  if (!inertia || (_velocity.x == 0 && _velocity.y == 0)) return;
  MoveContent(_velocity * dt);
  _velocity = _velocity * std::pow(decelerationRate, dt);
  if (_velocity.Length() < 1.0f) _velocity = {};
}

}  // namespace engine
