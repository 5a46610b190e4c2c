#include "platform/render/SpanImage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

namespace {

// x86-64 builds carry an AVX2 copy of the row blend, picked when the processor has it; every other
// target (the web build among them) compiles the portable loop alone.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__EMSCRIPTEN__) && \
    (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_ADDRESS__)
#define BAZAAR_BLEND_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BAZAAR_BLEND_CLONES
#endif

// Blends a row of `count` pixels in place with a constant colour: each byte b becomes
// (v + (v >> 8)) >> 8 with v = b * mul + add, exactly SpanImage::Blend for a fixed source (add holds
// the source's share and the rounding; the alpha byte gets mul 0 and add 0xFF00, so it ends as 0xFF).
// Byte lanes of 16 bits, so the compiler vectorises it on any target.
BAZAAR_BLEND_CLONES void BlendRowWithConstant(std::uint32_t* row, int count, const std::uint16_t* mul,
                                              const std::uint16_t* add) {
  auto* bytes = reinterpret_cast<unsigned char*>(row);
  const std::size_t n = static_cast<std::size_t>(count) * 4;
  for (std::size_t i = 0; i < n; i += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      const auto v = static_cast<std::uint16_t>(bytes[i + c] * mul[c] + add[c]);
      bytes[i + c] = static_cast<unsigned char>(static_cast<std::uint16_t>(v + (v >> 8)) >> 8);
    }
  }
}

}  // namespace

// Negative sizes count as zero. The pixels are copied without the padding that `pitch` may add, so
// `argb` need not outlive the call.
SpanImage::SpanImage(const std::uint32_t* argb, int width, int height, int pitch)
    : _width(std::max(width, 0)), _height(std::max(height, 0)) {
  _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
  _rowStart.reserve(static_cast<std::size_t>(_height) + 1);
  for (int y = 0; y < _height; ++y) {
    const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * pitch;
    std::memcpy(&_pixels[static_cast<std::size_t>(y) * _width], row, static_cast<std::size_t>(_width) * 4);
    // Stored before the row is scanned: a fully transparent row adds no run, so its start equals
    // the next row's and drawing loops over nothing.
    _rowStart.push_back(_runs.size());
    int x = 0;
    while (x < _width) {
      const std::uint32_t a = row[x] >> 24;
      if (a == 0) {
        ++x;
        continue;
      }
      const bool opaque = a == 255;
      const int start = x;
      // A run ends at an empty pixel or where opacity changes. Alphas 0, 255, 255, 128, 0 give the
      // runs {1, 3, opaque} and {3, 4, partial}, and _partial grows by 1.
      while (x < _width && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque)
        ++x;
      _runs.push_back({start, x, opaque});
      if (!opaque) _partial += static_cast<std::size_t>(x - start);
    }
  }
  // The extra entry closes the last row, so a row's end can be read as the next row's start
  // without a special case.
  _rowStart.push_back(_runs.size());
}

bool SpanImage::RowIsOpaque(int y, int x0, int x1) const {
  if (y < 0 || y >= _height || x0 < 0 || x1 > _width || x0 >= x1) return false;
  for (std::size_t r = _rowStart[static_cast<std::size_t>(y)]; r < _rowStart[static_cast<std::size_t>(y) + 1];
       ++r) {
    const Run& run = _runs[r];
    if (run.x1 <= x0) continue;
    return run.opaque && run.x0 <= x0 && run.x1 >= x1;
  }
  return false;
}

std::uint32_t SpanImage::Blend(std::uint32_t s, std::uint32_t d) {
  // Red and blue share one multiply, green takes another; each 16-bit lane holds one channel's
  // s * a + d * (255 - a) + 128, and (v + (v >> 8)) >> 8 divides it by 255 with rounding.
  const std::uint32_t a = s >> 24, na = 255 - a;
  // A lane reaches at most 255 * 255 + 128 = 65153, so blue cannot carry into red. With s = 200, d
  // = 100 and a = 128 a lane holds 38428, which the next line turns into 150.
  std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t g = (s & 0xFF00u) * a + (d & 0xFF00u) * na + 0x8000u;
  g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
  return 0xFF000000u | rb | g;
}

