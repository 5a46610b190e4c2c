/*
 * Runs a market workshop on top of one slot record, which Set() attaches and which the other
 * methods reach through buildingData(). Stock and balance changes are written to that record and
 * end in RedrawStock(), so the shelf shows what the record says. Serving a customer is a small
 * state machine over shared flags: RegisterForService() raises them, Update() drives the seller,
 * and HasBeenServiced() clears them. Upgrades go out through the market model and come back over
 * the upgrade channel to OnUpgradeBought(), which passes the new levels on and may schedule a new
 * look that Update() applies later. Start() and Update() do nothing until a record with a slot of
 * 0 or more is attached.
 */
#include "market/Building.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/GlobalConstants.h"
#include "market/CapacityDisplay.h"
#include "market/Celebration.h"
#include "market/FollowPath.h"
#include "market/MarketRecord.h"
#include "market/MarketText.h"
#include "market/WorldButton.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/CharacterSetup.h"
#include "state/DialogRequests.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/SoundEffects.h"
#include "state/Tracking.h"

namespace {

// Accepts null because parts of the workshop template may be missing, and skips the call when the
// state already matches, so frequent redraws do not switch objects needlessly.
void SetActive(engine::GameObject* o, bool active) {
  if (o && o->activeSelf() != active) o->SetActive(active);
}

const engine::Color GreyStar{0.8f, 0.8f, 0.8f, 0.8f};

}  // namespace

// ---- record ----

BuildingData& Building::buildingData() {
  // The returned reference points into the slot list, so it must not be kept across anything that
  // can append a slot. An unset slot of -1 turns into a huge index, fails the size test and ends
  // at the own record, as does a slot beyond the list.
  if (_liveRecord && _gameData) {
    auto& slots = _gameData->buildingSlots();
    if (static_cast<std::size_t>(_slot) < slots.size()) return slots[static_cast<std::size_t>(_slot)];
  }
  return _ownRecord;
}

const BuildingData& Building::buildingData() const {
  return const_cast<Building*>(this)->buildingData();
}

void Building::Set(const BuildingData& record) {
  if (!_gameData) _gameData = FindGameData();
  _slot = record.slot;
  _liveRecord = false;
  // The record is live only if the argument is the very element in GameData, compared by address.
  // An equal copy is stored in _ownRecord instead: later changes then stay in this workshop, and
  // QueryUpgrade() and Upgrade() refuse.
  if (_gameData && _slot >= 0 && static_cast<std::size_t>(_slot) < _gameData->buildingSlots().size() &&
      &_gameData->buildingSlots()[static_cast<std::size_t>(_slot)] == &record) {
    _liveRecord = true;
  } else {
    _ownRecord = record;
  }
  BuildingData& data = buildingData();
  BuildingLevel& l = data.upgradeLevels;
  // Every level of a built workshop starts at 1; a save holding less would stall the formulas.
  for (int BuildingLevel::*level :
       {&BuildingLevel::service, &BuildingLevel::sellerCapacity, &BuildingLevel::reload,
        &BuildingLevel::unitPrice, &BuildingLevel::shelfCapacity}) {
    if (l.*level < 1) {
      engine::Log::Warning("workshop in slot " + std::to_string(_slot) + ": level " +
                           std::to_string(l.*level) + " raised to 1");
      l.*level = 1;
    }
  }
  // Levels bought in bulk raise only the combined level, so a saved one above the sum is kept.
  const int recomputed = l.service + l.sellerCapacity + l.reload + l.unitPrice + l.shelfCapacity - 4;
  // The five levels start at 1, so subtracting 4 makes a new workshop's combined level 1 (5 - 4).
  // Levels 3, 2, 1, 1, 1 give 8 - 4 = 4; a saved 10 would stay 10, a saved 2 would become 4.
  data.upgradeLevel = std::max(data.upgradeLevel, recomputed);
  // Has to follow the level repair: a capacity of at least 1 keeps the bounds of the clamp below
  // in order. With a shelf of 3, a saved stock of 5 becomes 3 and a saved -2 becomes 0.
  _totalCapacity = l.shelfCapacity;
  if (data.currentCapacity > _totalCapacity || data.currentCapacity < 0) {
    engine::Log::Warning("workshop in slot " + std::to_string(_slot) + ": shelf stock " +
                         std::to_string(data.currentCapacity) + " kept within 0 … " +
                         std::to_string(_totalCapacity));
    data.currentCapacity = std::clamp(data.currentCapacity, 0, _totalCapacity);
  }
  RedrawShelf();
  UpdateStallDisplay();
  if (sellerLevelButton)
    if (auto* button = sellerLevelButton->GetComponent<WorldButton>()) button->slot = _slot;  // tracking
}

