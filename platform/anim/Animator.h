#pragma once
// Runs an animator controller on an object: bool, int and trigger parameters, the current state
// and its normalized time (passes of its length; looping states keep counting up), and timed
// transitions. Each frame it advances by the frame time, then takes the first transition (in the
// controller's order, from the current state or from any state) whose conditions hold and whose
// exit time has passed; triggers it used are reset. While a transition blends, the source is still
// the current state; the target becomes current when the blend time is over.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;
  float length = 0.0f;
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
};

class Animator final : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.0f;
  // Called with the state's name when a state becomes current (by a transition or Play).
  std::function<void(const std::string&)> onStateChanged;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);

  // Jumps to a state at a normalized time at once (no blend); unknown names are ignored.
  void Play(const std::string& state, float normalizedTime = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  // The current state's name (empty before the animator has started) and normalized time, read
  // without copying (for per-frame checks).
  const std::string& currentStateName() const;
  float currentNormalizedTime() const { return _current ? _current->time : 0.0f; }
  // The target of the running transition, if one is blending.
  std::optional<AnimatorStateInfo> GetNextAnimatorStateInfo() const;
  bool IsInTransition() const { return _next.has_value(); }

  void Awake() override { EnsureStarted(); }
  void Update() override;
  // Moves the animator on by `seconds` (Update does this with the frame time).
  void Advance(float seconds);

 private:
  struct Running {
    const AnimatorStateDesc* state;
    float time = 0.0f;  // normalized
  };
  void EnsureStarted();
  bool Holds(const AnimatorController::ResolvedTransition& t, const AnimatorTransition& desc) const;
  void ConsumeTriggers(const AnimatorController::ResolvedTransition& t);
  void BindSlots();
  void Enter(const AnimatorStateDesc& state, float normalizedTime);
  static float Step(const Running& r, float seconds);

  std::map<std::string, int> _values;  // bools and triggers as 0/1
  // The values of the controller's condition slots (entries of _values: map nodes stay put).
  std::vector<int*> _slots;
  std::uint64_t _slotsVersion = 0;
  std::optional<Running> _current;
  std::optional<Running> _next;
  float _blendElapsed = 0.0f;
  float _blendDuration = 0.0f;
  const AnimatorController* _startedWith = nullptr;
};

}  // namespace engine
