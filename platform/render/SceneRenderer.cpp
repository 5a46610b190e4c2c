/*
 * Composes one frame for a world from its registered drawables and screen layers. The world's draw
 * hook calls DrawFrame, which sorts the layers, works out what they hide, draws the visible
 * drawables and then the remaining layers from bottom to top. Listeners run after EndFrame, so
 * they see the finished picture.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/core/WorldRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {
struct DrawingRenderer {
  Renderer* renderer = nullptr;
};
}  // namespace

SceneRenderer::SceneRenderer(World& world, Renderer& renderer) : _world(world), _renderer(renderer) {
  // The hook captures this, so the destructor has to remove it.
  _world.SetDrawHook([this] { DrawFrame(); });
  _world.Owned<DrawingRenderer>().renderer = &renderer;
}

SceneRenderer::~SceneRenderer() {
  _world.SetDrawHook(nullptr);
  // Clears the entry only while it still names this renderer, so one registered later for the same
  // world stays.
  if (_world.Owned<DrawingRenderer>().renderer == &_renderer)
    _world.Owned<DrawingRenderer>().renderer = nullptr;
}

Renderer* SceneRenderer::Of(const World& world) {
  return world.Owned<DrawingRenderer>().renderer;
}

void SceneRenderer::AddFrameDrawnListener(std::function<void(Renderer&)> listener) {
  _frameDrawn.push_back(std::move(listener));
}

void SceneRenderer::DrawFrame() {
  Camera* camera = Camera::Main(_world);
  _renderer.BeginFrame(camera ? camera->backgroundColor : Color::Black());
  _lastDrawn = 0;
  std::vector<ScreenLayer*> layers = WorldRegistry<ScreenLayer>::Of(_world);
  std::stable_sort(layers.begin(), layers.end(), [](const ScreenLayer* a, const ScreenLayer* b) {
    return a->layerOrder() < b->layerOrder();
  });
  // The topmost layer that covers the screen hides the world and every layer beneath it.
  std::size_t first = 0;
  for (std::size_t i = layers.size(); i-- > 0;)
    if (layers[i]->coversScreen()) {
      // Stored one past the index so that 0 can mean no covering layer. With three layers and the
      // covering one at index 1, first becomes 2, then drops back to 1, and layers 1 and 2 are
      // drawn.
      first = i + 1;
      break;
    }
  const bool covered = first > 0;
  if (covered) first -= 1;
  if (camera && covered)
    for (Drawable* d : WorldRegistry<Drawable>::Of(_world))
      d->PrefetchAhead(_renderer, *camera);
  // The topmost opaque panel: what is drawn before it leaves its pixels alone.
  std::size_t occluderLayer = layers.size();
  PixelRect occluded;
  for (std::size_t i = layers.size(); i-- > first;)
    if (const PixelRect r = layers[i]->Occluder(_renderer); r.width > 0 && r.height > 0) {
      occluded = r;
      occluderLayer = i;
      break;
    }
  _renderer.SetOccluded(occluded);
  if (camera && !covered) {
    // Registry order is enabling order, so a stable sort keeps it among equal keys.
    std::vector<Drawable*> items = WorldRegistry<Drawable>::Of(_world);
    // Equal sorting orders fall back to negated depth: depths 5 and 2 give -5 and -2, so depth 5
    // is drawn first and depth 2 over it.
    std::vector<std::pair<std::pair<int, float>, Drawable*>> keyed;
    keyed.reserve(items.size());
    for (Drawable* d : items)
      keyed.push_back({{d->sortingOrder(), -d->depth()}, d});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, d] : keyed)
      d->Draw(_renderer, *camera);
    _lastDrawn += keyed.size();
  }
  for (std::size_t i = first; i < layers.size(); ++i) {
    if (i > occluderLayer) _renderer.ClearOccluded();
    layers[i]->DrawScreen(_renderer);
  }
  // Still needed when the panel's layer is the last one, as the loop then never clears the
  // rectangle.
  _renderer.ClearOccluded();
  _lastDrawn += layers.size() - first;
  _renderer.EndFrame();
  for (auto& listener : _frameDrawn)
    listener(_renderer);
}

}  // namespace engine
