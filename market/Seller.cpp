/*
 * Runs the seller as a state machine that Update advances once per frame. It idles at the counter
 * until its hands are empty, walks forward to the shelf, takes items one timed period at a time in
 * deliver, walks backward and idles again. StartService breaks in for a customer, and when the
 * service timer runs out CompleteSale books the money and uses up one item. State changes go
 * through SwitchState, which does the entry work of each state. Stock, levels and manager factors
 * are read from the building, and Update does nothing until Begin has run.
 */
#include "market/Seller.h"

#include <cmath>

#include "economy/BalancingGeneral.h"
#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "economy/VariantFlags.h"
#include "market/Building.h"
#include "market/CapacityDisplay.h"
#include "market/FollowPath.h"
#include "market/ProgressBar.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/CharacterSetup.h"
#include "state/GlobalState.h"
#include "state/SoundEffects.h"
#include "state/Tracking.h"

namespace {

const engine::Color JokerTextColor{1.0f, 0.85f, 0.1f, 1.0f};

void SetActive(engine::GameObject* o, bool active) {
  if (o && o->activeSelf() != active) o->SetActive(active);
}

void SetBar(ProgressBar* bar, float value) {
  if (bar) bar->SetValue(value);
}

engine::Animator* AnimatorOn(engine::GameObject* view) {
  if (!view) return nullptr;
  if (auto* a = view->GetComponent<engine::Animator>()) return a;
  return view->GetComponentInChildren<engine::Animator>(true);
}

// Compares field by field, floats exactly, so the smallest difference in a factor counts as
// another spec. A field left out here would not switch on the active effect in ManagerChanged.
bool SameSpec(const Balancing::MarketManager::Spec& a, const Balancing::MarketManager::Spec& b) {
  return a.name == b.name && a.icon == b.icon && a.activeDuration == b.activeDuration &&
         a.cooldownDuration == b.cooldownDuration && a.serviceFactor == b.serviceFactor &&
         a.deliverFactor == b.deliverFactor && a.walkFactor == b.walkFactor &&
         a.revenueFactor == b.revenueFactor && a.costFactor == b.costFactor && a.chance == b.chance;
}

}  // namespace

int Seller::upgradeLevel() const {
  return building && building->hasRecord() ? building->buildingData().upgradeLevel : 0;
}

// The split is cached in _upgradeLevels because WalkSpeed reads it from there; writing the
// combined level to the record alone would leave the walking speed at the old level.
void Seller::SetUpgradeLevel(int value) {
  if (!building) return;
  _upgradeLevels = Balancing::Seller::SplitUpgradeLevel(value, building->slot());
  building->buildingData().upgradeLevel = value;
}

void Seller::SetCurrentCapacity(int value) {
  _currentCapacityValue = value;
  if (building && building->capacityDisplay) building->capacityDisplay->SetCurrent(value);
}

void Seller::SetTotalCapacity(int value) {
  _totalCapacityValue = value;
  if (building && building->capacityDisplay) building->capacityDisplay->SetTotal(value);
}

// A workshop without a record counts as an empty shelf, so callers need no check of their own.
int Seller::ShelfStock() const {
  return building && building->hasRecord() ? building->currentCapacity() : 0;
}

// Relies on Setup having filled both the split levels and their maxima for this slot.
float Seller::WalkSpeed() const {
  return Balancing::Seller::WalkSpeed(_upgradeLevels.walkSpeedLevel, _sellerMaxLevels.walkSpeed) *
         building->activeManagerSpecs().walkFactor;
}

void Seller::Awake() {
  SetBar(stateProgressBar, -1.0f);
  if (stateProgressBar) stateProgressBar->gameObject().SetActive(false);
  SetBar(enhancedStateProgressBar, -1.0f);
}

void Seller::Start() {
  Setup();
}

