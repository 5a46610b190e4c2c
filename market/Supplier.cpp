/*
 * Drives the supplier's boat round the workshops: it fills up at the pier, visits the slots in
 * rising order from 0, hands over what each shelf takes, and returns when its cargo or the row of
 * workshops runs out. Update runs the states, while MoveToNextBuilding, MoveToBuilding and
 * MoveToStorage set the path and the state for each leg. State, target slot and cargo live in
 * GameData, so Recover can resume from them; the work timer and the target handle are members
 * here. Speeds and durations combine the level parameters with the active manager's factors.
 */
#include "market/Supplier.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "economy/VariantFlags.h"
#include "market/Building.h"
#include "market/FollowPath.h"
#include "market/MarketRecord.h"
#include "market/ProgressBar.h"
#include "market/WorldText.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "state/Tracking.h"

namespace {

void SetActive(engine::GameObject* o, bool active) {
  if (o && o->activeSelf() != active) o->SetActive(active);
}

// Only x and y are set; the depth given in the scene is kept.
void PlaceKeepingZ(engine::GameObject* o, float x, float y) {
  if (!o) return;
  o->SetLocalPosition({x, y, o->localPosition().z});
}

bool SameSpec(const Balancing::PierManager::Spec& a, const Balancing::PierManager::Spec& b) {
  return a.name == b.name && a.icon == b.icon && a.activeDuration == b.activeDuration &&
         a.cooldownDuration == b.cooldownDuration && a.loadFactor == b.loadFactor &&
         a.unloadFactor == b.unloadFactor && a.travelFactor == b.travelFactor &&
         a.storageFactor == b.storageFactor && a.costFactor == b.costFactor && a.chance == b.chance;
}

}  // namespace

engine::FileTime Supplier::Now() const {
  return wallClock().UtcNow();
}

// Without game data the boat reads as lying at the pier, and SetState has no effect.
Supplier::State Supplier::state() const {
  return _gameData ? _gameData->supplierState : State::pier;
}

void Supplier::SetState(State s) {
  if (_gameData) _gameData->supplierState = s;
}

// The handle serves the running scene and the slot index serves the saved game, so both are
// changed together here. An index of -1 means no target.
void Supplier::SetTargetBuilding(Building* building) {
  _targetBuildingInternal = building ? engine::Handle<Building>(*building) : engine::Handle<Building>();
  if (_gameData) _gameData->supplierTargetBuildingIndex = building ? building->slot() : -1;
}

void Supplier::Awake() {
  // The root is used without a check when slots are turned into buildings, so its absence is
  // reported at once.
  if (!root) throw std::logic_error("Supplier: no scene root");
  _gameData = FindGameData();
  // The identity spec stands in until SetActiveManagerSpecs is called, because the factors already
  // serve as multipliers and divisors from Start on.
  _activeManagerSpecs = Balancing::PierManager::IdentitySpec();
  if (boat && roofedBoat) SetActive(roofedBoat, true);
  PlaceKeepingZ(rowerTransform, -0.5f, -0.9f);
  if (goodsTransform) {
    goodsTransform->SetLocalPosition({0, 0, goodsTransform->localPosition().z});
    SetActive(goodsTransform, false);
  }
  PlaceKeepingZ(balanceTransform, 0.0f, 1.3f);
  ComputeParameters();
}

void Supplier::OnEnable() {
  if (_gameData && _gameData->channels())
    _levelSubscription =
        _gameData->channels()->onSupplierUpgradeLevelChanged.Subscribe([this] { OnUpgradeLevelChanged(); });
}

void Supplier::OnDisable() {
  // The callback captures this, so the subscription must not outlast the enabled component.
  _levelSubscription.Reset();
}

void Supplier::ComputeParameters() {
  if (!_gameData) return;
  Balancing::Supplier::UpgradeLevels levels;
  if (Variant::Current().hasAdvancedSupplierUpgrades) {
    // In this variant one capacity level feeds both the storage size and the total capacity; the
    // other three levels map one to one.
    levels.storageSizeLevel = _gameData->supplierCapacityLevel;
    levels.totalCapacityLevel = _gameData->supplierCapacityLevel;
    levels.driveSpeedLevel = _gameData->supplierTravelSpeedLevel;
    levels.loadSpeedLevel = _gameData->supplierLoadSpeedLevel;
    levels.unloadSpeedLevel = _gameData->supplierUnloadSpeedLevel;
  } else {
    levels = Balancing::Supplier::SplitUpgradeLevel(_gameData->supplierUpgradeLevel());
  }
  _supplierParameters = Balancing::Supplier::ComputeParameters(levels);
}

