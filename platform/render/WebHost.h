#pragma once
// The browser's side of the game window (web build only). Around the SDL window on the page's canvas
// it fits the canvas to the page in every frame: the game area keeps 9:16 inside the page (bars on a
// wide desktop screen), drawn at the device's pixels up to 1080 wide, with the phone's safe-area
// insets handed to the game's screen. A hidden page (visibilitychange, pagehide) is the phone's
// background: it pauses at once, since a hidden page gets no frames, and the save it makes is
// persisted to the browser's storage; shown again it resumes.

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