int Building::AddItems(int n) {
  BuildingData& data = buildingData();
  // Takes only what fits and returns that number, so the caller can keep the rest: capacity 5,
  // stock 3 and n = 4 give 2. The inner max covers a stock above the capacity, which
  // SetTotalCapacity() can cause, and a negative n adds nothing.
  const int added = std::clamp(n, 0, std::max(0, _totalCapacity - data.currentCapacity));
  data.currentCapacity += added;
  RedrawStock();
  return added;
}

int Building::RemoveItems(int n) {
  BuildingData& data = buildingData();
  // Gives out no more than is there: stock 2 and n = 5 return 2 and leave 0. Callers must go by
  // the returned count, not by what they asked for.
  const int removed = std::clamp(n, 0, std::max(0, data.currentCapacity));
  data.currentCapacity -= removed;
  RedrawStock();
  return removed;
}

void Building::AddBalance(const PseudoCash& amount) {
  buildingData().balance = buildingData().balance + amount;
  RedrawStock();
}

void Building::RemoveBalance(const PseudoCash& amount) {
  buildingData().balance = buildingData().balance - amount;
  RedrawStock();
}

void Building::SetTotalCapacity(int capacity) {
  // Changes only the shelf size; the stock in the record is left as it is, even if it is now
  // larger.
  _totalCapacity = capacity;
  RedrawShelf();
}

bool Building::isLastBuilding() const {
  // The slot list normally ends with an empty site, so the last workshop is the one before it.
  // With 4 records, slot 3 is the site and slot 2 is last, as 2 + 2 = 4.
  return _gameData && static_cast<int>(_gameData->buildingSlots().size()) == _slot + 2;
}

const Balancing::Seller::UpgradeLevels& Building::sellerUpgradeLevels() const {
  // Static, because the method returns a reference that has to stay valid after the call when
  // there is no seller.
  static const Balancing::Seller::UpgradeLevels none;
  return seller ? seller->upgradeLevels() : none;
}

void Building::SetActiveManagerSpecs(const Balancing::MarketManager::Spec& spec) {
  // Stored before the two calls below, so anything that reads activeManagerSpecs() during them
  // gets the new spec.
  _activeManagerSpecs = spec;
  if (seller) seller->ManagerChanged();
  OnBalanceChanged();
}

// ---- lifecycle ----

void Building::Awake() {
  // Fails early on missing links: Update(), OnSellerInfo() and OnManagerOpen() use the dialog
  // router without a null check.
  if (!root) throw std::logic_error("Building: no scene root");
  if (!dialogs) throw std::logic_error("Building: no dialog router");
  if (!_gameData) _gameData = FindGameData();
  _globalState = root;
  // Neutral start until a manager sets its own spec. One set before Awake() would be overwritten
  // here.
  _activeManagerSpecs = Balancing::MarketManager::IdentitySpec();
  SetActive(capacityDisplay ? &capacityDisplay->gameObject() : nullptr, true);
  SetActive(goldPileAnchor, false);
  if (shelves) SetActive(&shelves->gameObject(), true);
}

void Building::OnEnable() {
  if (!_gameData || !_gameData->channels()) return;
  GameChannels& c = *_gameData->channels();
  // The handlers capture this, so the subscriptions must not outlast the workshop's active time;
  // OnDisable() drops them. Each handler checks hasRecord() itself, since an event may arrive
  // before Set().
  _balanceSubscription = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
  _megaBoostSubscription = c.onMegaBoostChanged.Subscribe([this] { OnMegaBoostChanged(); });
  _upgradeSubscription = c.onUpgradeBought.Subscribe(
      [this](int slot, int kind, int levels) { OnUpgradeBought(slot, kind, levels); });
}

void Building::OnDisable() {
  _balanceSubscription.Reset();
  _megaBoostSubscription.Reset();
  _upgradeSubscription.Reset();
}

