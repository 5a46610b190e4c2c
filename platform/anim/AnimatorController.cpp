/*
 * Builds an animation state graph through chained calls and turns its names into indices on
 * demand. State, Transition and Parameter each append an entry and then call Edited, which takes a
 * new version number and drops the cached resolution. The next resolved() call rebuilds it from
 * the full lists, so a transition may be added before the states it names.
 */
#include "platform/anim/AnimatorController.h"

#include <atomic>

namespace engine {

std::uint64_t AnimatorController::NextVersion() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

void AnimatorController::Edited() {
  _version = NextVersion();
  // Ends the life of any reference resolved() handed out earlier.
  _resolved.clear();
}

int AnimatorController::StateIndex(const std::string& name) const {
  for (std::size_t i = 0; i < _states.size(); ++i)
    if (_states[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimatorController::Resolved& AnimatorController::resolved() const {
  if (!_resolved.empty()) return _resolved.front();
  Resolved r;
  for (const AnimatorTransition& t : _transitions) {
    ResolvedTransition out;
    out.from = t.from.empty() ? -1 : StateIndex(t.from);
    // Keeps an unknown source name apart from -1, which would let the transition leave any state.
    if (!t.from.empty() && out.from < 0) out.from = -2;
    out.to = StateIndex(t.to);
    for (const AnimatorCondition& c : t.conditions) {
      // Conditions on parameters a, b, a get slots 0, 1, 0; an undeclared parameter gets a slot
      // too.
      std::size_t slot = 0;
      while (slot < r.slotNames.size() && r.slotNames[slot] != c.parameter)
        ++slot;
      if (slot == r.slotNames.size()) r.slotNames.push_back(c.parameter);
      bool trigger = false;
      for (const auto& p : _parameters)
        trigger = trigger || (p.name == c.parameter && p.type == ParameterTrigger);
      out.conditions.push_back({slot, c.mode, c.threshold, trigger});
    }
    r.transitions.push_back(std::move(out));
  }
  _resolved.push_back(std::move(r));
  return _resolved.front();
}

AnimatorController& AnimatorController::State(std::string name, float length, bool loop, float speed) {
  // A zero, negative or NaN length becomes 1 second.
  _states.push_back({std::move(name), length > 0.0f ? length : 1.0f, loop, speed});
  Edited();
  return *this;
}

AnimatorController& AnimatorController::Transition(AnimatorTransition transition) {
  _transitions.push_back(std::move(transition));
  Edited();
  return *this;
}

AnimatorController& AnimatorController::Parameter(std::string name, AnimatorParameterType type,
                                                  int defaultValue) {
  _parameters.push_back({std::move(name), type, defaultValue});
  Edited();
  return *this;
}

const AnimatorStateDesc* AnimatorController::FindState(const std::string& name) const {
  // The returned pointer goes into _states, so a later State call may invalidate it.
  for (const auto& s : _states)
    if (s.name == name) return &s;
  return nullptr;
}

const std::string& AnimatorController::defaultState() const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  return _states.empty() ? none : _states.front().name;
}

}  // namespace engine
