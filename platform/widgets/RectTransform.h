#pragma once
// The layout rectangle of an interface element, in canvas units (the reference resolution, origin
// bottom left). Anchors are fractions of the parent's rectangle; with equal anchors the element has
// the size `sizeDelta`, with spread anchors it stretches and `sizeDelta` is added to the spread.
// `anchoredPosition` moves the pivot away from its anchored place. The object's local scale
// scales the rectangle around the pivot.

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0f, 100.0f};

  // Rectangle in canvas units.
  Rect canvasRect() const;
  // The rectangle of the element `object` lies in: its nearest RectTransform up the parents, or the
  // whole canvas.
  static Rect ParentRect(const GameObject& object);

  // Fills the parent, inset by the given margins.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // A fixed size anchored at a point of the parent (fractions), with the pivot at the same point.
  void Place(Vector2 anchor, Vector2 position, Vector2 size);
};

}  // namespace engine