void Supplier::OnUpgradeLevelChanged() {
  // The parameters come first: the speed and the "on board / total" text below are both derived
  // from them.
  ComputeParameters();
  if (boat && !boat->activeSelf() && _gameData && _gameData->supplierUpgradeLevel() > 0)
    boat->SetActive(true);
  if (followPath) followPath->SetSpeed(_supplierParameters.driveSpeed * _activeManagerSpecs.travelFactor);
  UpdateGoods();
}

void Supplier::Start() {
  ComputeParameters();
  if (followPath) followPath->SetSpeed(_supplierParameters.driveSpeed * _activeManagerSpecs.travelFactor);
  UpdateGoods();
  UpdateProgress();
  // Recovery comes last because it may set the boat moving at once, which needs the parameters and
  // the follower's speed in place.
  Recover();
}

void Supplier::UpdateGoods() {
  if (!_gameData) return;
  const int onBoard = _gameData->supplierCurrentCapacity;
  if (balanceText)
    balanceText->SetText(std::to_string(onBoard) + " / " + std::to_string(_supplierParameters.totalCapacity));
  SetActive(goodsTransform, onBoard > 0 && HullShown());
}

// The cargo and its counter belong to the boat: while its hull is hidden (the tutorial keeps the boat
// out of sight until the player meets it) they are hidden too, never drawn on the bare water.
bool Supplier::HullShown() const {
  return !boat || boat->activeInHierarchy();
}

void Supplier::FollowHull() {
  // Checked every frame, since the hull or one of its parents can be switched on or off without
  // any call to this class.
  const bool shown = HullShown();
  SetActive(balanceTransform, shown);
  SetActive(goodsTransform, shown && _gameData && _gameData->supplierCurrentCapacity > 0);
}

void Supplier::UpdateProgress() {
  const engine::FileTime now = Now();
  // The value stays at -1, which hides the bars, unless a timer is running. With a duration of 4 s
  // and 1 s left it is 1 - 1/4 = 0.75.
  float value = -1.0f;
  if (now < _workingEndTime && _workingDuration > 0.0f)
    value = 1.0f - static_cast<float>(_workingEndTime.SecondsSince(now)) / _workingDuration;
  if (workProgress) workProgress->SetValue(value);
  if (enhancedWorkProgress) enhancedWorkProgress->SetValue(value);
}

// The way is 0 at rest, 1 towards a workshop and 2 back to the pier. It decides the rower's side
// and the end of the hull at which the foam appears; at rest the foam is hidden.
void Supplier::PlaceParts(int way) {
  PlaceKeepingZ(rowerTransform, way == 2 ? -0.2f : 0.2f, -1.1f);
  // The crates stay in the hull both ways, clear of the load counter above the bow.
  if (goodsTransform) goodsTransform->SetLocalPosition({0.0f, 0.0f, goodsTransform->localPosition().z});
  if (balanceTransform) balanceTransform->SetLocalPosition({0.0f, 1.15f, 0.0f});
  if (foamParticle) {
    foamParticle->SetLocalPosition({0.0f, way == 2 ? -1.9f : 1.6f, foamParticle->localPosition().z});
    SetActive(foamParticle, way != 0);
  }
}

