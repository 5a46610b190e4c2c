/*
 * Computes a rectangle in canvas units from anchors, offsets, pivot and scale. Nothing is cached:
 * each call climbs through the parents to the canvas, so changes higher up take effect at once.
 */
#include "platform/widgets/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/Canvas.h"

namespace engine {

Rect RectTransform::ParentRect(const GameObject& object) {
  for (const GameObject* p = object.parent(); p; p = p->parent()) {
    // An object that holds the canvas is measured by the canvas size, even if it also has a
    // RectTransform.
    if (const auto* rt = p->GetComponent<RectTransform>(); rt && !p->GetComponent<Canvas>())
      return rt->canvasRect();
    if (const auto* canvas = p->GetComponent<Canvas>()) return {0, 0, canvas->size().x, canvas->size().y};
  }
  return {};
}

Rect RectTransform::canvasRect() const {
  const Rect parent = ParentRect(gameObject());
  const Vector2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  const Vector2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  const Vector3 scale = gameObject().localScale();
  // Scale changes the size around the pivot, not the anchored position.
  const Vector2 size{(hi.x - lo.x + sizeDelta.x) * scale.x, (hi.y - lo.y + sizeDelta.y) * scale.y};
  const Vector2 pivotAt{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x,
                        lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y};
  return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // In a parent 1000 wide, left 20 and right 60 give a size delta of -80 and a shift of -20, so
  // the rectangle spans 20 to 940.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

}  // namespace engine
