#pragma once
// Draws a world's frame: the main camera's background, every enabled Drawable in draw order, then
// every ScreenLayer. It installs itself as the world's draw hook; listeners of `frameDrawn` run after
// each frame is complete (read-back for screenshots happens there).

#include <functional>
#include <vector>

namespace engine {

class Renderer;
class World;

class SceneRenderer {
 public:
  SceneRenderer(World& world, Renderer& renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void DrawFrame();
  Renderer& renderer() { return _renderer; }
  // Called with the renderer after every drawn frame, in the order added.
  void AddFrameDrawnListener(std::function<void(Renderer&)> listener);
  std::size_t lastDrawnItems() const { return _lastDrawn; }
  // The renderer drawing `world`'s frames, for art rasterized ahead (Renderer::Prefetch); nullptr
  // while none does (headless runs without drawing).
  static Renderer* Of(const World& world);

 private:
  World& _world;
  Renderer& _renderer;
  std::vector<std::function<void(Renderer&)>> _frameDrawn;
  std::size_t _lastDrawn = 0;
};

}  // namespace engine
