#pragma once
// The game's window: an SDL window (540 x 960 by default, resizable) whose surface the renderer draws
// into (or a frame of its own that a presenter shows, as the browser's canvas does). The game area
// keeps 9:16 inside it with black bars (or fills a narrower window, as on a phone). The mouse acts as finger
// 0 and the touch screen's fingers get the next free ids; being minimised or hidden sends the app to the
// background (the world stands still, the loop sleeps in WaitForEvents) and being restored or shown brings it
// back; losing focus only cancels the fingers down (the market plays on behind another window);
// closing the window quits. The mouse wheel and the navigation keys (Page Up/Down,
// Home, End, arrows) reach the input as wheel steps and keys. The screen saver follows the world's
// Screen::sleepAllowed(), and the world's screen size follows the game area, both applied as each
// frame's events are polled. Fullscreen is the desktop's (the window covers the display at its own
// resolution, the game area letterboxed in it); F11 asks the owner to toggle it (onToggleFullscreen),
// so the player's setting stays the one place that decides.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/FrameLoop.h"
#include "platform/core/Rect.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace engine {

class Input;
class Renderer;
class World;

class WindowHost final : public Host {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    std::string title = "Riverside Bazaar";
    bool resizable = true;
    // Minimising, hiding and restoring the window send the app to the background and back; false when
    // the platform reports that itself (the browser's page visibility, WebHost).
    bool followsVisibility = true;
    bool fullscreen = false;
    // The game area: false keeps 9:16 with bars on whichever sides are too long; true fills a window
    // of 9:16 or narrower (a phone's page) and puts bars only beside a wider one (PortraitArea).
    bool fillsNarrowWindow = false;
    // When set, the renderer draws into a frame of its own, sized as the window, in the byte order a
    // web page's canvas takes (R, G, B, 255; rows `pitch` bytes apart), and each presented frame goes
    // here instead of to SDL's window surface.
    std::function<void(const std::uint8_t* rgba, int width, int height, int pitch)> present;
  };
  // Opens the window; throws std::runtime_error when no video device is available. `input` may be null.
  WindowHost(const Options& options, Input* input);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  Renderer& renderer() { return *_renderer; }
  // The game area inside the window, in window pixels (top-left origin).
  PixelRect gameArea() const { return _gameArea; }

  bool PollEvents(World& world) override;
  void Present(World& world) override;
  // Sleeps until the next window event (at most a second, so a closed terminal is noticed) and
  // handles it.
  void WaitForEvents(World& world) override;

  // Desktop fullscreen on or off; the game area follows the new size. Returns false (and logs why)
  // when the display refuses.
  bool SetFullscreen(bool on);
  bool fullscreen() const;
  // Called on F11 with the state the player asks for; without it F11 toggles the window directly.
  std::function<void(bool)> onToggleFullscreen;
  // What F11 does (the event loop calls it; tests too).
  void ApplyFullscreenKey();

  // Resizes the window (as the user would) and applies the new size.
  void Resize(int width, int height);
  // Applies a new window size: new surface, new letterbox, new screen size.
  void OnWindowResized();
  // Window pixel position (top-left origin) to game screen pixels (bottom-left origin).
  Vector2 ToScreen(int windowX, int windowY) const;

  // What the window's events do, as the event loop applies them (tests call these directly).
  enum WindowEventKind {
    FocusLost = 0,
    FocusGained = 1,
    Minimized = 2,
    Restored = 3,
    CloseRequested = 4,
    Hidden = 5,
    Shown = 6
  };
  // Returns false when the event asks the app to quit.
  bool ApplyWindowEvent(World& world, WindowEventKind kind);
  enum MouseAction { MouseDown = 0, MouseMove = 1, MouseUp = 2 };
  // The left mouse button as finger 0, at a window pixel position.
  void ApplyMouse(MouseAction action, int windowX, int windowY);

 private:
  void HandleEvent(World& world, const SDL_Event& event, bool& quit);
  // Page Up/Down, Home, End and the arrow keys become navigation keys of the input.
  void ApplyKey(std::int32_t sdlKey);
  int FingerSlot(std::int64_t sdlFinger, bool create);
  double Now() const;

  // The surface the renderer draws into: the window's, or the own frame of Options::present.
  SDL_Surface* FrameSurface();

  SDL_Window* _window = nullptr;
  std::unique_ptr<Renderer> _renderer;
  std::function<void(const std::uint8_t*, int, int, int)> _present;
  SDL_Surface* _ownFrame = nullptr;  // with _present
  bool _fillsNarrowWindow = false;
  Input* _input;
  PixelRect _gameArea;
  bool _followsVisibility = true;
  bool _mouseDown = false;
  bool _quitPending = false;             // a quit handled while waiting, reported by the next poll
  std::map<std::int64_t, int> _fingers;  // touch-screen finger -> our finger id
};

}  // namespace engine
