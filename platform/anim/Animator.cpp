/*
 * Steps a controller's state machine through time and decides when it changes state. Parameters
 * are written by name into a map, while conditions read them through pointers to its entries,
 * bound once per controller version. Advance moves the clock first, then either carries on a
 * running blend or looks for a transition. Play, instant transitions and finished blends all go
 * through Enter, which tells the listener; taking up the default state at the start does not.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Time.h"

namespace engine {

// Runs once per controller and again when another is assigned, as it compares pointers. Parameters
// set before the start keep their value; the controller's defaults fill in only the missing ones.
void Animator::EnsureStarted() {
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
void Animator::SetTrigger(const std::string& name) {
  _values[name] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  _values[name] = 0;
}

// The listener is called last, so it already sees the new state and no transition. Dropping
// `_next` is what lets Play cut a blend short.
void Animator::Enter(const AnimatorStateDesc& state, float normalizedTime) {
  _current = Running{&state, normalizedTime};
  _next.reset();
  if (onStateChanged) onStateChanged(state.name);
}

void Animator::Play(const std::string& state, float normalizedTime) {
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

// Conditions refer to parameters by slot number, so the pointers must follow the order of
// slotNames.
void Animator::BindSlots() {
  const auto& names = controller->resolved().slotNames;
  _slots.clear();
  // A parameter read before anything set it reads 0, as an entry of 0 does.
  for (const std::string& name : names)
    _slots.push_back(&_values[name]);
  _slotsVersion = controller->version();
}

// Every condition must hold; with none, the exit time alone decides. Time counts passes, so an
// exit time of 0.9 still holds in a looping state at 1.3.
bool Animator::Holds(const AnimatorController::ResolvedTransition& t, const AnimatorTransition& desc) const {
  for (const auto& c : t.conditions) {
    const int v = *_slots[c.slot];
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
  return !desc.hasExitTime || _current->time >= desc.exitTime;
}

// Called only for the transition that is taken, so a trigger whose transition does not hold yet
// stays set for a later frame. Bools and integers keep their values.
void Animator::ConsumeTriggers(const AnimatorController::ResolvedTransition& t) {
  for (const auto& c : t.conditions)
    if (c.trigger) *_slots[c.slot] = 0;
}

// Half a second at state speed 2 in a state 2 seconds long adds 0.5 passes: from 0.8 a looping
// state goes to 1.3, another stops at 1.
float Animator::Step(const Running& r, float seconds) {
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
  // The animator's speed scales blends too: at speed 2 a blend of 0.4 takes 0.2 seconds. At speed
  // 0 time stands still, but transitions are still checked.
  seconds *= speed;
  _current->time = Step(*_current, seconds);
  if (_next) {
    _next->time = Step(*_next, seconds);
    _blendElapsed += seconds;
    if (_blendElapsed >= _blendDuration) {
      // The target has been running during the blend and goes on from the time it reached, without
      // starting over.
      const Running target = *_next;
      Enter(*target.state, target.time);
    }
    return;  // a blending animator does not start another transition
  }
  // Must come before Holds and ConsumeTriggers, which follow these pointers without a check.
  if (_slotsVersion != controller->version()) BindSlots();
  const auto& resolved = controller->resolved().transitions;
  const auto& transitions = controller->transitions();
  const auto& states = controller->states();
  const bool own =
      !states.empty() && _current->state >= states.data() && _current->state < states.data() + states.size();
  const int current =
      own ? static_cast<int>(_current->state - states.data()) : controller->StateIndex(_current->state->name);
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    const AnimatorController::ResolvedTransition& t = resolved[i];
    // A `from` of -1 stands for any state. Such a transition is skipped when its target is already
    // current, or it would restart that state while its conditions hold.
    const bool fromHere = t.from == -1 ? t.to != current : t.from == current;
    if (!fromHere || !Holds(t, transitions[i])) continue;
    // Skipped before its triggers are used up and before the index reaches the array.
    if (t.to < 0) continue;
    const AnimatorStateDesc* target = &states[static_cast<std::size_t>(t.to)];
    ConsumeTriggers(t);
    // Without a duration the target is current at once; otherwise the listener hears of it only
    // when the blend ends.
    if (transitions[i].duration <= 0.0f) {
      Enter(*target, 0.0f);
    } else {
      _next = Running{target, 0.0f};
      _blendElapsed = 0.0f;
      _blendDuration = transitions[i].duration;
    }
    // At most one transition starts per call, so the controller's order sets the priority.
    break;
  }
}

}  // namespace engine
