#include "guidance/TutorialFinger.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/RectTransform.h"

void TutorialFinger::Awake() {
  if (hand) _default = hand->localPosition();
}

void TutorialFinger::LateUpdate() {
  _tip.reset();
  if (_step != 0) {
    const auto it = targets.find(_step);
    if (it != targets.end() && it->second) _tip = it->second();
  }
  if (!hand) return;
  hand->SetActive(_tip.has_value());
  if (!_tip) return;
  // A press-like bob: the hand moves a little below its target and back, twice a second.
  const double t = clock().time().seconds;
  const float bob = bobAmplitude * (onCanvas ? 60.0f : 1.0f) *
                    static_cast<float>(0.5 + 0.5 * std::sin(t * 2.0 * 3.14159265358979 * 1.4));
  if (onCanvas) {
    if (auto* rt = hand->GetComponent<engine::RectTransform>())
      rt->anchoredPosition = {_tip->x, _tip->y - bob};
  } else {
    // In its holder's space: the tutorial moves the holder to keep the hand in view.
    hand->SetLocalPosition({_tip->x, _tip->y - bob, _default.z});
  }
}
