#pragma once
// Hands this frame's touches to the interface: presses and clicks to buttons, drags to scroll views.
// While enabled it also answers the input's pointer-over-interface test. One per scene; it reads
// the installed Input unless given one.

#include <map>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vector.h"
#include "platform/widgets/PointerHandler.h"

namespace engine {

class Graphic;
class Input;
class World;

class UiEventSystem final : public Component {
 public:
  Input* input = nullptr;       // default: Input::Instance()
  float dragThreshold = 10.0f;  // screen pixels a finger moves before a press becomes a drag

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The topmost graphic that takes touches at a screen position, over all canvases of the world.
  static Graphic* RaycastAll(const World& world, Vector2 screen);

 private:
  struct Pointer {
    Handle<PointerHandler> press;  // empty once its component is gone
    Handle<PointerHandler> drag;
    Vector2 pressPosition;
    bool dragging = false;
    bool inside = false;
  };
  Input* TheInput() const;
  // Points the input's pointer-over-interface test at this world's canvases.
  void InstallHitTest();
  Handle<PointerHandler> HandlerAt(Vector2 screen, bool press) const;

  std::map<int, Pointer> _pointers;
  Handle<PointerHandler> _selected;
  Input* _hitTestOn = nullptr;
};

}  // namespace engine
