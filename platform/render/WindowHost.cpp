/*
 * Keeps an SDL window, the surface its frames are drawn into and the game area within it, and
 * turns SDL's events into touches, keys, pauses and a request to quit. PollEvents drains the queue
 * through HandleEvent, then starts the input's frame and passes the game area's size to the
 * screen; Present shows what was drawn. The window's size, the frame surface, the renderer's
 * target and the game area must change together, which OnWindowResized sees to. Mouse and fingers
 * feed one touch tracker under separate ids.
 */
#include "platform/render/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {
// These drivers start successfully but show nothing. A null driver name counts as neither.
bool NoDisplayDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL turns SIGINT and SIGTERM into a quit event; a closed terminal (SIGHUP) must quit as cleanly,
// saving first, instead of ending the process unsaved.
std::atomic<bool> hangup{false};
// A signal handler may do very little, so it only sets the atomic flag, which PollEvents and
// WaitForEvents read.
extern "C" void OnHangup(int) {
  hangup = true;
}
}  // namespace

WindowHost::WindowHost(const Options& options, Input* input)
    : _input(input), _followsVisibility(options.followsVisibility) {
  // The flag outlives a single host, so one set during an earlier host must not end this one at
  // its first poll.
  hangup = false;
  std::signal(SIGHUP, OnHangup);
  // Blitting the software frame straight to the window is much cheaper than the accelerated path.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // until the game says otherwise (Screen)
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
  // Without a display SDL falls back to a driver that shows nothing; the game would then run unseen.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // A driver that was asked for by name is accepted: with SDL_VIDEODRIVER=dummy the hint is not
  // empty and the window opens unseen.
  if (const char* driver = SDL_GetCurrentVideoDriver(); NoDisplayDriver(driver) && !(asked && *asked)) {
    // The destructor does not run when a constructor throws, so video is shut down by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string("no display to open a window on (SDL video driver '") + driver +
                             "'); set DISPLAY, or run with --headless --frames N");
  }
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!_window) {
    // Copied before the shutdown, since later SDL calls may replace the error text.
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open window: " + error);
  }
  SDL_SetWindowMinimumSize(_window, 90, 160);
  // Must be set before FrameSurface, which chooses between the window's surface and an own frame
  // by it.
  _present = options.present;
  _fillsNarrowWindow = options.fillsNarrowWindow;
  SDL_Surface* surface = FrameSurface();
  if (!surface) throw std::runtime_error(std::string("window has no surface: ") + SDL_GetError());
  _renderer = std::make_unique<Renderer>(surface);
  OnWindowResized();
}

WindowHost::~WindowHost() {
  // The renderer draws into the frame or the window's surface, so it goes before either. The
  // window's surface belongs to SDL and goes with the window; only the own frame is freed here.
  _renderer.reset();
  if (_ownFrame) SDL_FreeSurface(_ownFrame);
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns true also when there is nothing to switch, and false only when SDL refuses.
bool WindowHost::SetFullscreen(bool on) {
  if (!_window || fullscreen() == on) return true;
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("fullscreen could not be switched ") + (on ? "on" : "off") + ": " +
                 SDL_GetError());
    return false;
  }
  OnWindowResized();
  return true;
}

// With a callback set, the switch is left to it and it receives the wanted state, not the current
// one.
void WindowHost::ApplyFullscreenKey() {
  if (onToggleFullscreen)
    onToggleFullscreen(!fullscreen());
  else
    SetFullscreen(!fullscreen());
}