// The start step, once, whichever of the workshop's start (through Begin) and this component's own
// start comes first.
void Seller::Setup() {
  // The flag is set only after the building and its record are found, so a call that comes too
  // early changes nothing and a later one can still do the work.
  if (_setUp || !building || !building->hasRecord()) return;
  _setUp = true;
  // The text's normal height is kept before any sale changes it. CompleteSale works from this
  // copy, so the enlargement of one joker sale does not carry over into the next.
  if (earnMoneyAnimationValue) _earnMoneyAnimationFontSize = earnMoneyAnimationValue->height;
  const int slot = building->slot();
  _sellerMaxLevels = Balancing::Seller::LevelMax(slot);
  // The combined level bought in bulk survives a restart: its split applies from the first frame.
  _upgradeLevels = Balancing::Seller::SplitUpgradeLevel(upgradeLevel(), slot);
  if (followPath) followPath->SetSpeed(BaseWalkSpeed * building->activeManagerSpecs().walkFactor);
  SetTotalCapacity(Balancing::Seller::Capacity(building->buildingData().upgradeLevels.sellerCapacity, slot));
  // The seller starts with one item in hand, which is not taken from the shelf; the first customer
  // can be served before any restocking walk.
  SetCurrentCapacity(1);
}

void Seller::Begin() {
  // Setup must come first: SwitchState below reads the building's record and specs. SwitchState
  // does not check for a building, so one has to be assigned by now.
  Setup();
  if (followPath && followPath->characterSetup) {
    _leftAnimator = AnimatorOn(followPath->characterSetup->left());
    _rightAnimator = AnimatorOn(followPath->characterSetup->right());
  }
  _begun = true;
  SwitchState(State::idle);
}

void Seller::FaceLeft() {
  if (followPath) followPath->UpdateWalkingAnimation(false, FollowPath::WalkingDirection::left);
}

void Seller::FaceRight() {
  if (followPath) followPath->UpdateWalkingAnimation(false, FollowPath::WalkingDirection::right);
}

void Seller::SwitchState(State s) {
  const Balancing::MarketManager::Spec& spec = building->activeManagerSpecs();
  const int slot = building->slot();
  const BuildingLevel& levels = building->buildingData().upgradeLevels;
  // Update raises "load" on every frame of deliver, so it is lowered here on the way out. The test
  // needs the old state, which is why _state is assigned at the very end of this method.
  if (_state == State::deliver && s != State::deliver && _rightAnimator)
    _rightAnimator->SetBool("load", false);
  switch (s) {
    case State::idle:
      if (followPath) followPath->Init(sellerPath, false, FollowPath::NoLayer, 0, FollowPath::LastNode, 1);
      FaceLeft();
      if (_leftAnimator) {
        _leftAnimator->SetBool("unload", false);
        _leftAnimator->SetBool("hasPackage", false);
      }
      break;
    case State::forward:
      if (followPath) {
        // Speed is computed anew for each walk, so a level or manager change since the last one
        // takes effect here.
        followPath->SetSpeed(WalkSpeed());
        followPath->Init(sellerPath, false, FollowPath::NoLayer, 0, FollowPath::LastNode, 1);
      }
      break;
    case State::deliver:
      FaceRight();
      // The target is the time for one item, not for the whole refill. A reload time of 2 s with a
      // deliverFactor of 2 gives 1 s per item.
      _timedStateTarget = Balancing::Seller::ReloadTime(levels.reload, slot) / spec.deliverFactor;
      _timedStateCurrent = 0.0f;
      break;
    case State::backward:
      if (followPath) {
        followPath->SetSpeed(WalkSpeed());
        // The same path as on the way out, run from the shelf end to node 0 with step -1.
        followPath->Init(sellerPath, false, FollowPath::NoLayer, FollowPath::LastNode, 0, -1);
      }
      FaceLeft();
      break;
    case State::service:
      FaceLeft();
      _timedStateTarget = Balancing::Seller::ServiceTime(levels.service, slot) / spec.serviceFactor;
      _timedStateCurrent = 0.0f;
      break;
    case State::outOfStock:
      break;
  }
  // Both bars are hidden on every change of state; a timed state gives them a value again through
  // UpdateTimedState.
  SetBar(stateProgressBar, -1.0f);
  SetBar(enhancedStateProgressBar, -1.0f);
  _state = s;
}

