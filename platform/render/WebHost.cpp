#include "platform/render/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Rect.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Letterbox.h"
#include "platform/render/WindowHost.h"

namespace {

engine::WebHost* current = nullptr;

// The page's size in CSS pixels, its device pixel ratio and the safe-area insets (top, right, bottom,
// left) in CSS pixels, as the page's script measures them.
// clang-format off
EM_JS(void, bazaar_page_metrics, (double* out), {
  const m = Module.bazaarPageMetrics ? Module.bazaarPageMetrics() :
      { width: window.innerWidth, height: window.innerHeight, ratio: window.devicePixelRatio || 1,
        insets: [0, 0, 0, 0] };
  HEAPF64[(out >> 3) + 0] = m.width;
  HEAPF64[(out >> 3) + 1] = m.height;
  HEAPF64[(out >> 3) + 2] = m.ratio;
  for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + 3 + i] = m.insets[i];
});
// The pause saved the game (its writes asked the page to store them): the page follows that store.
EM_JS(void, bazaar_page_paused, (), { if (Module.bazaarPaused) Module.bazaarPaused(); });
EM_JS(void, bazaar_page_ready, (), { if (Module.bazaarHostReady) Module.bazaarHostReady(); });
// Each frame's work in milliseconds (and of that, showing it on the canvas) and the scene it showed,
// for the page's own figures.
EM_JS(void, bazaar_page_frame, (double ms, double presentMs, const char* scene, int sceneChanged), {
  if (Module.bazaarFrame) Module.bazaarFrame(ms, sceneChanged ? UTF8ToString(scene) : null, presentMs);
});
// Shows `width` x `height` RGBA pixels at `rgba` on the game's canvas. The ImageData is a view of the
// module's memory, made again only when the size, the address or the memory itself (it grew) changed.
EM_JS(void, bazaar_canvas_put, (const void* rgba, int width, int height), {
  const canvas = Module.canvas;
  let c = Module.bazaarCanvas;
  if (!c || c.canvas !== canvas) {
    c = Module.bazaarCanvas = { canvas: canvas, context: canvas.getContext("2d", { alpha: false }) };
  }
  if (c.image === undefined || c.width !== width || c.height !== height || c.address !== rgba ||
      c.memory !== HEAPU8.buffer) {
    c.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    c.width = width;
    c.height = height;
    c.address = rgba;
    c.memory = HEAPU8.buffer;
  }
  c.context.putImageData(c.image, 0, 0);
});
// clang-format on

}  // namespace

// platform/web/library.js: pulls in the runtime helpers SDL's browser audio calls.
extern "C" void bazaar_web_runtime();

// Called by the page's script on visibilitychange and pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void bazaar_page_hidden(int hidden) {
  if (current) current->OnPageHidden(hidden != 0);
}

namespace engine {

WebHost::WebHost(WindowHost& window, World& world) : _window(window), _world(world) {
  current = this;
  bazaar_web_runtime();
  FitCanvas(world);
  bazaar_page_ready();
}

WebHost::~WebHost() {
  if (current == this) current = nullptr;
}

std::function<void(const std::uint8_t*, int, int, int)> WebHost::CanvasPresenter() {
  auto packed = std::make_shared<std::vector<std::uint8_t>>();  // only for rows with padding
  return [packed](const std::uint8_t* rgba, int width, int height, int pitch) {
    const auto row = static_cast<std::size_t>(width) * 4;
    if (static_cast<std::size_t>(pitch) != row) {
      packed->resize(row * static_cast<std::size_t>(height));
      for (int y = 0; y < height; ++y)
        std::memcpy(packed->data() + row * static_cast<std::size_t>(y),
                    rgba + static_cast<std::ptrdiff_t>(y) * pitch, row);
      rgba = packed->data();
    }
    bazaar_canvas_put(rgba, width, height);
  };
}

void WebHost::FitCanvas(World& world) {
  double m[7] = {};
  bazaar_page_metrics(m);
  const double cssWidth = std::max(90.0, m[0]), cssHeight = std::max(160.0, m[1]);
  const PixelRect area = PortraitArea(static_cast<int>(cssWidth), static_cast<int>(cssHeight));
  // The device's pixels, but no more than 1080 across the game area.
  const double scale = std::min(std::max(1.0, m[2]), 1080.0 / std::max(1, area.width));
  const int w = static_cast<int>(std::lround(cssWidth * scale));
  const int h = static_cast<int>(std::lround(cssHeight * scale));
  if (w != _backingWidth || h != _backingHeight) {
    _backingWidth = w;
    _backingHeight = h;
    _window.Resize(w, h);
  }
  // The insets, from the page's edges into the game area, in game pixels (origin bottom left).
  const PixelRect game = _window.gameArea();
  const double top = std::max(0.0, m[3] * scale - game.y);
  const double bottom = std::max(0.0, m[5] * scale - (h - game.y - game.height));
  const double left = std::max(0.0, m[6] * scale - game.x);
  const double right = std::max(0.0, m[4] * scale - (w - game.x - game.width));
  if (top + bottom + left + right > 0.0) {
    world.screen().SetSafeArea(Rect{static_cast<float>(left), static_cast<float>(bottom),
                                    static_cast<float>(game.width - left - right),
                                    static_cast<float>(game.height - top - bottom)});
  } else {
    world.screen().ClearSafeArea();
  }
}

bool WebHost::PollEvents(World& world) {
  _frameStart = emscripten_get_now();
  FitCanvas(world);
  return _window.PollEvents(world);
}

void WebHost::Present(World& world) {
  const double presentStart = emscripten_get_now();
  _window.Present(world);
  const double end = emscripten_get_now();
  const bool changed = world.activeScene() != _scene;
  if (changed) _scene = world.activeScene();
  bazaar_page_frame(end - _frameStart, end - presentStart, _scene.c_str(), changed ? 1 : 0);
}

void WebHost::OnPageHidden(bool hidden) {
  if (hidden == _hidden) return;
  _hidden = hidden;
  _window.ApplyWindowEvent(_world, hidden ? WindowHost::Minimized : WindowHost::Restored);
  if (hidden) {
    Log::Info("page hidden: the game pauses");
    bazaar_page_paused();
  } else {
    Log::Info("page shown: the game resumes");
  }
}

}  // namespace engine
