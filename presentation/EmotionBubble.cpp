/*
 * Builds the state machine for the bubble's animator and mirrors the animator's current state on
 * the sprite renderer. Awake hooks into the animator's state callback and then applies the present
 * state once, so the sprite is right before any change is reported. Both components are looked up
 * on this object, and without either one the sprite is left as it is.
 */
#include "presentation/EmotionBubble.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

std::shared_ptr<const engine::AnimatorController> EmotionBubble::Controller() {
  // Built on the first call and shared by all later callers, which is why it is handed out as
  // const.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    using Cond = engine::AnimatorCondition;
    auto c = std::make_shared<engine::AnimatorController>();
    c->State("Idle")
        .State("Neutral")
        .State("Sad")
        .State("NeutralPop", 1.5f, false)
        .State("SadPop", 1.5f, false)
        .Parameter("Sad", engine::ParameterBool)
        .Parameter("Neutral", engine::ParameterBool)
        .Parameter("SadTrigger", engine::ParameterTrigger)
        .Parameter("NeutralTrigger", engine::ParameterTrigger);
    c->Transition({"", "SadPop", {{"SadTrigger", Cond::If}}});
    c->Transition({"", "NeutralPop", {{"NeutralTrigger", Cond::If}}});
    c->Transition({"", "Sad", {{"Sad", Cond::If}}});
    // Also asks for "Sad" to be off, so with both bools set only the sad transition's conditions
    // hold and the two faces cannot compete.
    c->Transition({"", "Neutral", {{"Neutral", Cond::If}, {"Sad", Cond::IfNot}}});
    // Both bools must be off: when "Sad" goes off while "Neutral" is on, this does not hold and
    // the transition to "Neutral" applies.
    c->Transition({"Sad", "Idle", {{"Sad", Cond::IfNot}, {"Neutral", Cond::IfNot}}});
    c->Transition({"Neutral", "Idle", {{"Sad", Cond::IfNot}, {"Neutral", Cond::IfNot}}});
    c->Transition({"SadPop", "Idle", {}, true, 1.0f});
    c->Transition({"NeutralPop", "Idle", {}, true, 1.0f});
    return c;
  }();
  return controller;
}

void EmotionBubble::Awake() {
  auto* animator = gameObject().GetComponent<engine::Animator>();
  if (!animator) return;
  // Keeps a listener that was set earlier: it is moved into the new callback and called first.
  auto previous = std::move(animator->onStateChanged);
  animator->onStateChanged = [this, previous = std::move(previous)](const std::string& state) {
    if (previous) previous(state);
    OnStateChanged(state);
  };
  OnStateChanged(animator->GetCurrentAnimatorStateInfo().name);
}

// A one-shot state shows the same face as its lasting one; a state with any other name clears the
// sprite.
void EmotionBubble::OnStateChanged(const std::string& state) {
  auto* sr = gameObject().GetComponent<engine::SpriteRenderer>();
  if (!sr) return;
  if (state == "Sad" || state == "SadPop")
    sr->sprite = sadSprite;
  else if (state == "Neutral" || state == "NeutralPop")
    sr->sprite = neutralSprite;
  else
    sr->sprite = nullptr;
}