void Seller::StartService(bool isJoker) {
  _isJoker = isJoker;
  // A sale needs an item in hand. With empty hands the seller waits for stock instead, and no
  // service timer is started.
  SwitchState(_currentCapacityValue <= 0 ? State::outOfStock : State::service);
}

void Seller::UpdateTimedState() {
  _timedStateCurrent += clock().deltaTime();
  // A target of zero counts as finished, which also avoids dividing by it.
  const float progress = _timedStateTarget > 0.0f ? _timedStateCurrent / _timedStateTarget : 1.0f;
  SetBar(stateProgressBar, progress);
  SetBar(enhancedStateProgressBar, progress);
}

void Seller::Update() {
  if (!_begun || !_leftAnimator || !_rightAnimator || !building || !building->hasRecord()) return;
  switch (_state) {
    case State::idle:
      // With items left in hand the seller stays at the counter until StartService is called; the
      // walk to the shelf begins only when the last one is gone.
      if (_currentCapacityValue > 0) break;
      if (ShelfStock() > 0) {
        SwitchState(State::forward);
      } else {
        SwitchState(State::outOfStock);
        SetActive(expressionBubble, true);
      }
      break;
    case State::outOfStock:
      if (ShelfStock() > 0) {
        SwitchState(State::forward);
        SetActive(expressionBubble, false);
      }
      break;
    case State::forward:
      if (followPath && followPath->Move()) SwitchState(State::deliver);
      break;
    case State::deliver:
      _rightAnimator->SetBool("load", true);
      UpdateTimedState();
      if (_timedStateCurrent >= _timedStateTarget) {
        // The hands grow by what RemoveItems returns rather than by a fixed 1, so the count
        // follows what really left the shelf.
        SetCurrentCapacity(_currentCapacityValue + building->RemoveItems(1));
        // The timer restarts for each further item until the hands are full or the shelf is empty.
        // With room for 3, empty hands and 2 on the shelf, the seller walks back after two periods
        // carrying 2.
        if (_currentCapacityValue >= _totalCapacityValue || ShelfStock() <= 0)
          SwitchState(State::backward);
        else
          _timedStateCurrent = 0.0f;
      }
      break;
    case State::backward:
      _leftAnimator->SetBool("hasPackage", true);
      if (followPath && followPath->Move()) SwitchState(State::idle);
      break;
    case State::service:
      SetActive(expressionBubble, false);
      _leftAnimator->SetBool("unload", true);
      UpdateTimedState();
      if (_timedStateCurrent >= _timedStateTarget) CompleteSale();
      break;
  }
}

namespace {
// "+140": a sale's amount as it rises from the seller.
std::string Plus(const PseudoCash& amount) {
  std::string text = "+";
  text += CashDisplay::Format(amount);
  return text;
}
}  // namespace

