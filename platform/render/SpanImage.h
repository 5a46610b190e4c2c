#pragma once
// A sprite's pixels prepared for fast blending onto a 32-bit xRGB frame: each row is split into
// runs of fully opaque pixels (copied) and partly transparent ones (blended); fully transparent
// pixels are skipped. Most sprite pixels are opaque or empty, so this does far less work per pixel
// than a per-pixel alpha blend. Pure pixel code, no SDL.

#include <cstdint>
#include <vector>

#include "platform/core/Rect.h"

namespace engine {

class SpanImage {
 public:
  // `argb`: rows of 0xAARRGGBB pixels, `pitch` pixels apart.
  SpanImage(const std::uint32_t* argb, int width, int height, int pitch);

  int width() const { return _width; }
  int height() const { return _height; }
  // The image's 0xAARRGGBB pixels, `width()` per row.
  const std::uint32_t* pixels() const { return _pixels.data(); }
  // Pixels that need blending (neither opaque nor empty), for statistics and tests.
  std::size_t partialPixels() const { return _partial; }

  // Draws with its top-left corner at (x, y) onto `dst` (xRGB rows `dstPitch` pixels apart),
  // touching only pixels inside `clip` (destination coordinates), faded by `fade` (255: not at all,
  // 0: invisible): each pixel's alpha is scaled by fade / 255, rounded.
  void Blit(std::uint32_t* dst, int dstPitch, int x, int y, PixelRect clip, int fade = 255) const;

  // Uses the image as a mask: paints the xRGB colour `rgb` at each pixel's alpha scaled by fade / 255
  // (text, rendered white, in its colour), with the placement and clipping of Blit.
  void Paint(std::uint32_t* dst, int dstPitch, int x, int y, PixelRect clip, std::uint32_t rgb,
             int fade = 255) const;

  // Whether row `y` is fully opaque over [x0, x1) (image coordinates; any part outside the image is not).
  bool RowIsOpaque(int y, int x0, int x1) const;

  // Fills `rect` ∩ `clip` of `dst` with the xRGB colour `rgb` at opacity `alpha` (0 ... 255).
  static void Fill(std::uint32_t* dst, int dstPitch, PixelRect rect, PixelRect clip, std::uint32_t rgb,
                   int alpha);

  // The blend of one pixel: source over destination with the source's alpha, rounded.
  static std::uint32_t Blend(std::uint32_t src, std::uint32_t dst);

 private:
  struct Run {
    int x0;
    int x1;  // exclusive
    bool opaque;
  };
  int _width;
  int _height;
  std::vector<std::uint32_t> _pixels;
  std::vector<Run> _runs;
  std::vector<std::size_t> _rowStart;  // index of each row's first run; one extra at the end
  std::size_t _partial = 0;
};

}  // namespace engine
