#pragma once
// The seller of a workshop: carries a few items in hand, walks between the counter and the shelf to
// restock them and serves one customer at a time. A state machine driven once per frame; it
// completes each sale (revenue, credit, one item out of its hands). Its timings come from the
// workshop's levels and are scaled by the workshop's active manager.

#include <string>

#include "economy/BalancingSeller.h"
#include "platform/core/Component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class Building;
class FollowPath;
class ProgressBar;
class WorldText;

class Seller : public engine::Component {
 public:
  enum class State { idle = 0, outOfStock = 1, forward = 2, deliver = 3, backward = 4, service = 5 };
  // Walking speed between counter and shelf before the split levels apply (units per second).
  static constexpr float BaseWalkSpeed = 3.5f;

  // Scene settings.
  engine::GameObject* sellerPath = nullptr;  // node 0 at the counter, the last node at the shelf
  FollowPath* followPath = nullptr;
  ProgressBar* stateProgressBar = nullptr;  // hidden at creation
  ProgressBar* enhancedStateProgressBar = nullptr;
  engine::GameObject* expressionBubble = nullptr;  // shown while waiting for stock
  engine::Animator* earnMoneyAnimator = nullptr;   // trigger "Bling"
  WorldText* earnMoneyAnimationValue = nullptr;
  WorldText* earnMoneyAnimationBoostedValue = nullptr;
  engine::GameObject* activeEffectWrapper = nullptr;
  engine::GameObject* activeManagerEffectSprite = nullptr;
  engine::Animator* anchorAnimator = nullptr;  // trigger "PushPackage"
  Building* building = nullptr;

  State state() const { return _state; }
  const Balancing::Seller::UpgradeLevels& upgradeLevels() const { return _upgradeLevels; }
  // The workshop record's combined level; setting it re-splits the sub-levels.
  int upgradeLevel() const;
  void SetUpgradeLevel(int value);
  int currentCapacity() const { return _currentCapacityValue; }
  void SetCurrentCapacity(int value);
  int totalCapacity() const { return _totalCapacityValue; }
  void SetTotalCapacity(int value);
  float timedStateTarget() const { return _timedStateTarget; }
  float timedStateCurrent() const { return _timedStateCurrent; }

  // Takes the character's side animators and switches to idle (called by the workshop's start).
  void Begin();
  bool IsBusy() const { return _state != State::idle; }
  void StartService(bool isJoker);
  // The player's tap: one item from the shelf into the hands (true), or the "not possible" sound.
  bool PushPackageToCapacity();
  void PlayPurchaseAnimation(float fixedTime);
  // Re-applies the workshop's active manager spec.
  void ManagerChanged();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Setup();
  void SwitchState(State s);
  void UpdateTimedState();
  void CompleteSale();
  void FaceLeft();
  void FaceRight();
  float WalkSpeed() const;
  int ShelfStock() const;

  bool _isJoker = false;
  State _state = State::idle;
  float _earnMoneyAnimationFontSize = 0.4f;
  Balancing::Seller::UpgradeLevels _upgradeLevels;
  float _timedStateTarget = 0.0f;
  float _timedStateCurrent = 0.0f;
  engine::Animator* _leftAnimator = nullptr;
  engine::Animator* _rightAnimator = nullptr;
  Balancing::Seller::MaxLevels _sellerMaxLevels;
  int _currentCapacityValue = 0;
  int _totalCapacityValue = 0;
  bool _setUp = false;
  bool _begun = false;
};