void Seller::CompleteSale() {
  const int slot = building->slot();
  // The factor becomes whole thousandths so that the money is multiplied and divided as integers.
  // A factor of 1.5 gives 1500, and 140 * 1500 / 1000 is 210; anything finer than a thousandth is
  // cut off.
  const std::int64_t f = static_cast<std::int64_t>(building->activeManagerSpecs().revenueFactor * 1000.0f);
  PseudoCash revenue = building->serviceSalesRevenue() * f / 1000;
  PseudoCash plain =
      Balancing::Seller::UnitPrice(building->buildingData().upgradeLevels.unitPrice, slot, false) * f / 1000;
  engine::Color color = GlobalConstants::TextColorWhite;
  float height = _earnMoneyAnimationFontSize;
  if (_isJoker) {
    // Both amounts are multiplied, so the boosted share worked out below stays in proportion to
    // the plain one.
    revenue = revenue * Balancing::General::JokerMultiplier;
    plain = plain * Balancing::General::JokerMultiplier;
    SoundEffects::CollectIdleMoney();
    color = JokerTextColor;
    height = _earnMoneyAnimationFontSize * 1.5f;
  }
  if (earnMoneyAnimationValue) {
    earnMoneyAnimationValue->color = color;
    earnMoneyAnimationValue->height = height;
  }
  // Every sale shows its amount rising from the seller ("+140"); where a coin gathers the takings,
  // the amount flies into the coin (the template points the flash at it).
  const bool coinVariant = Variant::Current().hasMoneyCollect;
  if (earnMoneyAnimationValue) earnMoneyAnimationValue->SetText(Plus(coinVariant ? revenue : plain));
  // Without a coin the sale is shown in two parts: revenue 210 over plain 140 reads "+140" and
  // "+70". When there is no surplus the text is set to empty, which clears the bonus of an earlier
  // sale.
  if (earnMoneyAnimationBoostedValue)
    earnMoneyAnimationBoostedValue->SetText(!coinVariant && revenue > plain ? Plus(revenue - plain)
                                                                            : std::string());
  if (earnMoneyAnimator) earnMoneyAnimator->SetTrigger("Bling");
  // The wallet is credited here only in the variant without coins. In the other the money goes to
  // the coin or the workshop's balance, so crediting it here as well would count it twice.
  if (coinVariant) {
    if (building->moneyCoin)
      building->moneyCoin->Add(revenue);
    else
      building->AddBalance(revenue);  // held by the workshop until a coin collects it
  } else {
    building->SetDeliveringAmount(revenue);
    model::ModelOf(*building->root).wallet().Credit(revenue, model::MoneyReason::sale);
  }
  // The item leaves the hands before the switch to idle, so the next Update sees the new count and
  // sets off for the shelf if it was the last one.
  SetCurrentCapacity(_currentCapacityValue - 1);
  SwitchState(State::idle);
}

bool Seller::PushPackageToCapacity() {
  // Pushing is allowed at the counter only, while idle or serving. A service in progress keeps its
  // timer, and the stock check comes before the item is removed so that none is added from an
  // empty shelf.
  const bool allowed = (_state == State::idle || _state == State::service) &&
                       _currentCapacityValue < _totalCapacityValue && ShelfStock() > 0;
  if (!allowed) {
    SoundEffects::NotPossible();
    return false;
  }
  building->RemoveItems(1);
  SetCurrentCapacity(_currentCapacityValue + 1);
  if (anchorAnimator) anchorAnimator->SetTrigger("PushPackage");
  SoundEffects::PushPackage();
  Tracking::LogWorkshopPushPackage(building->slot());
  return true;
}

void Seller::PlayPurchaseAnimation(float fixedTime) {
  const auto& clips = GlobalConstants::animationClips;
  const int pick = Utils::RandomRange(0, static_cast<int>(clips.size()));
  if (followPath) followPath->PlayPurchaseCelebration(clips[static_cast<std::size_t>(pick)], fixedTime);
}

void Seller::ManagerChanged() {
  const Balancing::MarketManager::Spec& spec = building->activeManagerSpecs();
  if (followPath) followPath->SetSpeed(BaseWalkSpeed * spec.walkFactor);
  if (_state == State::deliver) {
    // Target and elapsed time are divided alike, so the progress shown does not jump. With 1 s of
    // 4 s done, a factor of 2 gives 0.5 s of 2 s, still a quarter.
    _timedStateTarget /= spec.deliverFactor;
    _timedStateCurrent /= spec.deliverFactor;
  } else if (_state == State::service) {
    _timedStateTarget /= spec.serviceFactor;
    _timedStateCurrent /= spec.serviceFactor;
  }
  SetActive(activeEffectWrapper, !SameSpec(spec, Balancing::MarketManager::IdentitySpec()));
}
