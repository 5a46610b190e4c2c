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
  // The installed instance (the composition root installs one), or nullptr.
  static Input* Instance();

  TouchTracker& tracker() { return _tracker; }
  void BeginFrame(double now) { _tracker.BeginFrame(now); }

  const std::vector<Touch>& touches() const { return _tracker.touches(); }
  int touchCount() const { return static_cast<int>(_tracker.touches().size()); }
  const Touch& GetTouch(int index) const { return _tracker.touches().at(static_cast<std::size_t>(index)); }
  std::optional<Touch> FindTouch(int fingerId) const;

  using InterfaceHitTest = std::function<bool(Vector2 screenPosition)>;
  void SetInterfaceHitTest(InterfaceHitTest test) { _hitTest = std::move(test); }
  // Whether the finger's current position lies on an interface element that takes touches.
  bool IsPointerOverInterface(int fingerId) const;
  bool IsPointOverInterface(Vector2 screenPosition) const { return _hitTest && _hitTest(screenPosition); }

 private:
  TouchTracker _tracker;
  InterfaceHitTest _hitTest;
};

}  // namespace engine
