/*
 * Turns a sprite component's position, scale, size and colour into a whole-pixel rectangle, a tint
 * and flags, and hands these to the renderer. Draw and PrefetchAhead share the same helpers,
 * worldBounds with WorldToViewportPixels for the rectangle and DrawnWith for the look, so both
 * name the same pixel size, tint and flags. A change to one of these steps must stay in the shared
 * helpers to keep the two in agreement.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/core/WorldScale.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {
// The screen of the world a component lives in.
const Screen& ScreenOf(const Component& c) {
  return c.gameObject().world().screen();
}
}  // namespace

PixelRect WorldToViewportPixels(const Camera& camera, Rect world) {
  const Vector3 lo = camera.WorldToScreenPoint({world.x, world.y, 0.0f});
  const Vector3 hi = camera.WorldToScreenPoint({world.xMax(), world.yMax(), 0.0f});
  // Each edge is rounded by itself and the width is their difference, so rectangles sharing a
  // world edge share its pixel edge too. Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
  const int x0 = static_cast<int>(std::lround(lo.x));
  const int x1 = static_cast<int>(std::lround(hi.x));
  const int top = static_cast<int>(std::lround(static_cast<float>(ScreenOf(camera).height()) - hi.y));
  const int bottom = static_cast<int>(std::lround(static_cast<float>(ScreenOf(camera).height()) - lo.y));
  return {x0, top, x1 - x0, bottom - top};
}

Vector2 SpriteRenderer::worldSize() const {
  const Vector3 s = WorldScale(gameObject());
  // `size` replaces only the sprite's own size; the object's scale still multiplies it below.
  Vector2 base = size ? *size : (sprite ? sprite->worldSize() : Vector2{});
  return {std::fabs(base.x * s.x), std::fabs(base.y * s.y)};
}

Rect SpriteRenderer::worldBounds() const {
  const Vector2 sz = worldSize();
  const Vector2 pivot = sprite ? sprite->pivot() : Vector2{0.5f, 0.5f};
  const Vector3 p = gameObject().position();
  return {p.x - pivot.x * sz.x, p.y - pivot.y * sz.y, sz.x, sz.y};
}

namespace {

// The flags and tint a sprite renderer draws with.
struct DrawnAs {
  int flags;
  Color tint;
};
DrawnAs DrawnWith(const SpriteRenderer& r) {
  // A negative x scale mirrors as well, so flipX on an object mirrored by its scale cancels out.
  const bool mirrored = r.flipX != (WorldScale(r.gameObject()).x < 0.0f);
  const int flags = (mirrored ? SpriteFlipX : 0) | (r.material == MaterialPale ? SpritePale : 0);
  Color tint = r.color;
  if (r.material == MaterialPale) {
    // The pale texture is lightened; lightening the tint too keeps tinted sprites pale.
    tint = {(tint.r + 1.0f) * 0.5f, (tint.g + 1.0f) * 0.5f, (tint.b + 1.0f) * 0.5f, tint.a};
  }
  return {flags, tint};
}

}  // namespace

void SpriteRenderer::Draw(Renderer& renderer, const Camera& camera) {
  if (!sprite || color.a <= 0.0f) return;
  const PixelRect px = WorldToViewportPixels(camera, worldBounds());
  if (px.width <= 0 || px.height <= 0) return;
  const PixelRect view = renderer.viewport();
  // `px` counts from the viewport's own corner, hence the tests against 0 and its size, not
  // view.x.
  if (px.x >= view.width || px.y >= view.height || px.x + px.width <= 0 || px.y + px.height <= 0) return;
  const DrawnAs as = DrawnWith(*this);
  renderer.DrawSprite(*sprite, px, as.tint, as.flags);
}

void SpriteRenderer::PrefetchAhead(Renderer& renderer, const Camera& camera) {
  if (!sprite || color.a <= 0.0f) return;
  const PixelRect px = WorldToViewportPixels(camera, worldBounds());
  const DrawnAs as = DrawnWith(*this);
  renderer.Prefetch(sprite, px.width, px.height, as.tint, as.flags);
}

}  // namespace engine