void SpanImage::Blit(std::uint32_t* dst, int dstPitch, int x, int y, PixelRect clip, int fade) const {
  if (fade <= 0) return;
  fade = std::min(fade, 255);
  // Only `clip` bounds the writes; nothing here knows the size of `dst`, so the clip must lie
  // inside it.
  const int y0 = std::max(y, clip.y), y1 = std::min(y + _height, clip.y + clip.height);
  const int cx0 = clip.x, cx1 = clip.x + clip.width;
  // px1 is the last column drawn, not one past it, because the prefetch below asks for that very
  // pixel.
  const int px0 = std::max(x, cx0), px1 = std::min(x + _width, cx1) - 1;
  if (px0 > px1) return;
  // A large frame does not stay in the caches: for small sprites with edges to blend, ask for every
  // destination row's cache lines at once, so their loads overlap instead of stalling row by row.
  const bool prefetch = _partial > 0 && static_cast<long>(_width) * _height <= 256L * 256;
  for (int dy = y0; prefetch && dy < y1; ++dy) {
    std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(dy) * dstPitch;
    // Sixteen 4-byte pixels make 64 bytes, a common cache line size. The step can miss the line
    // holding the row's last pixels when the start is not aligned, hence the separate request for
    // px1.
    for (int px = px0; px <= px1; px += 16)
      __builtin_prefetch(out + px, 1);
    __builtin_prefetch(out + px1, 1);
  }
  for (int dy = y0; dy < y1; ++dy) {
    const int sy = dy - y;
    const std::uint32_t* src = &_pixels[static_cast<std::size_t>(sy) * _width];
    std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(dy) * dstPitch;
    for (std::size_t r = _rowStart[static_cast<std::size_t>(sy)];
         r < _rowStart[static_cast<std::size_t>(sy) + 1]; ++r) {
      const Run& run = _runs[r];
      const int a = std::max(x + run.x0, cx0), b = std::min(x + run.x1, cx1);
      if (a >= b) continue;
      // Under a fade even opaque pixels let the destination through, so both kinds of run are
      // blended.
      if (fade < 255) {
        for (int dx = a; dx < b; ++dx) {
          const std::uint32_t p = src[dx - x];
          // Adding 127 rounds to the nearest value: alpha 100 at fade 130 is 13000 / 255 = 50.98
          // and gives 51, where plain division would give 50.
          const std::uint32_t alpha = ((p >> 24) * static_cast<std::uint32_t>(fade) + 127) / 255;
          out[dx] = Blend((p & 0xFFFFFFu) | (alpha << 24), out[dx]);
        }
      } else if (run.opaque) {
        std::memcpy(out + a, src + (a - x), static_cast<std::size_t>(b - a) * 4);
      } else {
        for (int dx = a; dx < b; ++dx)
          out[dx] = Blend(src[dx - x], out[dx]);
      }
    }
  }
}

void SpanImage::Paint(std::uint32_t* dst, int dstPitch, int x, int y, PixelRect clip, std::uint32_t rgb,
                      int fade) const {
  if (fade <= 0) return;
  fade = std::min(fade, 255);
  // The top byte must be clear, since each pixel's alpha is OR-ed into it below.
  rgb &= 0xFFFFFFu;
  const int y0 = std::max(y, clip.y), y1 = std::min(y + _height, clip.y + clip.height);
  const int cx0 = clip.x, cx1 = clip.x + clip.width;
  for (int dy = y0; dy < y1; ++dy) {
    const int sy = dy - y;
    const std::uint32_t* src = &_pixels[static_cast<std::size_t>(sy) * _width];
    std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(dy) * dstPitch;
    for (std::size_t r = _rowStart[static_cast<std::size_t>(sy)];
         r < _rowStart[static_cast<std::size_t>(sy) + 1]; ++r) {
      const Run& run = _runs[r];
      const int a = std::max(x + run.x0, cx0), b = std::min(x + run.x1, cx1);
      if (a >= b) continue;
      // Full coverage leaves nothing of the destination, so the run is filled outright with the
      // result Blend would give.
      if (run.opaque && fade == 255) {
        std::fill(out + a, out + b, 0xFF000000u | rgb);
        continue;
      }
      for (int dx = a; dx < b; ++dx) {
        const std::uint32_t alpha = ((src[dx - x] >> 24) * static_cast<std::uint32_t>(fade) + 127) / 255;
        out[dx] = Blend(rgb | (alpha << 24), out[dx]);
      }
    }
  }
}

void SpanImage::Fill(std::uint32_t* dst, int dstPitch, PixelRect rect, PixelRect clip, std::uint32_t rgb,
                     int alpha) {
  if (alpha <= 0) return;
  const int x0 = std::max(rect.x, clip.x), x1 = std::min(rect.x + rect.width, clip.x + clip.width);
  const int y0 = std::max(rect.y, clip.y), y1 = std::min(rect.y + rect.height, clip.y + clip.height);
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t colour = 0xFF000000u | (rgb & 0xFFFFFFu);
  if (alpha >= 255) {
    for (int y = y0; y < y1; ++y) {
      std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
      std::fill(out + x0, out + x1, colour);
    }
    return;
  }
  // The source's share of every channel (and the rounding) is the same for every pixel: computed once.
  const auto a = static_cast<std::uint16_t>(alpha);
  std::uint16_t mul[4], add[4];
  for (int byte = 0; byte < 4; ++byte) {
    const int shift = std::endian::native == std::endian::little ? 8 * byte : 8 * (3 - byte);
    if (shift == 24) {
      mul[byte] = 0;
      add[byte] = 0xFF00;
    } else {
      mul[byte] = static_cast<std::uint16_t>(255 - a);
      add[byte] = static_cast<std::uint16_t>(((rgb >> shift) & 0xFFu) * a + 128);
    }
  }
  for (int y = y0; y < y1; ++y)
    BlendRowWithConstant(dst + static_cast<std::ptrdiff_t>(y) * dstPitch + x0, x1 - x0, mul, add);
}

}  // namespace engine
