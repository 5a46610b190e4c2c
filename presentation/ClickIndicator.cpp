/*
 * Drives the touch mark from one clock, _progress, which ShowClick and Swipe set back to zero and
 * Update turns into size, colour and opacity. Start records the mark's own scale and colour, and
 * each frame is computed from those, so changes never pile up. The swipe line has no clock: its
 * two points stay until EndSwipe clears them.
 */
#include "presentation/ClickIndicator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/SwipeLine.h"

namespace {

float Lerp(float from, float to, float t) {
  return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void ClickIndicator::Start() {
  if (!debugDevice) {
    // Switched off for good (hidden rather than removed, so references to it stay valid).
    gameObject().SetActive(false);
    return;
  }
  if (indicator) {
    _indicatorScale = indicator->gameObject().localScale();
    _indicatorColor = indicator->color;
    indicator->color = _indicatorColor.WithAlpha(0.0f);
  }
}

engine::Vector3 ClickIndicator::ToWorld(engine::Vector2 screen) const {
  engine::Vector3 w =
      mainCamera ? mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3{};
  w.z = OverlayZ;
  return w;
}

void ClickIndicator::ShowClick(engine::Vector3 world) {
  if (indicator) indicator->gameObject().SetPosition({world.x, world.y, OverlayZ});
  _progress = 0.0f;
}

void ClickIndicator::StartSwipe(engine::Vector2 screenPosition) {
  _swipeStartScreen = {screenPosition.x, screenPosition.y, 0};
  if (swipeIndicator) {
    const engine::Vector3 w = ToWorld(screenPosition);
    swipeIndicator->points = {w, w};
  }
}

void ClickIndicator::Swipe(engine::Vector2 screenPosition) {
  const engine::Vector3 current = ToWorld(screenPosition);
  // The start is kept in screen pixels and converted again on each call, so the line still begins
  // at the touched spot of the screen if the camera has moved.
  if (swipeIndicator) swipeIndicator->points = {current, ToWorld(_swipeStartScreen.xy())};
  if (indicator) indicator->gameObject().SetPosition(current);
  _progress = 0.0f;
}

void ClickIndicator::EndSwipe() {
  if (swipeIndicator) swipeIndicator->points.clear();
}

void ClickIndicator::Update() {
  if (!indicator) return;
  // The clock starts at the largest float, so the mark stays hidden until a first report.
  // Returning here also stops the clock once the fade is over.
  if (_progress > FadeDuration) {
    indicator->color = indicator->color.WithAlpha(0.0f);
    return;
  }
  // Runs past 1 after half a second, and Lerp's clamp then holds the end values: at _progress 1.0
  // this is 2, the scale stays 1.3 and the opacity is 0.5.
  const float scaleT = _progress / ScaleDuration;
  const float scale = Lerp(2.0f, 1.3f, scaleT);
  engine::GameObject& mark = indicator->gameObject();
  mark.SetLocalScale({_indicatorScale.x * scale, _indicatorScale.y * scale, mark.localScale().z});
  indicator->color = {_indicatorColor.r, Lerp(0.0f, 1.0f, scaleT), Lerp(0.0f, 1.0f, scaleT),
                      Lerp(1.0f, 0.0f, _progress / FadeDuration)};
  _progress += clock().deltaTime();
}