void Building::CreateSellerCharacter() {
  // Adds the visible character below the seller and hands its CharacterSetup to the seller's path.
  // An index outside the list falls back to 0 for this run, without changing the record.
  if (!seller || !seller->followPath || availableSellers.empty()) return;
  int index = buildingData().sellerCharacterIndex;
  if (index < 0 || index >= static_cast<int>(availableSellers.size())) {
    engine::Log::Warning("workshop in slot " + std::to_string(_slot) + ": seller character " +
                         std::to_string(index) + " does not exist, using 0");
    index = 0;
  }
  engine::GameObject& character = world().Instantiate(availableSellers[static_cast<std::size_t>(index)],
                                                      "Character", &seller->gameObject());
  seller->followPath->characterSetup = character.GetComponent<CharacterSetup>();
}

void Building::Start() {
  if (!hasRecord()) return;
  if (!screenshotHandler && _globalState) screenshotHandler = _globalState->screenshotHandler;
  _visualLevel = CalculateVisualLevel();
  ShowVisualLevel(_visualLevel);
  // Comes before Begin(), so the seller's path already has its character when the seller starts.
  CreateSellerCharacter();
  if (seller) seller->Begin();
  // Asks about the slot before this one: slot 3 shows its block if the balancing defines one after
  // slot 2.
  SetActive(sessionBlock, Balancing::General::SessionBlockAfter(_slot - 1) != nullptr);
  // Must be read before the revenue is computed, because UpdateServiceSalesRevenue() uses the
  // stored flag and not the clock.
  _megaboost = IsMegaBoostActive();
  UpdateServiceSalesRevenue();
  RedrawStock();
  RedrawShelf();
  OnBalanceChanged();
}

void Building::Update() {
  if (!hasRecord()) return;
  // Drops vanished visitors first, so the rest of the frame works with a queue of living members.
  PruneQueue();
  // The service handshake with the customer at the counter.
  if (_isBeingServiced && !_hasBeenServiced) {
    if (_wantStartBeingBusy) {
      if (manualMode && !_clickedToStart) return;  // waits for the tap: nothing else this frame
      _wantStartBeingBusy = false;
      if (seller) seller->StartService(_currentVisitorIsJoker);
      _clickedToStart = false;
    }
    // Tested in the same frame as StartService(), so a seller that is not busy right after it
    // counts as finished. Without a seller the customer is served at once.
    if (!seller || !seller->IsBusy()) _hasBeenServiced = true;
  }
  // While a dialog is open the flag simply stays set, so the new look and its celebration wait
  // until the player can see the market.
  if (_update_visuals && !dialogs->isModalOpen) ApplyVisualUpgrade();
  if (sellerUpgradeIndicatorSimple && sellerUpgradeIndicatorSimple->activeSelf()) {
    timeUpgradeable += clock().deltaTime();
    // Counts only while the marker is visible and restarts after each request, so a marker left
    // standing asks again every UpgradeableRecordDelta seconds. Hiding the marker sets the count
    // back to zero.
    if (timeUpgradeable >= UpgradeableRecordDelta) {
      if (screenshotHandler)
        screenshotHandler->RecordFor(static_cast<float>(GlobalConstants::FirstSecondsToRecord));
      timeUpgradeable = 0.0f;
    }
  } else {
    timeUpgradeable = 0.0f;
  }
}

void Building::Destroy() {
  world().Destroy(gameObject());
}

// ---- queue and service ----

void Building::PruneQueue() {
  const auto before = _personsInQueue.size();
  // A handle tests false once its visitor no longer exists. Such visitors never called
  // LeaveQueue(), so the others are moved up here, and only if someone was really removed.
  std::erase_if(_personsInQueue, [](const engine::Handle<QueueMember>& h) { return !h; });
  if (_personsInQueue.size() != before) Renumber();
}

void Building::Renumber() {
  // Positions count from 1 at the front: after the first of three leaves, the old 2 and 3 become 1
  // and 2.
  for (std::size_t i = 0; i < _personsInQueue.size(); ++i)
    if (QueueMember* m = _personsInQueue[i].Get()) m->SetQueuePosition(static_cast<int>(i) + 1);
}

