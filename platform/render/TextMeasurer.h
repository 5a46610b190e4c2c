#pragma once
// Text measuring as layout needs it, in pixels at a given font pixel size. The renderer's fonts
// implement it with SDL_ttf; layout tests use a fixed-width stand-in.

#include <string_view>

namespace engine {

enum FontStyle { FontRegular = 0, FontBold = 1, FontGame = 2, FontMono = 3, FontMonoBold = 4 };

// A text's typeface: DejaVu Sans for body text, the game font (Quicksand Bold, from assets/fonts/) for
// headings and numbers, DejaVu Sans Mono where columns must line up.
enum FontFace { FaceBody = 0, FaceGame = 1, FaceMono = 2 };

constexpr FontStyle StyleOf(FontFace face, bool bold) {
  if (face == FaceGame) return FontGame;
  if (face == FaceMono) return bold ? FontMonoBold : FontMono;
  return bold ? FontBold : FontRegular;
}

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Advance width of a UTF-8 run without line breaks.
  virtual int Width(std::string_view text, FontStyle style, int pixelSize) = 0;
  // Distance between baselines of consecutive lines.
  virtual int LineHeight(int pixelSize) = 0;
};

}  // namespace engine
