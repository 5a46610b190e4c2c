#pragma once
// Turns each frame's touches into handler calls on the touched scene objects, and single-finger drags
// into camera pans. The one place that orders a frame's touch handling, for every touch in the
// platform's order:
//   1. the debug overlay follows the finger; a touch-down is logged ("Clicked");
//   2. while the story teller is open, a touch-down goes to it and nothing else gets this frame's touches;
//   3. a touch over an interface element is left to the widgets;
//   4. while a dialog is open, the scene gets nothing more this frame;
//   5. a point ray at the touch finds the scene object, whose receivers get OnTouchDown / Over / Up /
//      Pressed by the touch's phase;
// and after the loop, with exactly one finger down and no dialog open, the camera pans with it.
//
// The target of a ray is the frontmost receiver under the point: of the boxes at the point (on the
// ray layers), each leads to the nearest object from its own up through its parents that has a
// engine::TouchReceiver; boxes that lead to none (visitors, scenery) are passed through. Of those
// objects the nearest to the camera (smallest z) wins, and on equal depth a child over its parent (a
// coin over its workshop).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vector.h"
#include "platform/input/Touch.h"
#include "platform/physics/Physics2D.h"

namespace engine {
class Camera;
class GameObject;
class Input;
class TouchReceiver;
}  // namespace engine
class ClickIndicator;
class DialogRequests;
class MainCamera;

class GlobalTouchHandler final : public engine::Component {
 public:
  // Scene settings; the defaults are the installed instances.
  MainCamera* mainCamera = nullptr;
  ClickIndicator* clickIndicator = nullptr;  // the debug overlay; none on release builds
  // Gets OnTouchDown while the story teller is open (none: such taps go nowhere).
  engine::TouchReceiver* storyTeller = nullptr;
  // Required: while a dialog or the story teller is open the scene gets no taps.
  DialogRequests* dialogs = nullptr;
  engine::Input* input = nullptr;
  engine::Camera* camera = nullptr;  // default: the main camera's
  int rayLayers = engine::Physics2D::DefaultRaycastLayers;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The receiver object under a world point, or nullptr (exposed for tests and tools).
  engine::GameObject* TargetAt(engine::Vector2 world) const;
  engine::GameObject* pressedTarget() const { return _touchTargetPressed.Get(); }

 private:
  void Send(engine::GameObject& target, void (engine::TouchReceiver::*handler)()) const;
  void ResolveReferences();

  engine::Handle<engine::GameObject> _touchTargetPressed;  // reads as none once the object is gone
  engine::Vector2 _touchTargetPressedStartPosition;        // screen pixels; (0, 0) means none
};
