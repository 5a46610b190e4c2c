#pragma once
// A drawn frame read back into memory: 8-bit RGBA pixels, rows from the top.

#include <cstdint>
#include <vector>

namespace engine {

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Pixel&) const = default;
};

struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row 0 at the top

  bool empty() const { return width <= 0 || height <= 0; }
  // `y` counted from the top edge.
  Pixel At(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  // `y` counted from the bottom edge, as screen positions are.
  Pixel AtFromBottom(int x, int y) const { return At(x, height - 1 - y); }
  // Copies the rows [y, y + rows) counted from the bottom edge, as a top-down RGBA block.
  FrameImage RowsFromBottom(int y, int rows) const {
    FrameImage out;
    if (y < 0 || rows <= 0 || y + rows > height) return out;
    out.width = width;
    out.height = rows;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const int top = height - (y + rows);
    out.rgba.assign(rgba.begin() + static_cast<std::ptrdiff_t>(top * stride),
                    rgba.begin() + static_cast<std::ptrdiff_t>((top + rows) * stride));
    return out;
  }
};

}  // namespace engine
