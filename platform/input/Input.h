#pragma once
// The run's input: this frame's touches and the pointer-over-interface test. The host (window,
// script) feeds the tracker and calls BeginFrame before each frame; the interface layer installs a
// hit test that says whether a screen position lies on an interface element.

#include <functional>
#include <optional>
#include <vector>

#include "platform/input/TouchTracker.h"

namespace engine {

class Input {
 public:
  // Desktop navigation keys the host reports (the game scrolls its column with them); KeyBack is Esc
  // or the system back action (it closes the topmost dialog).
  enum NavigationKey {
    KeyPageUp = 0,
    KeyPageDown = 1,
    KeyHome = 2,
    KeyEnd = 3,
    KeyUp = 4,
    KeyDown = 5,
    KeyBack = 6
  };

  // The installed instance (the composition root installs one), or nullptr.
  static Input* Instance();

  TouchTracker& tracker() { return _tracker; }
  void BeginFrame(double now);

  const std::vector<Touch>& touches() const { return _tracker.touches(); }
  int touchCount() const { return static_cast<int>(_tracker.touches().size()); }
  const Touch& GetTouch(int index) const { return _tracker.touches().at(static_cast<std::size_t>(index)); }
  std::optional<Touch> FindTouch(int fingerId) const;

  // Mouse wheel and navigation keys between frames; BeginFrame makes them this frame's.
  // Wheel steps: positive when turned away from the user (towards the top of the content).
  void AddWheel(float steps) { _pendingWheel += steps; }
  void PressKey(NavigationKey key) { _pendingKeys.push_back(key); }
  float wheel() const { return _wheel; }
  const std::vector<NavigationKey>& keys() const { return _keys; }

  using InterfaceHitTest = std::function<bool(Vector2 screenPosition)>;
  void SetInterfaceHitTest(InterfaceHitTest test) { _hitTest = std::move(test); }
  // Whether the finger's current position lies on an interface element that takes touches.
  bool IsPointerOverInterface(int fingerId) const;
  bool IsPointOverInterface(Vector2 screenPosition) const { return _hitTest && _hitTest(screenPosition); }

 private:
  TouchTracker _tracker;
  InterfaceHitTest _hitTest;
  float _pendingWheel = 0.0f;
  float _wheel = 0.0f;
  std::vector<NavigationKey> _pendingKeys;
  std::vector<NavigationKey> _keys;
};

}  // namespace engine
