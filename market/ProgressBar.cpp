/*
 * Shows a fraction by scaling the fill and shifting it so that its left edge stays put.
 */
#include "market/ProgressBar.h"

#include <algorithm>

#include "platform/core/GameObject.h"

void ProgressBar::SetValue(float value) {
  _value = value;
  const bool shown = value >= 0.0f;
  for (engine::GameObject* child : gameObject().children())
    if (child->activeSelf() != shown) child->SetActive(shown);
  if (!shown || !fill) return;
  const float v = std::clamp(value, 0.0f, 1.0f);
  fill->SetLocalScale({v, 1.0f, 1.0f});
  engine::Vector3 p = fill->localPosition();
  // The fill scales about its centre: width 1.2 at 0.25 gives x = -0.45, so it spans -0.6 to -0.3.
  p.x = -width * (1.0f - v) / 2.0f;
  fill->SetLocalPosition(p);
}