void Supplier::Update() {
  if (!_gameData) return;
  FollowHull();
  const engine::FileTime now = Now();
  switch (state()) {
    case State::pier: {
      UpdateProgress();
      if (followPath) followPath->UpdateWalkingAnimation(false, FollowPath::WalkingDirection::none);
      PlaceParts(0);
      const bool full = _gameData->supplierCurrentCapacity >= _supplierParameters.totalCapacity;
      // A full boat need not wait out the timer. The test below is strict, so the work ends on a
      // later frame, once the clock has passed this moment.
      if (now < _workingEndTime && full) _workingEndTime = now;
      if (now > _workingEndTime) {
        if (boatAnimator) boatAnimator->SetBool("loadNewSellerBehaviour", false);
        _gameData->supplierCurrentCapacity = _supplierParameters.totalCapacity;  // the pier never runs out
        UpdateGoods();
        // In manual mode the boat stays here, full, until OnTouchDown has set the flag. The flag
        // is cleared on departure, so one tap starts one round.
        if (!manualMode || _clickedToStart) {
          MoveToNextBuilding();
          _clickedToStart = false;
        }
      }
      break;
    }
    case State::movingToBuilding:
      if (!targetBuilding()) {  // the workshop went while the boat was on its way
        MoveToStorage();
        break;
      }
      if (followPath && followPath->Move()) {
        SetActive(foamParticle, false);
        // In the state named load, goods go from the boat to the workshop's shelf. A loadDuration
        // of 6 s with a loadFactor of 2 takes 3 s.
        _workingDuration = _supplierParameters.loadDuration / _activeManagerSpecs.loadFactor;
        _workingEndTime = now.AddSeconds(_workingDuration);
        SetState(State::load);
      }
      break;
    case State::load: {
      Building* target = targetBuilding();
      if (!target) {
        SetTargetBuilding(nullptr);
        MoveToStorage();
        break;
      }
      UpdateProgress();
      if (followPath) followPath->UpdateWalkingAnimation(false, FollowPath::WalkingDirection::none);
      target->Restocking(true);
      const bool shelfFull = target->currentCapacity() >= target->totalCapacity();
      if (boatAnimator) boatAnimator->SetBool("unloadNewSellerBehaviour", !shelfFull);
      if (now < _workingEndTime && shelfFull) _workingEndTime = now;
      if (now > _workingEndTime) {
        target->Restocking(false);
        // AddItems reports how many items the shelf took, and the rest stay on board. With 10 on
        // the boat and room for 4, 6 travel on.
        const int added = target->AddItems(_gameData->supplierCurrentCapacity);
        if (boatAnimator) boatAnimator->SetBool("unloadNewSellerBehaviour", false);
        _gameData->supplierCurrentCapacity -= added;
        UpdateGoods();
        // The slot is noted now because MoveToNextBuilding replaces the target.
        const int served = target->slot();
        const auto& slots = _gameData->buildingSlots();
        const int lastWorkshopEnd = static_cast<int>(slots.size()) - 1;  // slots below it hold workshops
        int missing = 0;
        for (int s = served; s < lastWorkshopEnd; ++s) {
          const BuildingData& b = slots[static_cast<std::size_t>(s)];
          missing += std::max(0, b.upgradeLevels.shelfCapacity - b.currentCapacity);
        }
        // This call already sets the next target, path and state. If cargo is left the boat simply
        // goes on; if it is empty, the lines below drop that target and MoveToStorage overwrites
        // the path and the state.
        const bool moved = MoveToNextBuilding();
        if (_gameData->supplierCurrentCapacity > 0 && moved) break;
        if (missing > 0 || (moved && _gameData->supplierCurrentCapacity <= 0))
          Tracking::LogSupplierIncompleteRound(_gameData->supplierUpgradeLevel(), missing, served,
                                               static_cast<int>(slots.size()) - 2);
        // The next round counts from the target, so it has to be cleared for the boat to start
        // again at slot 0.
        SetTargetBuilding(nullptr);
        MoveToStorage();
      }
      break;
    }
    case State::movingToStorage:
      if (followPath && followPath->Move()) {
        SetActive(foamParticle, false);
        // The timer at the pier uses the unload duration and factor; ManagerChanged picks its
        // factor for the pier state to match.
        _workingDuration = _supplierParameters.unloadDuration / _activeManagerSpecs.unloadFactor;
        _workingEndTime = now.AddSeconds(_workingDuration);
        SetState(State::pier);
        if (boatAnimator)
          boatAnimator->SetBool("loadNewSellerBehaviour",
                                _gameData->supplierCurrentCapacity < _supplierParameters.totalCapacity);
      }
      break;
  }
}

bool Supplier::MoveToNextBuilding() {
  if (!_gameData) return false;
  const auto& slots = _gameData->buildingSlots();
  if (slots.empty()) return true;
  Building* current = targetBuilding();
  // With no target the round begins at slot 0, otherwise at the slot after the current one. A slot
  // of type none, or the end of the list, ends the round with false.
  const int next = current ? current->slot() + 1 : 0;
  if (next >= 0 && next < static_cast<int>(slots.size()) &&
      slots[static_cast<std::size_t>(next)].type != BuildingType::none) {
    auto* building = dynamic_cast<Building*>(root->BuildingSlotToBuilding(next));
    if (building) {
      SetTargetBuilding(building);
      MoveToBuilding();
    }
    return true;
  }
  SetTargetBuilding(nullptr);
  return false;
}

