/*
 * Places a sprite in its rectangle and draws it whole, as a horizontal strip or as a fan of
 * triangles for a radial fill. Draw and Cover share DrawnRect, so the reported opaque area matches
 * where the image is painted.
 */
#include "platform/widgets/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/widgets/Canvas.h"

namespace engine {

namespace {

constexpr float Pi = 3.14159265358979f;

// Where the ray from the centre of the unit square at `angle` (radians clockwise from up) meets
// the square's edge; y grows downwards.
Vector2 EdgePoint(float angle) {
  const float dx = std::sin(angle), dy = -std::cos(angle);
  // Scales the larger component to 0.5, the distance from centre to edge. At an eighth of a turn
  // both are about 0.707 in size, so the ray ends at the corner (1, 0).
  const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * t, 0.5f + dy * t};
}

}  // namespace

std::vector<TexturedVertex> RadialFillTriangles(float amount, bool clockwise) {
  std::vector<TexturedVertex> out;
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return out;
  const float end = amount * 2.0f * Pi;
  // Angles of the fan: the start, every square corner passed, the end.
  std::vector<float> angles{0.0f};
  // Without the corners, a triangle's outer side would cut straight across them. Half a turn
  // passes two corners, giving the angles 0, 1/4, 3/4 and 1 times Pi and so three triangles; a
  // full turn gives five.
  for (float corner : {Pi * 0.25f, Pi * 0.75f, Pi * 1.25f, Pi * 1.75f})
    if (corner < end) angles.push_back(corner);
  angles.push_back(end);
  const Vector2 centre{0.5f, 0.5f};
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    Vector2 a = EdgePoint(angles[i]), b = EdgePoint(angles[i + 1]);
    // Turning the other way is the same fan mirrored left to right.
    if (!clockwise) {
      a.x = 1.0f - a.x;
      b.x = 1.0f - b.x;
    }
    out.push_back({centre, centre});
    out.push_back({a, a});
    out.push_back({b, b});
  }
  return out;
}

PixelRect Image::DrawnRect(const Canvas& canvas) const {
  PixelRect px = canvas.ToPixels(canvasRect());
  if (px.width <= 0 || px.height <= 0) return {};
  const Sprite& s = sprite ? *sprite : *Sprite::White();
  if (preserveAspect && s.rect().width > 0 && s.rect().height > 0) {
    const float aspect = static_cast<float>(s.rect().width) / static_cast<float>(s.rect().height);
    // One of the two sides keeps its full length and the other shrinks. A 2:1 sprite in a 100 x
    // 100 rectangle gets 100 x 50, centred 25 pixels down.
    const int w = std::min(px.width, static_cast<int>(std::lround(static_cast<float>(px.height) * aspect)));
    const int h = std::min(px.height, static_cast<int>(std::lround(static_cast<float>(px.width) / aspect)));
    px = {px.x + (px.width - w) / 2, px.y + (px.height - h) / 2, w, h};
  }
  return px;
}

// An image without a sprite or only partly filled reports no cover. On a 540 x 960 viewport the
// image needs at least 129600 pixels, such as 270 x 480; the product is widened before
// multiplying.
PixelRect Image::Cover(Renderer& renderer, const Canvas& canvas, Color c) {
  if (!sprite || !(type == ImageSimple || fillAmount >= 1.0f)) return {};
  const PixelRect px = DrawnRect(canvas);
  const PixelRect view = renderer.viewport();
  if (px.width <= 0 || px.height <= 0 ||
      static_cast<long>(px.width) * px.height * 4 < static_cast<long>(view.width) * view.height)
    return {};
  return renderer.OpaqueInterior(*sprite, px, c);
}

void Image::Draw(Renderer& renderer, const Canvas& canvas, Color c) {
  const PixelRect px = DrawnRect(canvas);
  if (px.width <= 0 || px.height <= 0) return;
  const Sprite& s = sprite ? *sprite : *Sprite::White();
  if (type == ImageSimple || fillAmount >= 1.0f) {
    renderer.DrawSprite(s, px, c);
    return;
  }
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (fillMethod == FillHorizontal) {
    const int w = static_cast<int>(std::lround(static_cast<float>(px.width) * amount));
    if (w <= 0) return;
    // The strip shows the matching part of the sprite instead of squeezing all of it in. Filling
    // 0.3 of 100 pixels from the right draws the sprite's range 0.7 to 1 in 30 pixels, starting 70
    // pixels in.
    if (fillOrigin == FillFromLeft)
      renderer.DrawSpritePart(s, px.width, px.height, 0, 0, amount, 1, {px.x, px.y, w, px.height}, c);
    else
      renderer.DrawSpritePart(s, px.width, px.height, 1 - amount, 0, 1, 1,
                              {px.x + px.width - w, px.y, w, px.height}, c);
    return;
  }
  std::vector<TexturedVertex> tris = RadialFillTriangles(amount, fillClockwise);
  // Only positions move from the unit square to viewport pixels; texture coordinates stay as
  // fractions of the sprite.
  for (auto& v : tris)
    v.position = {static_cast<float>(px.x) + v.position.x * static_cast<float>(px.width),
                  static_cast<float>(px.y) + v.position.y * static_cast<float>(px.height)};
  renderer.DrawSpriteTriangles(s, px.width, px.height, tris, c);
}

}  // namespace engine
