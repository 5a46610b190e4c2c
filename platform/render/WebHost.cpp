#include "platform/render/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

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
EM_JS(void, bazaar_page_persist, (), { if (Module.bazaarPersist) Module.bazaarPersist(); });
EM_JS(void, bazaar_page_ready, (), { if (Module.bazaarHostReady) Module.bazaarHostReady(); });
// Each frame's work in milliseconds and the scene it showed, for the page's own figures.
EM_JS(void, bazaar_page_frame, (double ms, const char* scene, int sceneChanged), {
  if (Module.bazaarFrame) Module.bazaarFrame(ms, sceneChanged ? UTF8ToString(scene) : null);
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

void WebHost::FitCanvas(World& world) {
  double m[7] = {};
  bazaar_page_metrics(m);
  const double cssWidth = std::max(90.0, m[0]), cssHeight = std::max(160.0, m[1]);
  const PixelRect area = Letterbox(static_cast<int>(cssWidth), static_cast<int>(cssHeight));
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
  _window.Present(world);
  const bool changed = world.activeScene() != _scene;
  if (changed) _scene = world.activeScene();
  bazaar_page_frame(emscripten_get_now() - _frameStart, _scene.c_str(), changed ? 1 : 0);
}

void WebHost::OnPageHidden(bool hidden) {
  if (hidden == _hidden) return;
  _hidden = hidden;
  _window.ApplyWindowEvent(_world, hidden ? WindowHost::Minimized : WindowHost::Restored);
  if (hidden) {
    Log::Info("page hidden: the game pauses");
    bazaar_page_persist();  // the pause saved; keep it in the browser's storage
  } else {
    Log::Info("page shown: the game resumes");
  }
}

}  // namespace engine
