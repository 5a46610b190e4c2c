/*
 * Small HUD parts: a progress bar that scales its fill, a button that replays its entry animation,
 * and a frame rate display.
 */
#include "ui/HudWidgets.h"

#include <algorithm>
#include <cstdio>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/Text.h"

// Takes the fill's scale once, before the first change, as the width of a full bar; a later
// reading would take a shrunken bar for full.
void EnhancedProgressBar::Remember() {
  if (_remembered || !fill) return;
  _localScale = fill->localScale();
  _fullScaleX = _localScale.x;
  _remembered = true;
}

void EnhancedProgressBar::Awake() {
  Remember();
}

void EnhancedProgressBar::UpdateProgress(float progress) {
  Remember();
  if (hidden && progress > 0.0f) {
    if (hideWrapper) hideWrapper->SetActive(true);
    hidden = false;
  } else if (!hidden && progress <= 0.0f && autoHide) {
    if (hideWrapper) hideWrapper->SetActive(false);
    hidden = true;
    return;
  }
  if (!fill) return;
  // Progress is limited to 0 … 1: with a full scale of 2, 0.5 gives 1 and 1.4 gives 2.
  const float x = progress < 0.0f ? 0.0f : std::min(1.0f, progress) * _fullScaleX;
  fill->SetLocalScale({x, _localScale.y, _localScale.z});
}

void SquaredButton::OnEnable() {
  if (hasBeenDisabled && animator) animator->SetTrigger("enter");
}

void DebugStatsDisplay::Update() {
  ++_frames;
  _refreshTimer += clock().unscaledDeltaTime();
  if (_refreshTimer < refreshRate) return;
  char text[32];
  // An average over the whole interval: 30 frames in 0.5 seconds give "60.00 FPS".
  std::snprintf(text, sizeof text, "%.2f FPS",
                static_cast<double>(_frames) / static_cast<double>(_refreshTimer));
  if (fpsDisplay) fpsDisplay->SetText(text);
  _refreshTimer = 0.0f;
  _frames = 0;
}
