#pragma once
// Fitting the game's aspect ratio into a window of any size.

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

// The game area of a portrait screen: the whole window when it is 9:16 or narrower (a phone's page:
// the camera keeps the layout's width and shows more of the market's height), else the letterbox
// with bars left and right (a wide desktop screen).
constexpr PixelRect PortraitArea(int windowWidth, int windowHeight, int aspectWidth = 9,
                                 int aspectHeight = 16) {
  if (windowWidth <= 0 || windowHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return {};
  if (static_cast<long long>(windowWidth) * aspectHeight <=
      static_cast<long long>(windowHeight) * aspectWidth)
    return {0, 0, windowWidth, windowHeight};
  return Letterbox(windowWidth, windowHeight, aspectWidth, aspectHeight);
}

}  // namespace engine
