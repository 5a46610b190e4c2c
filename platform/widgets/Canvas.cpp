/*
 * Converts between canvas units and screen pixels, and walks the canvas's object tree to draw it,
 * to find what covers it and to hit-test it. Occluder comes before DrawScreen within a frame: it
 * leaves the covering graphic in _occluder, and DrawScreen uses that pointer once and clears it.
 * Drawing and the occluder search go parent before children, first child to last, while
 * hit-testing runs the opposite way so that the front graphic wins. Group alpha and mask clips are
 * passed down the recursion, so siblings don't affect one another.
 */
#include "platform/widgets/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/RectTransform.h"

namespace engine {

namespace {
// The screen of the world a component lives in.
const Screen& ScreenOf(const Component& c) {
  return c.gameObject().world().screen();
}
}  // namespace

// The object's own group counts too, and the walk runs up to the root of the hierarchy. Disabled
// groups are skipped, so two enabled groups of 0.5 give 0.25, and no group at all gives 1.
float GroupAlpha(const GameObject& object) {
  float a = 1.0f;
  for (const GameObject* o = &object; o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
  return a;
}

bool GroupsInteractable(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  return true;
}

bool GroupsBlockRaycasts(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
  return true;
}

// A screen or reference side of zero or less gives 1, which keeps the logarithms finite and lets
// callers divide by the result.
float Canvas::scaleFactor() const {
  const float sw = static_cast<float>(ScreenOf(*this).width()),
              sh = static_cast<float>(ScreenOf(*this).height());
  if (sw <= 0 || sh <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  if (fitReference) return std::min(sw / referenceResolution.x, sh / referenceResolution.y);
  // Blending logarithms makes opposite ratios cancel out: with a 1080 x 1920 reference and a match
  // of 0.5, a 2160 x 960 screen has ratios 2 and 0.5, whose logarithms 1 and -1 average to 0, a
  // scale of 1. A plain average would give 1.25.
  const float logW = std::log2(sw / referenceResolution.x);
  const float logH = std::log2(sh / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

Vector2 Canvas::size() const {
  const float s = scaleFactor();
  return {static_cast<float>(ScreenOf(*this).width()) / s, static_cast<float>(ScreenOf(*this).height()) / s};
}

// Edges are rounded, not sizes, so neighbours that share an edge in canvas units share it in
// pixels. At scale 0.5, the spans 0 to 3 and 3 to 6 become 0 to 2 and 2 to 3, with no gap or
// overlap. The y axis flips here, so the top pixel row comes from yMax.
PixelRect Canvas::ToPixels(Rect r) const {
  const float s = scaleFactor();
  const int x0 = static_cast<int>(std::lround(r.x * s));
  const int x1 = static_cast<int>(std::lround(r.xMax() * s));
  const int top = static_cast<int>(std::lround(static_cast<float>(ScreenOf(*this).height()) - r.yMax() * s));
  const int bottom = static_cast<int>(std::lround(static_cast<float>(ScreenOf(*this).height()) - r.y * s));
  return {x0, top, x1 - x0, bottom - top};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  const float s = scaleFactor();
  return {screen.x / s, screen.y / s};
}

void Canvas::DrawScreen(Renderer& renderer) {
  DrawTree(renderer, gameObject(), 1.0f);
  // The pointer holds for one drawing only; clearing it keeps a later DrawScreen from ending an
  // occlusion that was not set up for it.
  _occluder = nullptr;
}

// An empty result means nothing here covers opaquely, and _occluder then stays null. The clip
// starts as the viewport moved to the origin, the space ToPixels works in.
PixelRect Canvas::Occluder(Renderer& renderer) {
  _occluder = nullptr;
  PixelRect cover;
  const PixelRect view = renderer.viewport();
  FindOccluder(renderer, gameObject(), 1.0f, {0, 0, view.width, view.height}, cover);
  return cover;
}

void Canvas::FindOccluder(Renderer& renderer, const GameObject& object, float alpha, PixelRect clip,
                          PixelRect& cover) {
  // The same walk and the same conditions as DrawTree.
  if (!object.activeSelf()) return;
  if (const auto* g = object.GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
  if (alpha <= 0.0f) return;
  for (const auto& c : object.components())
    if (auto* graphic = dynamic_cast<Graphic*>(c.get());
        graphic && graphic->enabled() && !graphic->destroyed()) {
      const PixelRect r = graphic->OpaqueCover(renderer, *this, alpha);
      const int x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
      const int x1 = std::min(r.x + r.width, clip.x + clip.width),
                y1 = std::min(r.y + r.height, clip.y + clip.height);
      // Later graphics are drawn in front, so each non-empty cover replaces the one before, even a
      // larger one. The pointer and the rectangle must change together, since DrawTree lifts the
      // occlusion at exactly this graphic.
      if (x1 > x0 && y1 > y0) {
        _occluder = graphic;
        cover = {x0, y0, x1 - x0, y1 - y0};
      }
    }
  const RectMask* mask = object.GetComponent<RectMask>();
  const RectTransform* rt = object.GetComponent<RectTransform>();
  // The mask narrows the clip only after the object's own graphics were handled, as it limits
  // descendants alone. Disjoint rectangles give a size of 0 rather than a negative one, and
  // nothing below can then become the occluder.
  if (mask && mask->enabled() && rt) {
    const PixelRect m = ToPixels(rt->canvasRect());
    const int x0 = std::max(m.x, clip.x), y0 = std::max(m.y, clip.y);
    const int x1 = std::min(m.x + m.width, clip.x + clip.width),
              y1 = std::min(m.y + m.height, clip.y + clip.height);
    clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  for (const GameObject* child : object.children())
    FindOccluder(renderer, *child, alpha, clip, cover);
}

// A change to what is skipped here must be made in FindOccluder too; otherwise it could choose a
// graphic that is never drawn, and ClearOccluded would not be called.
void Canvas::DrawTree(Renderer& renderer, const GameObject& object, float alpha) {
  if (!object.activeSelf()) return;
  if (const auto* g = object.GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
  if (alpha <= 0.0f) return;
  for (const auto& c : object.components())
    if (auto* graphic = dynamic_cast<Graphic*>(c.get());
        graphic && graphic->enabled() && !graphic->destroyed()) {
      if (graphic == _occluder) renderer.ClearOccluded();  // what it covers has been spared
      graphic->DrawGraphic(renderer, *this, alpha);
    }
  const RectMask* mask = object.GetComponent<RectMask>();
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (mask && mask->enabled() && rt) renderer.PushClip(ToPixels(rt->canvasRect()));
  for (const GameObject* child : object.children())
    DrawTree(renderer, *child, alpha);
  // The same condition as for PushClip keeps the clip stack balanced; the early returns all come
  // before the push.
  if (mask && mask->enabled() && rt) renderer.PopClip();
}

Graphic* Canvas::Raycast(Vector2 screen) const {
  if (!isActiveAndEnabled()) return nullptr;
  return RaycastTree(gameObject(), ScreenToCanvas(screen));
}

// Alpha plays no part here, so a group faded to 0 still takes touches while its object is active
// and blocksRaycasts is true. A group that lets touches through, or a mask that doesn't contain
// the point, rules out the object together with its whole subtree.
Graphic* Canvas::RaycastTree(const GameObject& object, Vector2 point) const {
  if (!object.activeSelf()) return nullptr;
  if (const auto* g = object.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
    return nullptr;
  const RectMask* mask = object.GetComponent<RectMask>();
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (mask && mask->enabled() && rt && !rt->canvasRect().Contains(point)) return nullptr;
  // Front to back: the last child is drawn last, so it is tested first.
  const auto& children = object.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Graphic* hit = RaycastTree(**it, point)) return hit;
  // The object's own graphics lie behind its children, so they are tested only when no child was
  // hit.
  for (const auto& c : object.components())
    if (auto* graphic = dynamic_cast<Graphic*>(c.get());
        graphic && graphic->enabled() && graphic->raycastTarget && graphic->ContainsCanvasPoint(point))
      return graphic;
  return nullptr;
}

// The nearest canvas wins, starting with the object itself, whether or not that canvas is enabled.
Canvas* Canvas::Of(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace engine
