/*
 * Collects states, transitions and parameters through calls that return the controller itself, so
 * they can be chained. Names are not checked here; they are resolved when an animator looks them
 * up.
 */
#include "platform/anim/AnimatorController.h"

namespace engine {

AnimatorController& AnimatorController::State(std::string name, float length, bool loop, float speed) {
  // A length of zero or less becomes 1, because the animator divides by it.
  _states.push_back({std::move(name), length > 0.0f ? length : 1.0f, loop, speed});
  return *this;
}

AnimatorController& AnimatorController::Transition(AnimatorTransition transition) {
  _transitions.push_back(std::move(transition));
  return *this;
}

AnimatorController& AnimatorController::Parameter(std::string name, AnimatorParameterType type,
                                                  int defaultValue) {
  _parameters.push_back({std::move(name), type, defaultValue});
  return *this;
}

const AnimatorStateDesc* AnimatorController::FindState(const std::string& name) const {
  // The result points into the vector, so adding a state later may invalidate it. With duplicate
  // names the first one wins.
  for (const auto& s : _states)
    if (s.name == name) return &s;
  return nullptr;
}

const std::string& AnimatorController::defaultState() const {
  static const std::string none;
  return _states.empty() ? none : _states.front().name;
}

}  // namespace engine
