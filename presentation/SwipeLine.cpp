/*
 * Projects the first two points to the screen and stamps filled squares along the segment between
 * them, about one per pixel of its length.
 */
#include "presentation/SwipeLine.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

void SwipeLine::Draw(engine::Renderer& renderer, const engine::Camera& camera) {
  if (points.size() < 2 || color.a <= 0.0f) return;
  const float screenHeight = static_cast<float>(camera.pixelHeight());
  // Half the side of a stamp: a width of 6 gives 3, so a 6 by 6 square. The minimum of 1 keeps a
  // width of 0 or 1 visible as 2 by 2.
  const int half = std::max(1, widthPixels / 2);
  // Square stamps every pixel along the segment: enough for a thin debug mark.
  const engine::Vector3 a = camera.WorldToScreenPoint(points[0]);
  const engine::Vector3 b = camera.WorldToScreenPoint(points[1]);
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  // At least one step, so the division below is defined when both points project to the same
  // pixel.
  const int steps = std::clamp(static_cast<int>(length), 1, 4096);
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * t));
    const int y = static_cast<int>(std::lround(screenHeight - (a.y + (b.y - a.y) * t)));
    renderer.FillRect({x - half, y - half, 2 * half, 2 * half}, color);
  }
}
