/*
 * Polls the animator's trigger each frame and consumes it, so setting it again mid-play restarts
 * the effect from its first position. Awake has to store the target's local start before the first
 * Update, since each play begins there and ends by putting the target back. In between, the target
 * moves along a straight world-space line while Fade sets the opacity of its whole subtree.
 */
#include "market/TriggeredFlash.h"

#include <algorithm>

#include "market/WorldText.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace {

void Fade(engine::GameObject& o, float alpha) {
  if (auto* sr = o.GetComponent<engine::SpriteRenderer>()) sr->color.a = alpha;
  if (auto* t = o.GetComponent<WorldText>()) {
    t->color.a = alpha;
    t->outline.a = alpha;
  }
  for (engine::GameObject* c : o.children())
    Fade(*c, alpha);
}

}  // namespace

void TriggeredFlash::Awake() {
  if (!target) return;
  _start = target->localPosition();
  target->SetActive(false);
}

void TriggeredFlash::Update() {
  if (!animator || !target) return;
  if (animator->GetBool(trigger)) {
    animator->ResetTrigger(trigger);
    _remaining = duration;
    _travel = travel;
    target->SetLocalPosition(_start);
    _startWorld = target->position();
    if (destination && destination->activeInHierarchy()) {
      const engine::Vector3 to = destination->position();
      _travel = engine::Vector3{to.x - _startWorld.x, to.y - _startWorld.y, 0.0f};
    }
    target->SetActive(true);
  }
  if (_remaining <= 0.0f) return;
  _remaining -= clock().deltaTime();
  const float t = std::clamp(1.0f - _remaining / duration, 0.0f, 1.0f);
  // In world space: the effect leaves a walking seller where it began.
  target->SetPosition(_startWorld + _travel * t);
  // Full opacity for the first 70 % of the play, then a linear fall: t = 0.85 gives 0.15 / 0.3 =
  // 0.5.
  Fade(*target, t < 0.7f ? 1.0f : (1.0f - t) / 0.3f);
  if (_remaining <= 0.0f) {
    target->SetActive(false);
    target->SetLocalPosition(_start);
  }
}
