/*
 * Translates scroll requests into calls on a MainCamera, taken from the component's own field or,
 * when that is null, from MainCamera::Instance(); without either, a request does nothing.
 */
#include "presentation/Scroller.h"

#include "presentation/MainCamera.h"
#include "state/GlobalState.h"

namespace {

MainCamera* Resolve(MainCamera* set) {
  return set ? set : MainCamera::Instance();
}

}  // namespace

void Scroller::ScrollTo(PositionType type, float value) {
  MainCamera* camera = Resolve(mainCamera);
  if (!camera) return;
  switch (type) {
    case None:
      break;
    case Top:
      camera->ScrollToTop();
      break;
    case Bottom:
      camera->ScrollToBottom();
      break;
    case Value:
      camera->ScrollTo(value);
      break;
    case FirstBuilding:
      // With the foot at y = 5, ScrollTo gets 5 - 1 = 4.
      if (root)
        camera->ScrollTo(root->BuildingPosition(0).y - FirstBuildingCameraBelow);
      else
        camera->ScrollToTop();
      break;
  }
}

void ScrollHelper::OnScrollUp() {
  // Up is the larger value: 4 becomes 5.
  if (MainCamera* camera = Resolve(mainCamera)) camera->SetScrollPosition(camera->scrollPosition() + 1.0f);
}

void ScrollHelper::OnScrollDown() {
  if (MainCamera* camera = Resolve(mainCamera)) camera->SetScrollPosition(camera->scrollPosition() - 1.0f);
}
