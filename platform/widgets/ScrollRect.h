#pragma once
// A scroll view: a content rectangle dragged inside a viewport (which clips it), kept within the
// viewport's edges, coasting on after a drag with a velocity that decays by `decelerationRate` per
// second. The normalized position runs from 0 (content's bottom/left edge at the viewport's) to 1
// (top/right edge at the viewport's).

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/widgets/PointerHandler.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public PointerHandler {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // default: this object's RectTransform
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;
  std::function<void(Vector2)> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  Vector2 velocity() const { return _velocity; }
  void StopMovement() { _velocity = {}; }

  void LateUpdate() override;
  bool WantsDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent&) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent&) override;

 private:
  RectTransform* View() const;
  // Moves the content by `delta` canvas units, kept inside the limits.
  void MoveContent(Vector2 delta);
  bool _dragging = false;
  Vector2 _velocity;      // canvas units per second
  Vector2 _dragMovement;  // canvas units since the last frame
};

}  // namespace engine
