#pragma once
// The game's screen as the scene sees it: the size in pixels of the area the game draws into
// (inside the letterbox of a window), and the safe area not covered by notches or system bars.
// Each World owns one (World::screen()); the host (window or off-screen display) sets it, tests
// may set it directly.

#include "platform/core/Rect.h"

namespace engine {

class Screen {
 public:
  int width() const { return _width; }
  int height() const { return _height; }
  // The safe area in screen pixels, origin bottom left; the whole screen unless a host says otherwise.
  Rect safeArea() const {
    return _hasSafeArea ? _safeArea : Rect{0, 0, static_cast<float>(_width), static_cast<float>(_height)};
  }
  float dpi() const { return _dpi; }
  // Whether the display may dim and sleep while the game runs (the window host applies it).
  bool sleepAllowed() const { return _sleepAllowed; }
  void SetSleepAllowed(bool allowed) { _sleepAllowed = allowed; }

  void SetSize(int width, int height) {
    _width = width;
    _height = height;
  }
  void SetSafeArea(Rect area) {
    _safeArea = area;
    _hasSafeArea = true;
  }
  void ClearSafeArea() { _hasSafeArea = false; }
  void SetDpi(float dpi) { _dpi = dpi; }

 private:
  int _width = 540;
  int _height = 960;
  Rect _safeArea{};
  bool _hasSafeArea = false;
  float _dpi = 160.0f;
  bool _sleepAllowed = true;
};

}  // namespace engine
