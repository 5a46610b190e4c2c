#pragma once
// What interface components implement to receive touches from the event system. A touch goes to
// the nearest handler that wants presses (buttons) and the nearest that wants drags (scroll views),
// looking from the touched graphic up through its parents. Once a finger moves past the drag
// threshold inside a drag handler, its press is given up and it becomes a drag.

#include <unordered_set>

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
  PointerHandler() { Live().insert(this); }
  PointerHandler(const PointerHandler&) = delete;
  PointerHandler& operator=(const PointerHandler&) = delete;
  virtual ~PointerHandler() { Live().erase(this); }
  // Whether `handler` still exists (a pressed button may be destroyed before the finger lifts).
  static bool Alive(const PointerHandler* handler) {
    return handler && Live().count(const_cast<PointerHandler*>(handler)) != 0;
  }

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

 private:
  static std::unordered_set<PointerHandler*>& Live() {
    static std::unordered_set<PointerHandler*> live;
    return live;
  }
};

}  // namespace engine
