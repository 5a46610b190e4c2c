#pragma once
// What interface components implement to receive touches from the event system. A touch goes to
// the nearest handler that wants presses (buttons) and the nearest that wants drags (scroll views),
// looking from the touched graphic up through its parents. Once a finger moves past the drag
// threshold inside a drag handler, its press is given up and it becomes a drag. Handlers are
// components; the event system holds them by generation-checked handles, since a pressed button may be
// destroyed before the finger lifts.

#include "platform/core/Vector.h"

namespace engine {

struct PointerEvent {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 delta;          // movement since the last report, screen pixels
  Vector2 pressPosition;  // where the finger went down
};

class PointerHandler {
 public:
  PointerHandler() = default;
  PointerHandler(const PointerHandler&) = delete;
  PointerHandler& operator=(const PointerHandler&) = delete;
  virtual ~PointerHandler() = default;

  virtual bool WantsPress() const { return false; }
  virtual bool WantsDrag() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  // The finger lifted or the press was given up to a drag.
  virtual void OnPointerUp(const PointerEvent&) {}
  // Lifted over the handler it went down on.
  virtual void OnPointerClick(const PointerEvent&) {}
  // The finger of a press moved onto or off the handler.
  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace engine
