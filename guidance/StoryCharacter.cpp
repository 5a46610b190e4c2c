/*
 * Drives a speaker picture made of a body and a face from an animator: callers set a state and an
 * expression number, and Update reads both back to choose the sprites. The animator supplies state
 * and timing, while the images are swapped here. Awake must have found or added the animator
 * first, as the setters do nothing without one.
 */
#include "guidance/StoryCharacter.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Image.h"

namespace {

// Indexed by StoryAnimations::Animations and in step with poses, and also used as animator state
// names, so the order must match both.
constexpr const char* Names[] = {"Idle", "Hurt", "Spell", "Bow", "Swing", "Thrust"};
constexpr float OneShotSeconds = 1.2f;  // every animation but Idle plays this long, then returns
constexpr float IdleSeconds = 1.6f;

}  // namespace

const char* StoryCharacter::AnimationName(StoryAnimations::Animations a) {
  const int i = static_cast<int>(a);
  return i >= 0 && i < 6 ? Names[i] : Names[0];
}

std::shared_ptr<const engine::AnimatorController> StoryCharacter::MakeController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->State("Idle", IdleSeconds, true);
  for (int i = 1; i < 6; ++i) {
    c->State(Names[i], OneShotSeconds, false);
    engine::AnimatorTransition back;
    back.from = Names[i];
    back.to = "Idle";
    // Exit time 1.0 is the full length of the state, so a one-shot hands back to Idle after 1.2
    // seconds.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    c->Transition(back);
  }
  c->Parameter("Expression", engine::ParameterInt, StoryAnimations::Smile);
  return c;
}

void StoryCharacter::Awake() {
  _animator = gameObject().GetComponent<engine::Animator>();
  if (!_animator) _animator = &gameObject().AddComponent<engine::Animator>();
  if (!_animator->controller) _animator->controller = MakeController();
}

void StoryCharacter::SetExpression(StoryAnimations::Expressions e) {
  if (_animator) _animator->SetInteger("Expression", static_cast<int>(e));
}

void StoryCharacter::PlayAnimation(StoryAnimations::Animations a) {
  if (_animator) _animator->Play(AnimationName(a));
}

std::string StoryCharacter::currentState() const {
  return _animator ? _animator->GetCurrentAnimatorStateInfo().name : std::string(Names[0]);
}

void StoryCharacter::Update() {
  if (!_animator) return;
  const engine::AnimatorStateInfo info = _animator->GetCurrentAnimatorStateInfo();
  int pose = 0;
  for (int i = 0; i < 6; ++i)
    if (info.name == Names[i]) pose = i;
  // Two frames per pose: the one-shot animations hold their second (the strike) from half time on,
  // the idle breathes between them.
  const float phase = info.normalizedTime - std::floor(info.normalizedTime);
  // Idle loops, so only the fraction counts: 2.75 loops give phase 0.75 and frame 1. One-shots use
  // the raw time and change frame at 0.35, which is 0.42 seconds into 1.2.
  const std::size_t frame = pose == 0 ? (phase < 0.5f ? 0 : 1) : (info.normalizedTime < 0.35f ? 0 : 1);
  // A pose with a single sprite shows it for both frames; one without sprites leaves the body as
  // it was.
  if (body && !poses[pose].empty()) body->sprite = poses[pose][std::min(frame, poses[pose].size() - 1)];
  const int e = _animator->GetInteger("Expression");
  if (face && e >= 1 && e <= 3 && faces[e - 1]) face->sprite = faces[e - 1];
}
