#pragma once
// Scene objects that react to taps (workshops, the boat, the pier, coins) implement this on one of
// their components. The touch dispatcher finds the nearest object, from the hit collider's object up
// through its parents, that has any receiver, and calls the handler on every receiver of that object.
// A receiver overrides only the handlers it answers; the others do nothing.

namespace engine {

class TouchReceiver {
 public:
  virtual ~TouchReceiver() = default;
  virtual void OnTouchDown() {}
  virtual void OnTouchOver() {}
  virtual void OnTouchUp() {}
  // A finger went down and came up on the same object without any reported movement between.
  virtual void OnTouchPressed() {}
};

}  // namespace engine
