#pragma once
// The supplier boat: loads a full cargo at the pier, rows to the workshops in slot order, unloads at
// each as much as its shelf takes, and rows back when it is empty or has passed the last workshop.
// Its state, target slot and cargo live in GameData; its stops are timed on the UTC wall clock.

#include "economy/BalancingPierManager.h"
#include "economy/BalancingSupplier.h"
#include "market/MarketInterfaces.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscription.h"
#include "platform/core/Time.h"
#include "platform/input/TouchReceiver.h"
#include "state/SavedEnums.h"
#include "state/SceneInterfaces.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class Building;
class FollowPath;
class GameData;
class GlobalState;
class ProgressBar;
class WorldText;

class Supplier : public engine::Component,
                 public SupplierInterface,
                 public PierManagerTarget,
                 public engine::TouchReceiver {
 public:
  using State = SupplierState;

  // Scene settings.
  GlobalState* root = nullptr;                // required: the workshops by slot
  engine::GameObject* storagePath = nullptr;  // back to the pier
  FollowPath* followPath = nullptr;           // on NoLayer
  engine::GameObject* rowerTransform = nullptr;
  engine::GameObject* foamParticle = nullptr;  // shown while it plays
  engine::GameObject* roofedBoat = nullptr;
  engine::GameObject* goodsTransform = nullptr;
  engine::GameObject* balanceTransform = nullptr;
  engine::GameObject* boat = nullptr;
  engine::Animator* boatAnimator = nullptr;
  WorldText* balanceText = nullptr;  // "{0} / {1}" items on board, capacity
  bool manualMode = false;           // the tutorial's: the loaded boat leaves only after a tap
  ProgressBar* workProgress = nullptr;
  ProgressBar* enhancedWorkProgress = nullptr;
  engine::GameObject* activeEffectWrapper = nullptr;

  engine::FileTime workingEndTime() const { return _workingEndTime; }
  float workingDuration() const { return _workingDuration; }
  const Balancing::PierManager::Spec& activeManagerSpecs() const { return _activeManagerSpecs; }
  void SetActiveManagerSpecs(const Balancing::PierManager::Spec& spec) override;
  Building* targetBuilding() const { return _targetBuildingInternal.Get(); }
  void SetTargetBuilding(Building* building);
  Balancing::Supplier::Parameters supplierParameters() const override { return _supplierParameters; }
  State state() const;
  // Whether the hull is drawn; the cargo and its counter show only with it.
  bool HullShown() const;

  void Save() override;
  // Resumes a saved round: target, position, manager, and the way it was going.
  void Recover();
  void OnUpgradeLevelChanged();
  bool MoveToNextBuilding();
  void MoveToBuilding();
  void MoveToStorage();
  void UpdateGoods();
  void FollowHull();  // the cargo and the counter shown exactly with the hull
  void ManagerChanged();
  void OnTouchDown() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ComputeParameters();
  void UpdateProgress();
  void SetState(State s);
  engine::FileTime Now() const;
  void PlaceParts(int way);  // 0 at the pier, 1 to a workshop, 2 to the pier

  Balancing::Supplier::Parameters _supplierParameters;
  float _workingDuration = 0.0f;
  engine::FileTime _workingEndTime;
  Balancing::PierManager::Spec _activeManagerSpecs;
  GameData* _gameData = nullptr;
  engine::Handle<Building> _targetBuildingInternal;
  bool _clickedToStart = false;
  engine::Subscription _levelSubscription;
};
