#pragma once
// The description an animator runs: named states with a length, and transitions between them
// guarded by conditions on named parameters and optionally by an exit time. Built in code by the
// scene; shared by every animator that plays it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum AnimatorParameterType { ParameterBool = 0, ParameterInt = 1, ParameterTrigger = 2 };

struct AnimatorCondition {
  enum Mode { If = 0, IfNot = 1, Equals = 2, NotEqual = 3, Greater = 4, Less = 5 };
  std::string parameter;
  Mode mode = If;  // If/IfNot for bools and triggers, the others compare an int with `threshold`
  int threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state (not from the target itself)
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state at which it may leave
  float duration = 0.0f;  // seconds of blending, during which the source stays the current state
};

struct AnimatorStateDesc {
  std::string name;
  float length = 1.0f;  // seconds of one pass at speed 1
  bool loop = true;
  float speed = 1.0f;
};

class AnimatorController {
 public:
  // The first state added is the default state.
  AnimatorController& State(std::string name, float length = 1.0f, bool loop = true, float speed = 1.0f);
  AnimatorController& Transition(AnimatorTransition transition);
  AnimatorController& Parameter(std::string name, AnimatorParameterType type, int defaultValue = 0);

  const std::vector<AnimatorStateDesc>& states() const { return _states; }
  const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
  struct ParameterDesc {
    std::string name;
    AnimatorParameterType type;
    int defaultValue;
  };
  const std::vector<ParameterDesc>& parameters() const { return _parameters; }
  const AnimatorStateDesc* FindState(const std::string& name) const;
  const std::string& defaultState() const;

  // The transitions with their names resolved, for the per-frame checks: states by index (the first
  // state of a name, as FindState finds it) and condition parameters by a slot in `slotNames`.
  struct ResolvedCondition {
    std::size_t slot;
    AnimatorCondition::Mode mode;
    int threshold;
    bool trigger;  // a declared trigger: reset when its transition is taken
  };
  struct ResolvedTransition {
    int from;  // -1: from any state; -2: a state that does not exist
    int to;    // -1: a state that does not exist
    std::vector<ResolvedCondition> conditions;
  };
  struct Resolved {
    std::vector<std::string> slotNames;
    std::vector<ResolvedTransition> transitions;
  };
  const Resolved& resolved() const;
  // Changes with every edit; unique across controllers, so a cache keyed by it never mistakes one
  // controller for another.
  std::uint64_t version() const { return _version; }
  // The index of the first state named like `state`'s name, -1 for none.
  int StateIndex(const std::string& name) const;

 private:
  void Edited();

  std::uint64_t _version = NextVersion();
  static std::uint64_t NextVersion();
  mutable std::vector<Resolved> _resolved;  // empty until first asked for, emptied by each edit
  std::vector<AnimatorStateDesc> _states;
  std::vector<AnimatorTransition> _transitions;
  std::vector<ParameterDesc> _parameters;
};

}  // namespace engine