bool WindowHost::fullscreen() const {
  // The desktop flag contains the plain fullscreen bit, so a nonzero result covers both kinds of
  // fullscreen.
  return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

double WindowHost::Now() const {
  return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

void WindowHost::Resize(int width, int height) {
  SDL_SetWindowSize(_window, width, height);
  // Done at once instead of waiting for SDL's size event, so that a caller can read the new
  // gameArea() right after, as WebHost::FitCanvas does.
  OnWindowResized();
}

// Without a presenter this is the window's surface, which SDL replaces after a resize, so it must
// be fetched again then. With one, an own frame is kept for as long as the window's size stays the
// same.
SDL_Surface* WindowHost::FrameSurface() {
  if (!_present) return SDL_GetWindowSurface(_window);
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  if (_ownFrame && _ownFrame->w == w && _ownFrame->h == h) return _ownFrame;
  // RGBA bytes (the canvas's order), which the renderer draws into on its direct paths.
  SDL_Surface* frame =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ABGR8888);
  if (!frame) return nullptr;
  // The renderer moves to the new frame before the old one is freed, or it would hold a dangling
  // surface. During construction there is no renderer yet.
  if (_renderer) _renderer->Retarget(frame);
  if (_ownFrame) SDL_FreeSurface(_ownFrame);
  _ownFrame = frame;
  return frame;
}

void WindowHost::OnWindowResized() {
  SDL_Surface* surface = FrameSurface();
  if (!surface) return;
  _renderer->Retarget(surface);
  _gameArea = _fillsNarrowWindow ? PortraitArea(surface->w, surface->h) : Letterbox(surface->w, surface->h);
  _renderer->SetViewport(_gameArea);
}

// Window pixels count down from the top, game pixels up from the game area's bottom left. With the
// area at (50, 100) and 800 high, window point (80, 300) becomes (30, 600). Points in the bars
// fall outside the area's range and are not clamped.
Vector2 WindowHost::ToScreen(int windowX, int windowY) const {
  return {static_cast<float>(windowX - _gameArea.x),
          static_cast<float>(_gameArea.y + _gameArea.height - windowY)};
}

// Maps SDL's finger ids to small touch ids, taking the lowest free one: with 1 and 3 in use, a new
// finger gets 2. Returns -1 for an unknown finger unless `create` is set.
int WindowHost::FingerSlot(std::int64_t sdlFinger, bool create) {
  if (auto it = _fingers.find(sdlFinger); it != _fingers.end()) return it->second;
  if (!create) return -1;
  int id = 1;  // 0 is the mouse
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [f, slot] : _fingers)
      if (slot == id) taken = true;
    if (!taken) break;
  }
  _fingers[sdlFinger] = id;
  return id;
}

void WindowHost::HandleEvent(World& world, const SDL_Event& e, bool& quit) {
  TouchTracker* touches = _input ? &_input->tracker() : nullptr;
  const double now = Now();
  switch (e.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      world.SetApplicationPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      world.SetApplicationPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          quit |= !ApplyWindowEvent(world, FocusLost);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // When visibility is not followed, only SDL's own events are ignored; ApplyWindowEvent
          // can still be called directly, as WebHost does for a hidden page.
          if (_followsVisibility) quit |= !ApplyWindowEvent(world, Minimized);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          quit |= !ApplyWindowEvent(world, FocusGained);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (_followsVisibility) quit |= !ApplyWindowEvent(world, Restored);
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          if (_followsVisibility) quit |= !ApplyWindowEvent(world, Hidden);
          break;
        case SDL_WINDOWEVENT_SHOWN:
          if (_followsVisibility) quit |= !ApplyWindowEvent(world, Shown);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          OnWindowResized();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit |= !ApplyWindowEvent(world, CloseRequested);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; taking them would count each
      // finger twice, once as the mouse.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        ApplyMouse(MouseDown, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) ApplyMouse(MouseMove, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        ApplyMouse(MouseUp, e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL:
      if (_input && e.wheel.which != SDL_TOUCH_MOUSEID) {
        const float steps = e.wheel.preciseY;
        // A flipped wheel reports the opposite sign, so it is negated to give one direction for
        // both settings.
        _input->AddWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11) {
        // A held key repeats, and without this test fullscreen would flip back and forth.
        if (e.key.repeat == 0) ApplyFullscreenKey();
        break;
      }
      if (_input) ApplyKey(e.key.keysym.sym);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!touches) break;
      int w = 0, h = 0;
      SDL_GetWindowSize(_window, &w, &h);
      // Finger positions are fractions of the window: 0.5 across 1080 pixels is 540.
      const Vector2 p = ToScreen(static_cast<int>(e.tfinger.x * static_cast<float>(w)),
                                 static_cast<int>(e.tfinger.y * static_cast<float>(h)));
      const int id = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      // Fingers forgotten when the window was left may still move or lift; they are ignored until
      // they press again.
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN)
        touches->Down(id, p, now);
      else if (e.type == SDL_FINGERMOTION)
        touches->Move(id, p, now);
      else {
        touches->Up(id, p, now);
        // Frees the slot, so the next finger down can reuse its id.
        _fingers.erase(e.tfinger.fingerId);
      }
      break;
    }
    default:
      break;
  }
}