void Building::EnterQueue(QueueMember& visitor) {
  for (const auto& h : _personsInQueue)
    if (h.Get() == &visitor) return;
  _personsInQueue.push_back(engine::Handle<QueueMember>::From(&visitor));
  visitor.SetQueuePosition(static_cast<int>(_personsInQueue.size()));
}

void Building::LeaveQueue(QueueMember& visitor) {
  const auto it = std::find_if(_personsInQueue.begin(), _personsInQueue.end(),
                               [&](const engine::Handle<QueueMember>& h) { return h.Get() == &visitor; });
  if (it == _personsInQueue.end()) return;
  _personsInQueue.erase(it);
  // -1 tells the visitor it is out of the queue. Renumber() cannot do this, as it reaches only
  // those still in the list.
  visitor.SetQueuePosition(-1);
  Renumber();
}

bool Building::RegisterForService(bool isJoker) {
  // One customer at a time: a second registration in the same frame (the seller has not started yet)
  // would overwrite the first one's joker flag and leave it unserved.
  if ((seller && seller->IsBusy()) || _isBeingServiced) return false;
  // From here the counter is taken until HasBeenServiced() has returned true, so an accepted
  // visitor has to keep polling before the next one can register.
  _currentVisitorIsJoker = isJoker;
  _hasBeenServiced = false;
  _wantStartBeingBusy = true;
  _isBeingServiced = true;
  return true;
}

bool Building::HasBeenServiced() {
  if (!_hasBeenServiced) return false;
  // Reading the result consumes it: all three flags fall together, which frees the counter, and a
  // second call returns false.
  _hasBeenServiced = false;
  _wantStartBeingBusy = false;
  _isBeingServiced = false;
  return true;
}

Seller::State Building::ServiceState() const {
  return seller ? seller->state() : Seller::State::idle;
}

// ---- upgrades ----

model::Quote Building::QueryUpgrade(const model::UpgradeKindRow& row, model::UpgradeCount count) const {
  const model::Action action = model::ActionFor(row, _slot, count);
  // Only a workshop on a live record asks the model. One with its own copy gets a refusal with
  // zero cost, so callers need no separate check.
  if (const model::MarketModel* m = _liveRecord && _globalState ? &model::ModelOf(*_globalState) : nullptr)
    return m->Query(action);
  return model::Quote{model::Refusal::noSuchSlot, PseudoCash::Zero, 0};
}

model::Outcome Building::Upgrade(const model::UpgradeKindRow& row, model::UpgradeCount count) {
  const model::Action action = model::ActionFor(row, _slot, count);
  if (model::MarketModel* m = _liveRecord && _globalState ? &model::ModelOf(*_globalState) : nullptr)
    return m->Execute(action);
  return model::Outcome{model::Refusal::noSuchSlot, PseudoCash::Zero, -1};
}

bool Building::AnyFigureAffordable() const {
  if (!hasRecord()) return false;
  const BuildingData& data = buildingData();
  // Without game data the balance is zero. One affordable figure is enough, and each price depends
  // on that figure's own current level and on the slot.
  const PseudoCash balance = _gameData ? _gameData->balance() : PseudoCash::Zero;
  for (const model::UpgradeKindRow& row : model::WorkshopFigureRows())
    if (row.price(model::LevelOf(row, data), _slot) <= balance) return true;
  return false;
}

void Building::OnUpgradeBought(int slot, int kind, int levels) {
  // Purchases for other slots arrive on the same channel, and kind is an index into the upgrade
  // table, so both are checked before use. The new levels are read from the record, which must
  // therefore be updated before the event is raised.
  if (slot != _slot || !hasRecord() || kind < 0 || kind >= static_cast<int>(model::UpgradeKindRows().size()))
    return;
  const model::UpgradeKindRow& row = model::UpgradeKindRows()[static_cast<std::size_t>(kind)];
  if (row.target != model::UpgradeTarget::workshop) return;
  BuildingData& data = buildingData();
  switch (row.effect) {
    case model::MarketEffect::sellerHands:
      if (seller) seller->SetTotalCapacity(data.upgradeLevels.sellerCapacity);
      break;
    case model::MarketEffect::shelf:
      SetTotalCapacity(data.upgradeLevels.shelfCapacity);
      break;
    case model::MarketEffect::sellerPace:
      if (seller) seller->SetUpgradeLevel(data.upgradeLevel);
      break;
    // Nothing to pass on here: the sale price acts through the revenue, recomputed after the
    // switch.
    case model::MarketEffect::salePrice:
    case model::MarketEffect::none:
      break;
  }
  UpdateStallDisplay();
  if (row.effect == model::MarketEffect::salePrice || row.effect == model::MarketEffect::sellerPace)
    UpdateServiceSalesRevenue();
  // The first levels of a workshop bought while a customer waits: the service starts with the new pace.
  if (row.effect == model::MarketEffect::sellerPace && _isBeingServiced && data.upgradeLevel == levels)
    _wantStartBeingBusy = true;
}

