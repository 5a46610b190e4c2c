/*
 * Turns a figure's layers into a single SVG-based sprite and blits it at a position shifted by the
 * animator's clip. SetSprite and SetColor only mark the look dirty; Composed rebuilds the image on
 * the next request that finds no dressing pending. That request comes from EndChanges, through
 * RasterizeAhead, or from Draw. Both compute the pixel size the same way, so the prefetched raster
 * is the one Draw needs.
 */
#include "presentation/PaperDollView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

namespace {

// Heights of the motions, world units.
constexpr float WalkBob = 0.045f;
constexpr float JumpHeight = 0.32f;
constexpr float TwoArmsJumpHeight = 0.2f;

}  // namespace

DollLayer* PaperDollView::Layer(std::string_view slot) {
  for (DollLayer& l : layers)
    if (l.slot == slot) return &l;
  return nullptr;
}

// Sprites are compared by pointer. A layer written directly, not through this method or SetColor,
// leaves _dirty unset, so the old image would stay.
void PaperDollView::SetSprite(DollLayer& layer, DollSpritePtr sprite) {
  if (layer.sprite == sprite) return;
  layer.sprite = std::move(sprite);
  _dirty = true;
}

void PaperDollView::SetColor(DollLayer& layer, engine::Color color) {
  if (layer.color == color) return;
  layer.color = color;
  _dirty = true;
}

// Nested dressings count: after two BeginChanges, only the second EndChanges composes. A surplus
// call leaves the counter at zero.
void PaperDollView::EndChanges() {
  if (_pendingChanges > 0) --_pendingChanges;
  if (_pendingChanges == 0 && _dirty) RasterizeAhead();
}

void PaperDollView::RasterizeAhead() {
  engine::Renderer* renderer = engine::SceneRenderer::Of(world());
  const engine::Camera* camera = renderer ? engine::Camera::Main(world()) : nullptr;
  // Returning here keeps _dirty set, so the next Draw composes the look instead.
  if (!camera) return;
  const std::shared_ptr<const engine::Sprite> sprite = Composed();
  if (!sprite) return;
  // The size Draw gives it.
  const float ppu = camera->pixelsPerUnit();
  const engine::Vector2 size = sprite->worldSize();
  const int w = static_cast<int>(std::lround(size.x * ppu));
  const int h = static_cast<int>(std::lround(size.y * ppu));
  // Shown and within a screen's height of the view: wanted first.
  const float screenY = camera->WorldToScreenPoint(gameObject().position()).y;
  const auto screenHeight = static_cast<float>(camera->pixelHeight());
  // With a screen 1000 pixels high, a figure between -1000 and 2000 counts as soon.
  const bool soon =
      gameObject().activeInHierarchy() && screenY > -screenHeight && screenY < 2.0f * screenHeight;
  renderer->Prefetch(sprite, w, h, engine::Color::White(), 0, soon);
  if (mirrored) renderer->Prefetch(sprite, w, h, engine::Color::White(), engine::SpriteFlipX, soon);
}

std::string PaperDollView::ComposeSvg() const {
  std::string svg;
  svg.reserve(8192);
  char head[200];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">",
                static_cast<double>(frame.width), static_cast<double>(frame.height),
                static_cast<double>(frame.width), static_cast<double>(frame.height));
  svg += head;
  // SVG paints in document order, so later layers cover earlier ones; slots without a sprite add
  // nothing.
  for (const DollLayer& l : layers)
    if (l.sprite) l.sprite->AppendTinted(svg, l.color);
  svg += "</svg>";
  return svg;
}

std::shared_ptr<const engine::Sprite> PaperDollView::Composed() {
  // While a dressing is pending the previous image is returned, so a half-dressed figure is never
  // composed.
  if (_dirty && _pendingChanges == 0) {
    auto image = engine::SourceImage::FromSvg(ComposeSvg(), gameObject().name());
    _composed =
        engine::Sprite::FromImage(gameObject().name(), std::move(image), frame.pixelsPerUnit, frame.pivot);
    _dirty = false;
    ++_compositions;
  }
  return _composed;
}

float PaperDollView::AnimationOffset() const {
  if (!_animator) return 0.0f;
  const std::string& state = _animator->currentStateName();
  const float t = _animator->currentNormalizedTime();
  if (state.find("Walk") != std::string::npos) {
    // The absolute sine gives two bobs per cycle: phase 0.25 and 0.75 reach 0.045, phase 0 and 0.5
    // are on the ground.
    const float phase = t - std::floor(t);
    return WalkBob * std::fabs(std::sin(phase * 2.0f * std::numbers::pi_v<float>));
  }
  if (state == "Cheerful Jump") {
    // A parabola peaking at t = 0.5 with 0.32; the clamp keeps the figure grounded once the clip
    // has run past its end.
    const float n = std::clamp(t, 0.0f, 1.0f);
    return JumpHeight * 4.0f * n * (1.0f - n);
  }
  if (state == "Cheerful Jump Two Arms") {
    // Two hops in one clip: t = 0.25 gives hop 0.5 and the full 0.2, t = 0.5 and t = 1 give 0.
    const float n = std::clamp(t, 0.0f, 1.0f) * 2.0f;
    const float hop = n - std::floor(n);
    return TwoArmsJumpHeight * 4.0f * hop * (1.0f - hop);
  }
  return 0.0f;
}

void PaperDollView::Awake() {
  _animator = gameObject().GetComponent<engine::Animator>();
}

int PaperDollView::sortingOrder() const {
  return sortingSource ? sortingSource->sortingOrder : gameObject().sortingOrder;
}

void PaperDollView::Draw(engine::Renderer& renderer, const engine::Camera& camera) {
  // Tested before Composed, so an invisible figure costs no composition here.
  if (alpha <= 0.0f) return;
  const std::shared_ptr<const engine::Sprite> sprite = Composed();
  if (!sprite) return;
  // The size in pixels follows from the scale alone and the corner is rounded on its own, so a
  // moving figure keeps one drawn size and one cached raster.
  const float ppu = camera.pixelsPerUnit();
  const engine::Vector2 size = sprite->worldSize();
  const int w = static_cast<int>(std::lround(size.x * ppu));
  const int h = static_cast<int>(std::lround(size.y * ppu));
  if (w <= 0 || h <= 0) return;
  engine::Vector3 p = gameObject().position();
  p.y += AnimationOffset();
  // The top left corner: with the default pivot, it lies half a width left of the position and
  // 0.96 of the height above it.
  const engine::Vector3 corner = camera.WorldToScreenPoint(
      {p.x - sprite->pivot().x * size.x, p.y + (1.0f - sprite->pivot().y) * size.y, 0.0f});
  const int x = static_cast<int>(std::lround(corner.x));
  // Screen points count up from the bottom, the renderer's rows down from the top: at height 1000,
  // a corner at 900 becomes row 100.
  const int y = static_cast<int>(std::lround(static_cast<float>(camera.pixelHeight()) - corner.y));
  const engine::PixelRect view = renderer.viewport();
  if (x >= view.width || y >= view.height || x + w <= 0 || y + h <= 0) return;
  renderer.DrawSprite(*sprite, {x, y, w, h}, engine::Color::White().WithAlpha(alpha),
                      flipX ? engine::SpriteFlipX : 0);
}
