#include "market/SellerLook.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

void SellerLook::Update() {
  if (!animator || !renderer) return;
  // Parameter names as strings once, so a frame looks them up without building any.
  static const std::string walkingName = "walking", notRunningName = "walking_not_running",
                           packageName = "hasPackage", loadName = "load", unloadName = "unload";
  const bool walking = animator->GetBool(walkingName) || animator->GetBool(notRunningName);
  const bool carrying = animator->GetBool(packageName);
  // The pose as a small code; the sprite is looked up (by name) only when it changes.
  int code = 0;  // idle
  if (walking) {
    _walkTime += clock().deltaTime() * animator->speed;
    const int frame = static_cast<int>(_walkTime * 6.0f) % 2;
    code = (carrying ? 10 : 20) + frame;
  } else if (view == "right" && animator->GetBool(loadName)) {
    code = 1;
  } else if (view == "left" && animator->GetBool(unloadName)) {
    code = 2;
  } else if (carrying) {
    code = 10;
  }
  if (code == _poseCode && renderer->sprite) return;
  _poseCode = code;
  std::string pose = "idle";
  if (code >= 10) pose = (code >= 20 ? "walk" : "carry") + std::to_string(code % 10);
  if (code == 1) pose = "load";
  if (code == 2) pose = "unload";
  renderer->sprite = MarketArt::SellerPose(character, view, pose);
}