// Returns false only for a request to close, which callers turn into quitting.
bool WindowHost::ApplyWindowEvent(World& world, WindowEventKind kind) {
  switch (kind) {
    case FocusLost:
    case Minimized:
    case Hidden:
      // Fingers down when the window is left are canceled, as a phone does.
      if (_input) _input->tracker().CancelAll(Now());
      _mouseDown = false;
      _fingers.clear();
      // Only a window out of sight is the phone's background; one behind another window plays on.
      if (kind != FocusLost) world.SetApplicationPaused(true);
      return true;
    case FocusGained:
      return true;
    case Restored:
    case Shown:
      world.SetApplicationPaused(false);
      return true;
    case CloseRequested:
      return false;
  }
  return true;
}

// Needs `_input`, which the caller checks.
void WindowHost::ApplyKey(std::int32_t sdlKey) {
  switch (sdlKey) {
    case SDLK_PAGEUP:
      _input->PressKey(Input::KeyPageUp);
      break;
    case SDLK_PAGEDOWN:
      _input->PressKey(Input::KeyPageDown);
      break;
    case SDLK_HOME:
      _input->PressKey(Input::KeyHome);
      break;
    case SDLK_END:
      _input->PressKey(Input::KeyEnd);
      break;
    case SDLK_UP:
      _input->PressKey(Input::KeyUp);
      break;
    case SDLK_DOWN:
      _input->PressKey(Input::KeyDown);
      break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      _input->PressKey(Input::KeyBack);
      break;
    default:
      break;
  }
}

// The mouse acts as touch 0. Moves count only while the button is held, and a release is dropped
// if leaving the window has already canceled its press.
void WindowHost::ApplyMouse(MouseAction action, int windowX, int windowY) {
  if (!_input) return;
  TouchTracker& touches = _input->tracker();
  const Vector2 p = ToScreen(windowX, windowY);
  switch (action) {
    case MouseDown:
      _mouseDown = true;
      touches.Down(0, p, Now());
      break;
    case MouseMove:
      if (_mouseDown) touches.Move(0, p, Now());
      break;
    case MouseUp:
      if (_mouseDown) touches.Up(0, p, Now());
      _mouseDown = false;
      break;
  }
}

bool WindowHost::PollEvents(World& world) {
  // Takes over a quit that WaitForEvents met between polls.
  bool quit = _quitPending;
  _quitPending = false;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    HandleEvent(world, e, quit);
  quit |= hangup.load();
  if (_input) _input->BeginFrame(Now());
  // After the events, so a resize among them already counts for this frame.
  world.screen().SetSize(_gameArea.width, _gameArea.height);
  // SDL is called only when its state differs from the game's wish, not in every frame.
  if (world.screen().sleepAllowed() != (SDL_IsScreenSaverEnabled() == SDL_TRUE)) {
    if (world.screen().sleepAllowed())
      SDL_EnableScreenSaver();
    else
      SDL_DisableScreenSaver();
  }
  return !quit;
}

void WindowHost::WaitForEvents(World& world) {
  if (_quitPending || hangup.load()) return;
  SDL_Event e;
  // Handles at most one event; the rest stay queued for PollEvents. The one-second limit bounds
  // the wait when nothing arrives, and a quit is kept in `_quitPending` for the next poll.
  if (SDL_WaitEventTimeout(&e, 1000) == 1) HandleEvent(world, e, _quitPending);
}

void WindowHost::Present(World& /*world*/) {
  // The presenter gets the frame's own pixels without a copy, with the pitch because rows may be
  // padded.
  if (_present && _ownFrame) {
    _present(static_cast<const std::uint8_t*>(_ownFrame->pixels), _ownFrame->w, _ownFrame->h,
             _ownFrame->pitch);
    return;
  }
  SDL_UpdateWindowSurface(_window);
}

}  // namespace engine
