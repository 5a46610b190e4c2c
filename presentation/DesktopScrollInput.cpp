/*
 * Turns one frame's wheel movement and navigation keys into a single new scroll target for the
 * camera. Update starts from the target the camera already has, applies the wheel first and then
 * the keys in the order the input lists them, and hands the result over in one ScrollTo.
 */
#include "presentation/DesktopScrollInput.h"

#include <stdexcept>

#include "platform/input/Input.h"
#include "presentation/MainCamera.h"
#include "state/DialogRequests.h"

void DesktopScrollInput::Awake() {
  if (!dialogs) throw std::logic_error("DesktopScrollInput: no dialog router");
}

void DesktopScrollInput::Update() {
  if (!mainCamera) mainCamera = MainCamera::Instance();
  if (!input) input = engine::Input::Instance();
  if (!mainCamera || !input) return;
  if ((dialogs->isModalOpen || dialogs->isStoryTellerOpen)) return;
  if (mainCamera->panning()) return;  // the finger (or mouse button) holds the camera
  // The orthographic size is half the visible height, so at size 5 a page is 2 * 5 * 0.8 = 8
  // units.
  const float page = 2.0f * mainCamera->orthographicSize() * PageFraction;
  float target = mainCamera->scrollTarget();
  bool move = false;
  if (input->wheel() != 0.0f) {
    target += input->wheel() * UnitsPerWheelStep;
    move = true;
  }
  for (engine::Input::NavigationKey key : input->keys()) {
    if (key == engine::Input::KeyBack) continue;  // the dialogs' key
    move = true;
    switch (key) {
      case engine::Input::KeyPageUp:
        target += page;
        break;
      case engine::Input::KeyPageDown:
        target -= page;
        break;
      case engine::Input::KeyUp:
        target += UnitsPerArrow;
        break;
      case engine::Input::KeyDown:
        target -= UnitsPerArrow;
        break;
      case engine::Input::KeyHome:
        // Replaces whatever was summed so far; a step key later in the list still counts from this
        // end.
        target = mainCamera->scrollMax();
        break;
      case engine::Input::KeyEnd:
        target = mainCamera->scrollMin();
        break;
      case engine::Input::KeyBack:
        break;
    }
  }
  if (!move) return;
  mainCamera->StopCoasting();
  mainCamera->ScrollTo(target);
}
