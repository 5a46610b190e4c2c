#pragma once
// Fitting the game's fixed aspect ratio into a window of any size.

#include "platform/core/Rect.h"

namespace engine {

// The largest rectangle of aspect aspectWidth:aspectHeight centred in a window of the given size;
// bars fill the rest (left and right for a wider window, top and bottom for a taller one).
constexpr PixelRect Letterbox(int windowWidth, int windowHeight, int aspectWidth = 9, int aspectHeight = 16) {
  if (windowWidth <= 0 || windowHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return {};
  // Compare windowWidth / windowHeight with aspectWidth / aspectHeight in integers.
  const long long lhs = static_cast<long long>(windowWidth) * aspectHeight;
  const long long rhs = static_cast<long long>(windowHeight) * aspectWidth;
  if (lhs > rhs) {  // wider than the game: bars left and right
    const int w = static_cast<int>(rhs / aspectHeight);
    return {(windowWidth - w) / 2, 0, w, windowHeight};
  }
  const int h = static_cast<int>(lhs / aspectWidth);
  return {0, (windowHeight - h) / 2, windowWidth, h};
}

}  // namespace engine
