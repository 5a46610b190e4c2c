#include "guidance/TutorialFinger.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/RectTransform.h"
#include "presentation/MainCamera.h"

namespace {

constexpr float InViewTolerance = 0.01f;  // the camera's smooth scroll stops this close to its target

}  // namespace

void TutorialFinger::Awake() {
  if (hand) _default = hand->localPosition();
}

std::optional<engine::Vector2> TutorialFinger::span() const {
  if (!_target) return std::nullopt;
  const auto it = extents.find(_step);
  const Extent e = it != extents.end() ? it->second : Extent{};
  return engine::Vector2{_target->y - e.below, _target->y + e.above};
}

std::optional<engine::Vector2> TutorialFinger::clearView() const {
  if (!camera) return std::nullopt;
  const float y = camera->scrollPosition();
  const float half = camera->orthographicSize();
  return engine::Vector2{y - half + FrameMargin, y + half - camera->topCoverUnits() - FrameMargin};
}

bool TutorialFinger::InView() const {
  const auto s = span();
  const auto v = clearView();
  return s && v && s->x >= v->x - InViewTolerance && s->y <= v->y + InViewTolerance;
}

// Scrolls the camera the least way that brings the whole target into the clear view; a target taller
// than the view is centred. When the target first appears the hand waits until the camera is there;
// on the way back to a target scrolled away it stays on it.
void TutorialFinger::Frame(bool first) {
  _framing = _returning = false;
  if (InView()) return;
  const auto s = span();
  const auto v = clearView();
  if (!s || !v) return;
  float dy = 0.0f;
  if (s->y - s->x > v->y - v->x)
    dy = (s->x + s->y) * 0.5f - (v->x + v->y) * 0.5f;
  else if (s->y > v->y)
    dy = s->y - v->y;
  else
    dy = s->x - v->x;
  camera->ScrollTo(camera->scrollPosition() + dy);
  (first ? _framing : _returning) = camera->scrollingToTarget();
}

// While the hand shows: the player's scrolling is noted; a target left out of view comes back after a
// while without it.
void TutorialFinger::Keep() {
  const double now = clock().time().seconds;
  const float y = camera->scrollPosition();
  if (camera->panning() || camera->scrollVelocity() != 0.0f || std::abs(y - _lastCameraY) > MovedEpsilon)
    _lastScroll = now;
  if (_framing || _returning) {
    // The player took over, or the camera got as near as its limits allow.
    if (camera->panning() || !camera->scrollingToTarget()) _framing = _returning = false;
    return;
  }
  if (!InView() && now - _lastScroll >= ViewReturnSeconds) Frame(false);
}

void TutorialFinger::LateUpdate() {
  _tip.reset();
  _target.reset();
  if (_step != 0) {
    const auto it = targets.find(_step);
    if (it != targets.end() && it->second) _target = it->second();
  }
  if (!onCanvas && camera) {
    if (!_target) {
      _framing = _returning = false;
    } else if (_frameAgain || !_hadTip) {
      _frameAgain = false;
      _lastScroll = clock().time().seconds;
      Frame(true);
    } else {
      Keep();
    }
    _hadTip = _target.has_value();
    _lastCameraY = camera->scrollPosition();
  }
  if (!_framing) _tip = _target;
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
    hand->SetLocalPosition({_tip->x, _tip->y - bob, _default.z});
  }
}
