/*
 * Routes each touch of the frame to the world object under it, then feeds a lone finger to the
 * camera's pan. An open story teller, the interface and an open modal dialog can each hold a touch
 * back before TargetAt picks an object and Send calls its receivers. The pressed object and its
 * start position are kept between frames, so that a release can be recognised as a press on the
 * object that took the touch down.
 */
#include "presentation/GlobalTouchHandler.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchReceiver.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "presentation/ClickIndicator.h"
#include "presentation/MainCamera.h"
#include "state/DialogRequests.h"
#include "state/Tracking.h"

namespace {

bool HasReceiver(const engine::GameObject& object) {
  // A destroyed component can still be in the list and does not count, so an object with no other
  // receiver passes the touch up to its parents.
  for (const auto& c : object.components())
    if (!c->destroyed() && dynamic_cast<engine::TouchReceiver*>(c.get())) return true;
  return false;
}

// The nearest object from `object` up through its parents that has a receiver.
engine::GameObject* ReceiverObject(engine::GameObject* object) {
  for (; object; object = object->parent())
    if (HasReceiver(*object)) return object;
  return nullptr;
}

}  // namespace

void GlobalTouchHandler::Awake() {
  if (!dialogs) throw std::logic_error("GlobalTouchHandler: no dialog router");
}

void GlobalTouchHandler::Start() {
  ResolveReferences();
}

// Fills only what is still unset. Update calls it again each frame, so an instance installed after
// Start is picked up too. The camera beside the main camera component goes before the world's main
// one.
void GlobalTouchHandler::ResolveReferences() {
  if (!mainCamera) mainCamera = MainCamera::Instance();
  if (!input) input = engine::Input::Instance();
  if (!camera && mainCamera) camera = mainCamera->gameObject().GetComponent<engine::Camera>();
  if (!camera) camera = engine::Camera::Main(world());
}

// Compares the receivers reached from all boxes under the point and keeps the one with the lowest
// z: among z values 0, -1 and 2, the one at -1 wins. On equal z a child beats the parent held so
// far; otherwise the first one found stays. Null when no box leads to a receiver.
engine::GameObject* GlobalTouchHandler::TargetAt(engine::Vector2 point) const {
  engine::GameObject* best = nullptr;
  for (engine::BoxCollider2D* box : engine::Physics2D::OverlapPointAll(world(), point, rayLayers)) {
    engine::GameObject* target = ReceiverObject(&box->gameObject());
    if (!target || target == best) continue;
    if (!best) {
      best = target;
      continue;
    }
    const float z = target->position().z;
    const float bestZ = best->position().z;
    if (z < bestZ || (z == bestZ && target->IsChildOf(*best))) best = target;
  }
  return best;
}

void GlobalTouchHandler::Send(engine::GameObject& target, void (engine::TouchReceiver::*handler)()) const {
  // Collected first: a handler may add or remove components.
  std::vector<engine::TouchReceiver*> receivers;
  for (const auto& c : target.components())
    if (!c->destroyed())
      if (auto* r = dynamic_cast<engine::TouchReceiver*>(c.get())) receivers.push_back(r);
  for (engine::TouchReceiver* r : receivers)
    (r->*handler)();
}

void GlobalTouchHandler::Update() {
  ResolveReferences();
  if (!input) return;
  const std::vector<engine::Touch> touches = input->touches();  // a handler may change the input
  for (const engine::Touch& touch : touches) {
    const engine::Vector3 world =
        camera ? camera->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}) : engine::Vector3{};
    if (clickIndicator && clickIndicator->isActiveAndEnabled()) {
      if (touch.phase == engine::TouchBegan) {
        clickIndicator->ShowClick(world);
        clickIndicator->StartSwipe(touch.position);
      } else if (touch.phase == engine::TouchMoved) {
        clickIndicator->Swipe(touch.position);
      } else if (touch.phase == engine::TouchEnded) {
        clickIndicator->EndSwipe();
      }
    }
    if (touch.phase == engine::TouchBegan) {
      // Logged before the dialog checks, so touches that a dialog or the story teller holds back
      // are recorded as well.
      Tracking::LogClicked(touch.position.x, touch.position.y, world.x, world.y,
                           mainCamera ? mainCamera->currentScrollPosition() : world.y);
      if (dialogs->isStoryTellerOpen) {
        if (storyTeller) storyTeller->OnTouchDown();
        // Ends the whole update, so neither the remaining touches nor the camera pan are handled
        // in this frame.
        return;
      }
    }
    if (dialogs->isStoryTellerOpen) return;
    if (input->IsPointerOverInterface(touch.fingerId)) continue;
    // Read anew for each touch, since a handler run for an earlier one may have opened a dialog.
    if (dialogs->isModalOpen) return;
    engine::GameObject* target = TargetAt(world.xy());
    if (!target) continue;
    switch (touch.phase) {
      case engine::TouchBegan:
        // Stored as a handle because the target may be destroyed before the finger lifts; it then
        // no longer matches on release.
        _touchTargetPressed = engine::Handle<engine::GameObject>(*target);
        _touchTargetPressedStartPosition = touch.position;
        Send(*target, &engine::TouchReceiver::OnTouchDown);
        break;
      case engine::TouchMoved:
        _touchTargetPressed.Reset();  // a drag: the release will not count as a press
        Send(*target, &engine::TouchReceiver::OnTouchOver);
        break;
      case engine::TouchStationary:
        Send(*target, &engine::TouchReceiver::OnTouchOver);
        break;
      case engine::TouchEnded:
      case engine::TouchCanceled: {
        Send(*target, &engine::TouchReceiver::OnTouchUp);
        // Worked out before the stored state is cleared. A finger that goes down and lifts on the
        // same object without a move gives OnTouchUp and then OnTouchPressed; after a move over a
        // target the handle is empty and only OnTouchUp is sent. A start position of (0, 0) stands
        // for none stored.
        const bool pressed =
            target == _touchTargetPressed.Get() && !(_touchTargetPressedStartPosition == engine::Vector2{});
        _touchTargetPressed.Reset();
        _touchTargetPressedStartPosition = {};
        // OnTouchUp may have destroyed the target, so it is checked again before the second call.
        if (pressed && !target->destroyed()) Send(*target, &engine::TouchReceiver::OnTouchPressed);
        break;
      }
    }
  }
  // With two or more touches in the frame, the camera gets no pan calls.
  if (touches.size() == 1 && mainCamera) {
    const engine::Touch& touch = touches.front();
    // A tap that opened a dialog still ends the pan its finger began, or the camera would wait for a
    // finger that is gone (and count as dragged until the next touch).
    if (dialogs->isModalOpen) {
      if (touch.phase == engine::TouchEnded && mainCamera->panning()) mainCamera->OnPanEnd(touch);
      return;
    }
    if (touch.phase == engine::TouchBegan)
      mainCamera->OnPanStart(touch);
    else if (touch.phase == engine::TouchMoved)
      mainCamera->OnPan(touch);
    else if (touch.phase == engine::TouchEnded)
      mainCamera->OnPanEnd(touch);
  }
}
