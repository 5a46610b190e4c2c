#pragma once
// Text measuring as layout needs it, in pixels at a given font pixel size. The renderer's fonts
// implement it with SDL_ttf; layout tests use a fixed-width stand-in.

#include <string_view>

namespace engine {

enum FontStyle { FontRegular = 0, FontBold = 1 };

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Advance width of a UTF-8 run without line breaks.
  virtual int Width(std::string_view text, FontStyle style, int pixelSize) = 0;
  // Distance between baselines of consecutive lines.
  virtual int LineHeight(int pixelSize) = 0;
};

}  // namespace engine