// ---- revenue, marker, taps ----

bool Building::IsMegaBoostActive() const {
  return _gameData && world().wallClock().UtcNow() < _gameData->megaBoostActiveUntil();
}

void Building::UpdateServiceSalesRevenue() {
  // Keeps the result so that serviceSalesRevenue() is a plain read. Whatever changes the unit
  // price level or _megaboost has to call this again, which also tells the channel's listeners.
  _serviceSalesRevenue =
      Balancing::Seller::UnitPrice(buildingData().upgradeLevels.unitPrice, _slot, _megaboost);
  if (_gameData && _gameData->channels()) _gameData->channels()->onBuildingRevenueChanged.Raise(_slot);
}

void Building::OnMegaBoostChanged() {
  if (!hasRecord()) return;
  _megaboost = IsMegaBoostActive();
  UpdateServiceSalesRevenue();
}

void Building::OnBalanceChanged() {
  if (!hasRecord() || !sellerUpgradeIndicatorSimple) return;
  SetActive(sellerUpgradeIndicatorSimple, AnyFigureAffordable());
}

void Building::OnTouchDown() {
  // A tap counts only while an accepted customer is waiting for the start and the shelf has stock.
  // Update() uses it up when it starts the seller, so one tap starts one service.
  if (manualMode && _isBeingServiced && !_hasBeenServiced && _wantStartBeingBusy && currentCapacity() > 0)
    _clickedToStart = true;
}

void Building::OnTouchPressed() {
  if (manualMode || !seller) return;
  // Through the market's model when there is one (its lock policy, its listeners): its step finds the
  // workshop of the slot and runs PushPackage.
  if (_globalState && hasRecord()) {
    model::MarketModel& market = model::ModelOf(*_globalState);
    if (!market.HasSceneStep(model::ActionKind::pushPackage)) {
      GlobalState* marketRoot = _globalState;
      // Registered once per market and then used for each slot, so it captures the root and not
      // this workshop, which may be destroyed or replaced while the step stays.
      market.SetSceneStep(model::ActionKind::pushPackage, [marketRoot](const model::Action& a) {
        // Looks the workshop up at the time of the tap; a slot without one gives null and the step
        // reports false.
        auto* workshop =
            dynamic_cast<Building*>(marketRoot->BuildingSlotToBuilding(std::get<model::PushPackage>(a).slot));
        return workshop && workshop->PushPackage();
      });
    }
    market.Execute(model::PushPackage{_slot});
    return;
  }
  PushPackage();
}

bool Building::PushPackage() {
  return !manualMode && seller && seller->PushPackageToCapacity();
}

void Building::OnSellerInfo() {
  dialogs->ShowSellerInfo(_slot);
}

void Building::OnManagerOpen() {
  dialogs->ShowMarketManagerModal(_slot);
}

// ---- looks ----

int Building::CalculateVisualLevel() const {
  const int level = hasRecord() ? buildingData().upgradeLevel : 0;
  int count = 0;
  // Counts the thresholds reached, limited to the last sprite. With thresholds of, say, 10, 25 and
  // 50, level 30 gives 2; level 60 gives 3, but with three sprites it stays at 2. No sprites give
  // 0.
  for (int threshold : Balancing::Building::UpgradeVisualLevels)
    if (level >= threshold) ++count;
  const int cap = std::max(0, static_cast<int>(workshopSprites.size()) - 1);
  return std::min(count, cap);
}

void Building::UpdateStallDisplay() {
  if (sellerLevelButtonText)
    sellerLevelButtonText->SetText(
        MarketText("building.sellerLevelButton", {std::to_string(buildingData().upgradeLevel)}));
  ScheduleVisualUpgrade();
}

