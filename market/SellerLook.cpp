#include "market/SellerLook.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

void SellerLook::Update() {
  if (!animator || !renderer) return;
  const bool walking = animator->GetBool("walking") || animator->GetBool("walking_not_running");
  const bool carrying = animator->GetBool("hasPackage");
  std::string pose = "idle";
  if (walking) {
    _walkTime += clock().deltaTime() * animator->speed;
    const int frame = static_cast<int>(_walkTime * 6.0f) % 2;
    pose = (carrying ? "carry" : "walk") + std::to_string(frame);
  } else if (view == "right" && animator->GetBool("load")) {
    pose = "load";
  } else if (view == "left" && animator->GetBool("unload")) {
    pose = "unload";
  } else if (carrying) {
    pose = "carry0";
  }
  renderer->sprite = MarketArt::SellerPose(character, view, pose);
}
