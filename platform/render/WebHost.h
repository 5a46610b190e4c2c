#pragma once
// The browser's side of the game window (web build only). Around the SDL window on the page's canvas
// it fits the canvas to the page in every frame: the game area fills a portrait page (9:16 or
// narrower, as a phone's) and keeps 9:16 with bars beside it on a wider one, drawn at the device's
// pixels up to 1080 wide, with the phone's safe-area insets handed to the game's screen. A hidden page
// (visibilitychange, pagehide) is the phone's background: it pauses at once, since a hidden page gets no
// frames, and the save it makes is persisted to the browser's storage; shown again it resumes.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/FrameLoop.h"

namespace engine {

class WindowHost;
class World;

class WebHost final : public Host {
 public:
  WebHost(WindowHost& window, World& world);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  bool PollEvents(World& world) override;
  void Present(World& world) override;

  // The page was hidden (true) or shown again (false).
  void OnPageHidden(bool hidden);

  // The window's presenter (WindowHost::Options::present): each frame reaches the page's canvas as
  // one putImageData of an image kept over the frame's own pixels (no copy or allocation in script).
  static std::function<void(const std::uint8_t*, int, int, int)> CanvasPresenter();

 private:
  void FitCanvas(World& world);

  WindowHost& _window;
  World& _world;
  int _backingWidth = 0;
  int _backingHeight = 0;
  bool _hidden = false;
  double _frameStart = 0.0;  // page clock, milliseconds
  std::string _scene;        // the scene the last frame showed
};

}  // namespace engine