// Reads the target set by SetTargetBuilding, so that call has to come first; without a target
// neither path nor state changes.
void Supplier::MoveToBuilding() {
  Building* target = targetBuilding();
  if (!target) return;
  if (followPath) {
    followPath->Init(target->SupplierPath, false, FollowPath::NoLayer, 0, FollowPath::LastNode, 1);
    followPath->UpdateWalkingAnimation(true, FollowPath::WalkingDirection::down);
  }
  UpdateGoods();
  PlaceParts(1);
  SetState(State::movingToBuilding);
}

void Supplier::MoveToStorage() {
  if (followPath) {
    followPath->Init(storagePath, false, FollowPath::NoLayer, 0, FollowPath::LastNode, 1);
    followPath->UpdateWalkingAnimation(true, FollowPath::WalkingDirection::up);
  }
  UpdateGoods();
  PlaceParts(2);
  SetState(State::movingToStorage);
}

void Supplier::SetActiveManagerSpecs(const Balancing::PierManager::Spec& spec) {
  // The spec is stored before ManagerChanged, which takes its factors from the member.
  _activeManagerSpecs = spec;
  ManagerChanged();
  SetActive(activeEffectWrapper, !SameSpec(spec, Balancing::PierManager::IdentitySpec()));
}

void Supplier::ManagerChanged() {
  if (followPath) followPath->SetSpeed(_supplierParameters.driveSpeed * _activeManagerSpecs.travelFactor);
  const engine::FileTime now = Now();
  const State s = state();
  // Only a running timer is rescaled; on the move the new speed is enough. With 6 s of 8 s left, a
  // factor of 2 gives 3 s of 4 s, so the bar stays at a quarter.
  if (now < _workingEndTime && (s == State::load || s == State::pier)) {
    const float f = s == State::load ? _activeManagerSpecs.loadFactor : _activeManagerSpecs.unloadFactor;
    const double remaining = _workingEndTime.SecondsSince(now);
    _workingDuration /= f;
    _workingEndTime = now.AddSeconds(remaining / f);
  }
}

void Supplier::OnTouchDown() {
  // A tap counts only at the pier and once the timer is over; taps during the work are dropped,
  // not queued. Update acts on the flag.
  if (state() == State::pier && !_clickedToStart && !(Now() < _workingEndTime)) _clickedToStart = true;
}

void Supplier::Save() {
  // Only the position needs copying, since state, target slot and cargo are written to the game
  // data as they change.
  if (_gameData) _gameData->supplierPosition = gameObject().position();
}

void Supplier::Recover() {
  if (!_gameData) return;
  if (_gameData->saveTime == engine::FileTime() && _gameData->version() > 0)
    return;  // never saved: a new game
  const int slot = _gameData->supplierTargetBuildingIndex;
  Building* target = slot >= 0 ? dynamic_cast<Building*>(root->BuildingSlotToBuilding(slot)) : nullptr;
  // The target is restored before any movement because MoveToBuilding depends on it.
  SetTargetBuilding(target);
  gameObject().SetPosition(_gameData->supplierPosition);
  ManagerChanged();
  const State s = state();
  // Both of these states need a workshop to go on. If the saved slot has none, the boat gives up
  // the visit and heads for the pier.
  if ((s == State::movingToBuilding || s == State::load) && !target) {
    engine::Log::Warning("supplier: saved in state " + std::to_string(static_cast<int>(s)) + " for slot " +
                         std::to_string(slot) + ", which holds no workshop; it rows back to the pier");
    MoveToStorage();
    return;
  }
  // A leg under way is started again through its own method, because the follower needs its path
  // set up anew. The pier and load states have no path and simply continue in Update.
  if (s == State::movingToStorage)
    MoveToStorage();
  else if (s == State::movingToBuilding)
    MoveToBuilding();
  else if (s != State::pier && s != State::load) {
    engine::Log::Warning("supplier: unknown saved state " + std::to_string(static_cast<int>(s)) +
                         "; it rows back to the pier");
    MoveToStorage();
  }
}
