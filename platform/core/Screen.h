#pragma once
// The game's screen as the scene sees it: the size in pixels of the area the game draws into
// (inside the letterbox of a window), and the safe area not covered by notches or system bars.
// The host (window or off-screen display) sets it; tests may set it directly.

#include "platform/core/Rect.h"

namespace engine {

class Screen {
 public:
  static int width() { return _width; }
  static int height() { return _height; }
  // The safe area in screen pixels, origin bottom left; the whole screen unless a host says otherwise.
  static Rect safeArea() { return _hasSafeArea ? _safeArea : Rect{0, 0, float(_width), float(_height)}; }
  static float dpi() { return _dpi; }
  // Whether the display may dim and sleep while the game runs (the window host applies it).
  static bool sleepAllowed() { return _sleepAllowed; }
  static void SetSleepAllowed(bool allowed) { _sleepAllowed = allowed; }

  static void SetSize(int width, int height) {
    _width = width;
    _height = height;
  }
  static void SetSafeArea(Rect area) {
    _safeArea = area;
    _hasSafeArea = true;
  }
  static void ClearSafeArea() { _hasSafeArea = false; }
  static void SetDpi(float dpi) { _dpi = dpi; }

 private:
  static inline int _width = 540;
  static inline int _height = 960;
  static inline Rect _safeArea{};
  static inline bool _hasSafeArea = false;
  static inline float _dpi = 160.0f;
  static inline bool _sleepAllowed = true;
};

}  // namespace engine
