#pragma once
// Axis-aligned rectangles: float rectangles in any unit, and whole-pixel rectangles.

#include "platform/core/Vector.h"

namespace engine {

struct Rect {
  float x = 0.0f;  // left
  float y = 0.0f;  // bottom (or top, where the caller's y grows downwards)
  float width = 0.0f;
  float height = 0.0f;

  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Inclusive of the lower edges, exclusive of the upper ones.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct PixelRect {
  int x = 0;  // left
  int y = 0;  // top
  int width = 0;
  int height = 0;

  constexpr bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace engine
