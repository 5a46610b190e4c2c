/*
 * Advances a state machine whose description lives in a shared controller, while parameter values
 * and running times live here. Setters only write values; they take effect at the next Advance,
 * which moves time and then tests transitions. Play and finished transitions both go through
 * Enter, the place where listeners are told. The running states point into the controller, so it
 * must stay alive and unchanged while it is used.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Time.h"

namespace engine {

void Animator::EnsureStarted() {
  // Comparing the controller pointer makes repeated calls cheap and restarts the animator when
  // another controller is assigned. Defaults fill only missing values, so parameters set before
  // the start survive. Entering the default state this way does not call onStateChanged.
  if (!controller || _startedWith == controller.get()) return;
  _startedWith = controller.get();
  for (const auto& p : controller->parameters())
    if (!_values.count(p.name)) _values[p.name] = p.defaultValue;
  _next.reset();
  if (const AnimatorStateDesc* s = controller->FindState(controller->defaultState()))
    _current = Running{s, 0.0f};
}

void Animator::SetBool(const std::string& name, bool value) {
  _values[name] = value ? 1 : 0;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = _values.find(name);
  return it != _values.end() && it->second != 0;
}
void Animator::SetInteger(const std::string& name, int value) {
  _values[name] = value;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = _values.find(name);
  return it == _values.end() ? 0 : it->second;
}
// The trigger stays set until a transition that uses it is taken or it is reset by hand, so it can
// wait for a later state.
void Animator::SetTrigger(const std::string& name) {
  _values[name] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  _values[name] = 0;
}

void Animator::Enter(const AnimatorStateDesc& state, float normalizedTime) {
  _current = Running{&state, normalizedTime};
  _next.reset();
  // Called last, so that the listener already sees the new state and no pending blend, and may
  // call Play itself.
  if (onStateChanged) onStateChanged(state.name);
}

void Animator::Play(const std::string& state, float normalizedTime) {
  // Starting first keeps a later start from replacing the requested state with the default one.
  EnsureStarted();
  if (!controller) return;
  if (const AnimatorStateDesc* s = controller->FindState(state)) Enter(*s, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  if (!_current) return {};
  return {_current->state->name, _current->time, _current->state->length, _current->state->loop};
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  return _current ? _current->state->name : none;
}

std::optional<AnimatorStateInfo> Animator::GetNextAnimatorStateInfo() const {
  if (!_next) return std::nullopt;
  return AnimatorStateInfo{_next->state->name, _next->time, _next->state->length, _next->state->loop};
}

bool Animator::Holds(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    // A parameter that was never set reads as 0, so IfNot holds for it. A transition without
    // conditions depends on its exit time alone.
    const int v = GetInteger(c.parameter);
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::If:
        ok = v != 0;
        break;
      case AnimatorCondition::IfNot:
        ok = v == 0;
        break;
      case AnimatorCondition::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorCondition::NotEqual:
        ok = v != c.threshold;
        break;
      case AnimatorCondition::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorCondition::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return !t.hasExitTime || _current->time >= t.exitTime;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const auto& c : t.conditions)
    for (const auto& p : controller->parameters())
      if (p.name == c.parameter && p.type == ParameterTrigger) _values[c.parameter] = 0;
}

float Animator::Step(const Running& r, float seconds) {
  // Time counts in passes: half a second of a 2-second state at speed 1 adds 0.25. A state that
  // does not loop stops at 1, so an exit time above 1 is never reached there.
  float t = r.time + seconds * r.state->speed / r.state->length;
  if (!r.state->loop && t > 1.0f) t = 1.0f;
  return t;
}

void Animator::Update() {
  Advance(clock().deltaTime());
}

void Animator::Advance(float seconds) {
  EnsureStarted();
  if (!controller || !_current) return;
  // Scaling the seconds here speeds up or slows down the blend as well as the states.
  seconds *= speed;
  _current->time = Step(*_current, seconds);
  if (_next) {
    _next->time = Step(*_next, seconds);
    _blendElapsed += seconds;
    if (_blendElapsed >= _blendDuration) {
      // Copied because Enter clears _next, which would otherwise be the source of its own
      // arguments.
      const Running target = *_next;
      Enter(*target.state, target.time);
    }
    return;  // a blending animator does not start another transition
  }
  for (const AnimatorTransition& t : controller->transitions()) {
    // A transition from any state skips its own target; otherwise it could restart that state on
    // every frame while its conditions hold.
    const bool fromHere = t.from.empty() ? t.to != _current->state->name : t.from == _current->state->name;
    if (!fromHere || !Holds(t)) continue;
    const AnimatorStateDesc* target = controller->FindState(t.to);
    // Tested before the triggers are consumed, so an unknown target neither uses them up nor
    // blocks later transitions.
    if (!target) continue;
    ConsumeTriggers(t);
    if (t.duration <= 0.0f) {
      Enter(*target, 0.0f);
    } else {
      _next = Running{target, 0.0f};
      _blendElapsed = 0.0f;
      _blendDuration = t.duration;
    }
    // At most one transition starts per call, which makes the order in the controller a priority.
    break;
  }
}

}  // namespace engine