void Building::ScheduleVisualUpgrade() {
  const int level = CalculateVisualLevel();
  // Looks only move up. _visualLevel stays unchanged until the upgrade is applied, so several
  // steps merge: shown level 1, then 2 and 3 reached behind a dialog, become one change from 1 to
  // 3.
  if (level > _visualLevel) {
    _update_visuals = true;
    _updateVisualsFrom = _visualLevel;
    _updateVisualsTo = level;
  }
}

void Building::ShowVisualLevel(int level) {
  if (workshopSprite && level >= 0 && level < static_cast<int>(workshopSprites.size()))
    workshopSprite->sprite = workshopSprites[static_cast<std::size_t>(level)];
  for (auto* list : {&boardwalks, &fences}) {
    // Switches all pieces off before turning one on, so only one look is visible. A level beyond
    // the list leaves none showing.
    for (engine::GameObject* o : *list)
      SetActive(o, false);
    if (level >= 0 && level < static_cast<int>(list->size()))
      SetActive((*list)[static_cast<std::size_t>(level)], true);
  }
  // Level 2 lights the first two stars and greys the others.
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->color = static_cast<int>(i) < level ? engine::Color::White() : GreyStar;
}

namespace {
// Where a workshop's celebration bursts: over its roof, in front of it.
constexpr engine::Vector3 CelebrationOffset{0.0f, 2.6f, -1.2f};
}  // namespace

void Building::ApplyVisualUpgrade() {
  _update_visuals = false;
  // Set before the redraws at the end, because RedrawShelf() picks the shelf tier from
  // _visualLevel.
  _visualLevel = _updateVisualsTo;
  if (workshopSpriteAlt && _updateVisualsFrom < static_cast<int>(workshopSprites.size()))
    workshopSpriteAlt->sprite = workshopSprites[static_cast<std::size_t>(_updateVisualsFrom)];
  if (workshopSprite && _updateVisualsTo < static_cast<int>(workshopSprites.size()))
    workshopSprite->sprite = workshopSprites[static_cast<std::size_t>(_updateVisualsTo)];
  for (const auto& h : _personsInQueue)
    if (QueueMember* m = h.Get()) m->PlayPurchaseAnimation(0.0f);
  if (seller) seller->PlayPurchaseAnimation(0.0f);
  if (animator) animator->Play("WorkshopVisualUpdate");
  SoundEffects::Firework();
  Celebration::Burst(world(), &gameObject(), gameObject().position() + CelebrationOffset,
                     gameObject().sortingOrder + 3);
  ShowVisualLevel(_visualLevel);
  RedrawShelf();
}

void Building::RedrawShelf() {
  if (shelves) {
    // There are three shelf tiers, so visual levels above 2 keep using the last one.
    const auto& list = shelfSprites[static_cast<std::size_t>(std::clamp(_visualLevel, 0, 2))];
    if (!list.empty()) {
      // Capacity 1 uses the first sprite and capacity 4 the fourth; a capacity beyond the list
      // keeps the last sprite.
      const int index = std::clamp(_totalCapacity - 1, 0, static_cast<int>(list.size()) - 1);
      shelves->sprite = list[static_cast<std::size_t>(index)];
    }
    if (itemIcon)
      for (engine::GameObject* item : shelves->gameObject().children())
        if (auto* sr = item->GetComponent<engine::SpriteRenderer>()) sr->sprite = itemIcon;
  }
  if (packagePush && itemIcon) packagePush->sprite = itemIcon;
  if (iconSprite && itemIcon) iconSprite->sprite = itemIcon;
  RedrawStock();
}

void Building::RedrawStock() {
  if (!hasRecord()) return;
  const int stock = currentCapacity();
  if (supplyCount) {
    supplyCount->SetText(std::to_string(stock) + "/" + std::to_string(_totalCapacity));
    supplyCount->color = GlobalConstants::TextColorWhite;
  }
  if (shelves) {
    const auto& items = shelves->gameObject().children();
    // Child i stands for item i + 1: a stock of 2 shows children 0 and 1. Stock beyond the number
    // of children appears only in the text.
    for (std::size_t i = 0; i < items.size(); ++i)
      SetActive(items[i], stock >= static_cast<int>(i) + 1);
  }
}
