#include "guidance/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingMarketManager.h"
#include "economy/VariantManager.h"
#include "guidance/StoryTeller.h"
#include "guidance/TutorialFinger.h"
#include "localization/LocalizationManager.h"
#include "market/Building.h"
#include "market/MoneyCoin.h"
#include "market/Seller.h"
#include "market/Supplier.h"
#include "market/VisitorFactory.h"
#include "model/MarketModel.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "state/DialogRequests.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/SoundEffects.h"
#include "state/Tracking.h"
#include "ui/BuildingInfo.h"
#include "ui/SupplierInfo.h"

namespace {

using S = TutorialState;

// Progress is compared by enum value, so the order of the values in TutorialState is part of the
// logic: a new state has to be placed where it belongs in the sequence.
int V(S s) {
  return static_cast<int>(s);
}
bool Above(S s, S than) {
  return V(s) > V(than);
}
bool Below(S s, S than) {
  return V(s) < V(than);
}

constexpr float GiftAmount = 100.0f;

}  // namespace

TutorialState Tutorial::ResumeState(TutorialState saved) {
  if (V(saved) < V(S::none)) {
    engine::Log::Warning("tutorial: saved state " + std::to_string(V(saved)) +
                         " is unknown; starting at the first");
    return S::step01_01;
  }
  if (V(saved) > V(S::finished)) {
    engine::Log::Warning("tutorial: saved state " + std::to_string(V(saved)) +
                         " is unknown; counted as finished");
    return S::finished;
  }
  return RowOf(saved)->resumesIn;
}

// ---- lifecycle ----

void Tutorial::Awake() {
  if (!dialogs) throw std::logic_error("Tutorial: no dialog router");
  if (!root) throw std::logic_error("Tutorial: no scene root");
  _globalState = root;
  if (_globalState) _gameData = _globalState->gameData();
  if (!_gameData)
    if (SharedState* shared = SharedState::Instance()) _gameData = &shared->gameData;
  _variantManager = VariantManager::Instance();
  if (!screenshotHandler && _globalState) screenshotHandler = _globalState->screenshotHandler;
  _storyTeller = engine::Handle<StoryTeller>::From(storyTeller);
  _inventory = engine::Handle<engine::GameObject>::From(inventory);
  _managerModal = engine::Handle<engine::GameObject>::From(marketManagerModal);
  if (buildingInfoNewSellerBehaviour)
    _buildingInfoObject =
        engine::Handle<engine::GameObject>::From(&buildingInfoNewSellerBehaviour->gameObject());
  if (supplierInfo)
    _supplierInfoObject = engine::Handle<engine::GameObject>::From(&supplierInfo->gameObject());
  if (supplierInfoAdvancedUpgrades)
    _supplierAdvancedObject =
        engine::Handle<engine::GameObject>::From(&supplierInfoAdvancedUpgrades->gameObject());
  if (!_gameData) return;
  if (_gameData->supplierUpgradeLevel() == 0) _gameData->SetSupplierUpgradeLevel(1);
  ApplySpawnMode(_gameData->tutorialState());
  // Held before anything runs a frame: a boat put back at the pier on resume must not leave in the
  // first frame, before the first per-frame step has held it.
  if (supplier) supplier->manualMode = Below(ResumeState(_gameData->tutorialState()), S::step04_01_01);
  if (_globalState && !_globalState->tutorial) _globalState->tutorial = this;
  // The actions the model allows follow this tutorial's states while it runs.
  if (_globalState) {
    model::MarketModel& m = model::ModelOf(*_globalState);
    if (!m.policy()) m.SetPolicy(this);
  }
}

void Tutorial::OnEnable() {
  if (!_gameData || !_gameData->channels()) return;
  GameChannels& c = *_gameData->channels();
  // The handlers ignore the arguments and read the game data again, so it is the data that decides
  // and not the event.
  _slotSub = c.onBuildingSlotChanged.Subscribe([this](int, bool) { OnBuildingSlotChanged(); });
  _balanceSub = c.onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
  _idleSub = c.onIdleBalanceChanged.Subscribe([this] { OnIdleBalanceChanged(); });
}

void Tutorial::OnDisable() {
  _slotSub.Reset();
  _balanceSub.Reset();
  _idleSub.Reset();
}

void Tutorial::OnDestroy() {
  if (_globalState && _globalState->tutorial == this) _globalState->tutorial = nullptr;
  // The model may be gone already when the scene is torn down; none is made anew for this.
  if (auto* rootModel =
          _globalState ? _globalState->gameObject().GetComponent<model::RootModel>() : nullptr) {
    model::MarketModel& m = rootModel->model();
    if (m.policy() == this) m.SetPolicy(nullptr);
  }
}

void Tutorial::Start() {
  if (!_gameData) return;
  // An unknown saved value stays saved (a newer game may know it); this run treats it as the nearest
  // known state.
  _resumedState = ResumeState(_gameData->tutorialState());
  SwitchState(_resumedState);
}

// ---- lookups ----

Building* Tutorial::BuildingInSlot(int slot) const {
  if (!_globalState) return nullptr;
  // Null for an empty slot as well as for one that holds something other than a Building, so
  // callers test the result.
  return dynamic_cast<Building*>(_globalState->BuildingSlotToBuilding(slot));
}

Building* Tutorial::FirstBuilding() const {
  return BuildingInSlot(0);
}

// Asks the saved slot data and not the scene, so it can be true while BuildingInSlot() still finds
// no object. An index outside the list counts as empty.
bool Tutorial::SlotHasWorkshop(int slot) const {
  if (!_gameData) return false;
  const auto& slots = _gameData->buildingSlots();
  return slot >= 0 && slot < static_cast<int>(slots.size()) &&
         slots[static_cast<std::size_t>(slot)].type != BuildingType::none;
}

// A null result means that stories are switched off or no teller exists. The states then take
// their path without a story, so the tutorial can still be played through.
StoryTeller* Tutorial::Teller() const {
  if (!useStoryTeller) return nullptr;
  return _storyTeller ? _storyTeller.Get() : StoryTeller::Instance();
}

bool Tutorial::Shown(const engine::Handle<engine::GameObject>& h) const {
  engine::GameObject* o = h.Get();
  return o && o->activeInHierarchy();
}

// The variant decides which of the two supplier panels counts; the checks for an open panel in
// CheckState() go through here.
engine::GameObject* Tutorial::SupplierPanelObject() const {
  const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
  return (advanced ? _supplierAdvancedObject : _supplierInfoObject).Get();
}

std::string Tutorial::Text(const std::string& key) const {
  return LocalizationManager::Text(LocalizationManager::NewSellerKey(key));
}

// ---- telling ----

void Tutorial::SetPointers(int step) {
  // Both hands get the same step number. While a story is being told it is 0, and the story's
  // after-action sets the real one.
  _pointerStep = step;
  if (sceneFinger) sceneFinger->SetStep(step);
  if (canvasFinger) canvasFinger->SetStep(step);
}

// Only adds a line to the story; StartStory() or StartStoryTeller() has to follow before it is
// told. Does nothing without a teller.
void Tutorial::Queue(const std::string& key, int scrollType) {
  if (StoryTeller* t = Teller())
    t->Add(Text(key), ScrollPosition{static_cast<Scroller::PositionType>(scrollType), 0.0f},
           StoryAnimations::Idle, StoryAnimations::Smile);
}

// Just one of the two actions is used. With a teller the first is handed over for the story's end;
// without one the second runs at once, inside SwitchState() and before _state has changed. It must
// therefore not switch states itself, because the common tail of the outer call would overwrite
// the result.
void Tutorial::StartStory(std::function<void()> afterWithTeller, const std::function<void()>& withoutTeller) {
  if (StoryTeller* t = Teller()) {
    t->StartStoryTeller(std::move(afterWithTeller));
  } else if (withoutTeller) {
    withoutTeller();
  }
}

// The short form for a story of one line: it resets the teller first and uses the same
// after-action with and without a teller. States that must not reset the teller, or that add more
// than one line, call Queue() and StartStory() themselves.
void Tutorial::Tell(const std::string& key, const std::function<void()>& after) {
  SetPointers(0);
  if (StoryTeller* t = Teller()) {
    t->Reset();
    Queue(key, Scroller::None);
    t->StartStoryTeller(after);
  } else if (after) {
    after();
  }
}

// The tutorial's after-actions run later, from the story teller; they check that the tutorial is
// still there (a removed tutorial's handle reads empty).
namespace {
std::function<void()> Guarded(Tutorial* self, std::function<void(Tutorial&)> f) {
  auto h = engine::Handle<Tutorial>::From(self);
  return [h, f = std::move(f)] {
    if (Tutorial* t = h.Get()) f(*t);
  };
}
}  // namespace

// ---- state switch ----

int Tutorial::SupplierLevel() const {
  // The level that counts as the boat's upgrade in this variant: the capacity level with advanced
  // upgrades, else the combined level.
  if (!_gameData) return 0;
  const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
  return advanced ? _gameData->supplierCapacityLevel : _gameData->supplierUpgradeLevel();
}

// Keeps the level at the entry of an upgrade state so that CheckState() can recognise a purchase.
// If it was 1 on entering step04_0502 and then reads 2, 2 > 1 leads on to step04_0503.
void Tutorial::RecordSupplierBaseline() {
  if (_gameData) _supplierUpgradeLevelBeforeUpgrade = SupplierLevel();
}

// The game data is put back to the pier, with -1 for no target, before the boat is told to
// recover. Entering step02_02 therefore starts from the same point on every replay.
void Tutorial::ResetSupplier() {
  if (!_gameData) return;
  _gameData->supplierState = SupplierState::pier;
  _gameData->supplierTargetBuildingIndex = -1;
  _gameData->supplierPosition = supplierDefaultPosition;
  if (supplier) supplier->Recover();
}

void Tutorial::StartHighlight(engine::SpriteRenderer* sprite, bool capacity) {
  (capacity ? _capacityHighlight : _shelfHighlight) = engine::Handle<engine::SpriteRenderer>::From(sprite);
  (capacity ? _capacityHighlightStart : _shelfHighlightStart) = clock().time().seconds;
  if (sprite) {
    sprite->SetEnabled(true);
    sprite->gameObject().SetActive(true);
  }
}

// The capacity marker exists only for the highlight: it goes away with it.
void Tutorial::EndCapacityHighlight() {
  if (engine::SpriteRenderer* s = _capacityHighlight.Get()) s->SetEnabled(false);
  // The empty handle is what stops Update() from colouring the sprite again in the next frame.
  _capacityHighlight = {};
}

// The shelves stay; they get their own colour back.
void Tutorial::EndShelfHighlight() {
  if (engine::SpriteRenderer* s = _shelfHighlight.Get()) s->color = engine::Color::White();
  _shelfHighlight = {};
}

void Tutorial::PayGift() {
  if (!_globalState) return;
  const PseudoCash gift(static_cast<std::int64_t>(GiftAmount));
  model::ModelOf(*_globalState).wallet().Credit(gift, model::MoneyReason::gift);
  Tracking::LogBonusCash(gift, "tutorial gift");
}

// Three ranges: no visitors up to step01_02, a reduced number until just before step04_06, and
// regular visitors from there on.
void Tutorial::ApplySpawnMode(TutorialState saved) {
  if (!visitorFactory) return;
  using M = VisitorFactory::OperationMode;
  if (V(saved) <= V(S::step01_02))
    visitorFactory->mode = M::tutorialNoSpawn;
  else if (Below(saved, S::step04_06))
    visitorFactory->mode = M::tutorialReducedSpawn;
  else
    visitorFactory->mode = M::regular;
}

void Tutorial::SwitchState(TutorialState newState) {
  if (newState == S::none) newState = S::step01_01;  // not started yet: the first state
  _timeSpentInState = 0.0f;
  if (screenshotHandler) screenshotHandler->ClearRecord();
  // A highlight ends with its state's story, or when its state is left (without a story teller).
  if (newState != S::step02_03) EndCapacityHighlight();
  if (newState != S::step03_01) EndShelfHighlight();
  if (const StateRow* row = RowOf(newState)) Enter(*row);

  // Common tail.
  _state = newState;
  if (_gameData && Below(_gameData->tutorialState(), newState)) {
    _gameData->SetTutorialState(newState);
    Tracking::LogTutorialStep(newState);
  }
  if (pierInfoButton) pierInfoButton->SetActive(true);
  if (visitorFactory) {
    using M = VisitorFactory::OperationMode;
    if (Below(newState, S::step02_01))
      visitorFactory->mode = M::tutorialNoSpawn;
    else
      visitorFactory->mode =
          _gameData && Below(_gameData->tutorialState(), S::step04_06) ? M::tutorialReducedSpawn : M::regular;
  }
  for (engine::GameObject* part : boat)
    if (part) part->SetActive(Above(newState, S::step03_01));
  if (Building* first = FirstBuilding()) {
    first->manualMode = Below(newState, S::step02_03);
    _manualModeSetOn = engine::Handle<Building>::From(first);
  }
  if (_gameData && Above(newState, S::step04_0503) && _gameData->supplierUpgradeLevel() == 0)
    _gameData->SetSupplierUpgradeLevel(1);
}

// ---- per frame ----

void Tutorial::Update() {
  if (_removed || !_gameData) return;
  if (_state == S::finished && _gameData->tutorialBottleNeckTipShown && _gameData->explainedSessionBlocker &&
      _gameData->hintedSecondMarket) {
    _removed = true;
    world().Destroy(gameObject());
    return;
  }
  // Hesitation: ask for a screen recording after 10 s in an interactive state.
  const StateRow* row = RowOf(_state);
  if (!row || row->waitsForPlayer) {
    _timeSpentInState += clock().deltaTime();
    if (_timeSpentInState > MaxTimeInStateTillScreenRecord) {
      _timeSpentInState = 0.0f;
      if (screenshotHandler) screenshotHandler->StartRecord();
    }
  }
  ShowPendingTips();
  if (supplier) supplier->manualMode = Below(_state, S::step04_01_01);
  // Highlights: a triangle wave with a period of 2 s.
  const double now = clock().time().seconds;
  auto wave = [now](double start) {
    const double folded = std::fmod(now - start, 2.0);
    return static_cast<float>(folded <= 1.0 ? folded : 2.0 - folded);
  };
  if (engine::SpriteRenderer* s = _capacityHighlight.Get()) {
    const float v = 0.6f + 0.3f * wave(_capacityHighlightStart);
    s->color = engine::Color{v, 1.0f, v, 0.9f};
  }
  if (engine::SpriteRenderer* s = _shelfHighlight.Get()) {
    const float v = 0.3f + 0.5f * wave(_shelfHighlightStart);
    s->color = engine::Color{1.0f, v, v, 1.0f};
  }
  // A first workshop that stood not yet at the last state switch (or was built anew) gets that
  // switch's manual mode now: before the seller's walk the player starts each sale.
  if (Building* first = FirstBuilding(); first && _manualModeSetOn.Get() != first) {
    first->manualMode = Below(_state, S::step02_03);
    _manualModeSetOn = engine::Handle<Building>::From(first);
  }
  CheckState();
}

model::Refusal Tutorial::Allows(const model::Action& action) const {
  const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
  return Allows(_state, advanced, action);
}

model::Refusal Tutorial::Allows(TutorialState state, bool advancedBoatUpgrades, const model::Action& action) {
  const StateRow* row = RowOf(state);
  const unsigned locks = row ? row->locks : 0u;
  bool locked = false;
  if (const auto* upgrade = std::get_if<model::Upgrade>(&action)) {
    if (upgrade->kind == model::UpgradeKind::shelfCapacity)
      locked = (locks & locksShelves) != 0;
    else if (upgrade->kind != model::UpgradeKind::sellerLevel)
      locked = (locks & locksWorkshopFigures) != 0;
  } else if (const auto* boat = std::get_if<model::UpgradeBoat>(&action)) {
    const model::BoatUpgradeKind first =
        advancedBoatUpgrades ? model::BoatUpgradeKind::capacity : model::BoatUpgradeKind::combined;
    locked = (locks & (boat->kind == first ? locksFirstBoatUpgrade : locksBoat)) != 0;
  } else if (std::holds_alternative<model::CollectCoin>(action)) {
    locked = (locks & locksCoins) != 0;
  }
  return locked ? model::Refusal::lockedByTutorial : model::Refusal::none;
}

// Counts incomplete rounds in a row. With workshops in slots 0 to 2, a boat that turns back after
// slot 1 adds one (1 < 2), and a round that reaches slot 2 sets the count to zero.
void Tutorial::SupplierWatch() {
  // A round is incomplete when the boat turns back to the pier from a workshop before the last
  // built one: it unloads (state `load`) at its target, so the last target before the way back
  // tells how far it came.
  if (_gameData->supplierState == SupplierState::load) {
    _supplierLastSuppliedBuilding = _gameData->supplierTargetBuildingIndex;
  } else if (_gameData->supplierState == SupplierState::movingToStorage &&
             _supplierLastSuppliedBuilding >= 0) {
    int lastBuilt = -1;
    const auto& slots = _gameData->buildingSlots();
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
      if (slots[static_cast<std::size_t>(i)].type != BuildingType::none) lastBuilt = i;
    if (_supplierLastSuppliedBuilding < lastBuilt)
      ++_supplierIncompleteRounds;
    else
      _supplierIncompleteRounds = 0;
    // The way back lasts many frames; clearing the index makes the round count once.
    _supplierLastSuppliedBuilding = -1;
  }
}

int Tutorial::PointerOf(const StateRow& row) const {
  const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
  return advanced && row.pointerAdvanced ? row.pointerAdvanced : row.pointer;
}

void Tutorial::Enter(const StateRow& row) {
  if (row.closesDialogs) dialogs->CloseAllModals();
  if (row.recordsBaseline) RecordSupplierBaseline();
  if (row.enter) {
    (this->*row.enter)(row, Teller());
    return;
  }
  const int pointer = PointerOf(row);
  if (row.story)
    Tell(row.story, Guarded(this, [pointer](Tutorial& t) { t.SetPointers(pointer); }));
  else
    SetPointers(pointer);
}

void Tutorial::CheckState() {
  if (const StateRow* row = RowOf(_state); row && row->check) (this->*row->check)();
}

// ---- the states ----

// Entry actions of their own, for the states that do more than tell their story and then show their
// hand. Each runs after the row's common entry (dialogs closed, boat baseline noted).
void Tutorial::EnterWelcome(const StateRow& row, StoryTeller* teller) {
  SetPointers(0);
  if (teller) {
    teller->Reset();
    teller->Add(Text("storyTeller.tutorial_welcome"), StoryAnimations::Spell, StoryAnimations::Smile);
    teller->Add(Text(row.story), StoryAnimations::Spell, StoryAnimations::Smile);
  }
  const int pointer = row.pointer;
  StartStory(Guarded(this, [pointer](Tutorial& t) { t.SetPointers(pointer); }),
             [this, pointer] { SetPointers(pointer); });
}

// A visitor reached the seller: the boat goes back to the pier, and once the story is over the seller
// waits no longer for a tap (without a story teller the hand shows the seller instead).
void Tutorial::EnterSellerReached(const StateRow& row, StoryTeller* teller) {
  SetPointers(0);
  ResetSupplier();
  if (teller) {
    teller->Reset();
    Queue(row.story, Scroller::FirstBuilding);
  }
  const int pointer = row.pointer;
  StartStory(Guarded(this,
                     [](Tutorial& t) {
                       if (Building* b = t.FirstBuilding()) b->manualMode = false;
                     }),
             [this, pointer] { SetPointers(pointer); });
}

// The seller walks to the empty shelves: the hands count glows while the story is told.
void Tutorial::EnterSellerWalking(const StateRow& row, StoryTeller* teller) {
  SetPointers(0);
  if (Building* b = FirstBuilding()) {
    if (!b->capacityHighlight && capacityHighlightFor) b->capacityHighlight = capacityHighlightFor(*b);
    StartHighlight(b->capacityHighlight, true);
  }
  if (teller) {
    teller->Reset();
    Queue(row.story, Scroller::None);
  }
  const int pointer = row.pointer;
  StartStory(Guarded(this,
                     [pointer](Tutorial& t) {
                       t.SetPointers(pointer);
                       t.EndCapacityHighlight();
                     }),
             [this, pointer] { SetPointers(pointer); });
}

// The shelves are empty: they glow, the boat appears, and the story's end calls it (without a story
// teller the boat would stay hidden in this state: the next frame goes on as the story's end would).
void Tutorial::EnterShelvesEmpty(const StateRow& row, StoryTeller* teller) {
  SetPointers(0);
  if (Building* b = FirstBuilding()) StartHighlight(b->shelves, false);
  if (teller && teller->hasAfterAction()) teller->ExecuteCallBack();
  Queue(row.story, Scroller::FirstBuilding);
  auto after = [](Tutorial& t) {
    t.EndShelfHighlight();
    if (t._state == S::step03_01) t.SwitchState(S::step04_01);
  };
  const int pointer = row.pointer;
  StartStory(Guarded(this, after), [this, pointer] {
    SetPointers(pointer);
    _advanceWithoutStory = true;
  });
}

// Waiting for the first sale; the story joins any story still told. Its end lets the boat run and
// points to the coin; state 7 also listens for the coin's first takings.
void Tutorial::EnterFirstSale(const StateRow& row, StoryTeller*) {
  SetPointers(0);
  Queue(row.story, Scroller::FirstBuilding);
  const int pointer = row.pointer;
  const bool listens = row.state == S::step04_01;
  StartStory(Guarded(this,
                     [pointer, listens](Tutorial& t) {
                       if (t.supplier) t.supplier->manualMode = false;
                       t.SetPointers(pointer);
                       if (listens) t.SubscribeMoneyEarned();
                     }),
             [this, pointer, listens] {
               SetPointers(pointer);
               if (listens) SubscribeMoneyEarned();
             });
}

// The gift itself is paid when this state moves on (same frame as the saved state 17), so it is paid
// exactly once however the game is quit; the story's end plays the sound.
void Tutorial::EnterGift(const StateRow& row, StoryTeller*) {
  Tell(row.story, [] { SoundEffects::CollectIdleMoney(); });
}

void Tutorial::EnterGiftPaid(const StateRow& row, StoryTeller*) {
  SetPointers(row.pointer);
  if (_globalState) _globalState->UpdateIdleBalance();
}

void Tutorial::EnterFinished(const StateRow&, StoryTeller*) {
  SetPointers(0);
  if (sceneFinger && sceneFinger->hand) sceneFinger->hand->SetActive(false);
  if (canvasFinger && canvasFinger->hand) canvasFinger->hand->SetActive(false);
}

// Exit checks of the states (each frame). A check may switch on and then run the next state's check in
// the same frame, as the manager stage does.
void Tutorial::CheckInventoryOpened() {
  if (Shown(_inventory)) SwitchState(S::step01_02);
}

void Tutorial::CheckInventoryClosed() {
  if (!Shown(_inventory)) SwitchState(S::step01_01);
}

void Tutorial::CheckVisitorAtSeller() {
  Building* first = FirstBuilding();
  if (first && first->wantStartBeingBusy()) SwitchState(S::step02_02);
}

void Tutorial::CheckSellerTapped() {
  Building* first = FirstBuilding();
  if (!first) return;
  if (first->currentCapacity() == 0) first->AddItems(1);
  if (!first->wantStartBeingBusy()) SwitchState(S::step02_03);
}

void Tutorial::CheckSellerOutOfStock() {
  Building* first = FirstBuilding();
  if (first && first->seller && first->seller->state() == Seller::State::outOfStock)
    SwitchState(S::step03_01);
}

void Tutorial::CheckBoatCalled() {
  if (_advanceWithoutStory) {
    _advanceWithoutStory = false;
    SwitchState(S::step04_01);
    return;
  }
  if (_gameData->supplierState == SupplierState::movingToBuilding) SwitchState(S::step04_01);
}

void Tutorial::CheckCoinShown() {
  _moneySubscribed = false;
}

void Tutorial::CheckWorkshopPanelOpened() {
  if (Shown(_buildingInfoObject)) SwitchState(S::step04_03);
}

void Tutorial::CheckFirstUpgrade() {
  Building* first = FirstBuilding();
  if (first && first->buildingData().upgradeLevel >= 2)
    SwitchState(S::step04_05);
  else if (!Shown(_buildingInfoObject))
    SwitchState(S::step04_02);
}

void Tutorial::CheckThirdLevel() {
  Building* first = FirstBuilding();
  if (first && first->buildingData().upgradeLevel >= 3) SwitchState(S::step04_05);
}

void Tutorial::CheckWorkshopPanelClosed() {
  if (!Shown(_buildingInfoObject)) SwitchState(S::step04_0501);
}

// The boat's stages (states 13 to 15 and 23 to 25) share their checks; the state says which stage it is.
// The panel is the one the pier opens in this variant (with individual upgrades the advanced panel,
// whose capacity raises the capacity level; the combined level never moves there).
void Tutorial::CheckBoatPanelOpened() {
  engine::GameObject* panel = SupplierPanelObject();
  if (panel && panel->activeInHierarchy())
    SwitchState(_state == S::step04_0501 ? S::step04_0502 : S::step06_03);
}

void Tutorial::CheckBoatUpgraded() {
  engine::GameObject* panel = SupplierPanelObject();
  const bool first = _state == S::step04_0502;
  if (SupplierLevel() > _supplierUpgradeLevelBeforeUpgrade)
    SwitchState(first ? S::step04_0503 : S::step06_04);
  else if (!panel || !panel->activeInHierarchy())
    SwitchState(first ? S::step04_0501 : S::step06_02);
}

void Tutorial::CheckBoatPanelClosed() {
  engine::GameObject* panel = SupplierPanelObject();
  if (!panel || !panel->activeInHierarchy()) SwitchState(S::step04_06);
}

void Tutorial::CheckGiftDue() {
  PayGift();
  SwitchState(S::step04_07);
}

void Tutorial::CheckSecondWorkshop() {
  if (!SlotHasWorkshop(1)) return;
  if (_globalState && model::ModelOf(*_globalState).wallet().CanAfford(Balancing::MarketManager::Cost(0))) {
    SwitchState(S::step06_01);
  } else if (Building* second = BuildingInSlot(1)) {
    if (second->managerButtons) second->managerButtons->SetActive(false);
  }
}

void Tutorial::CheckManagerDialogOpened() {
  if (!Shown(_managerModal)) return;
  SwitchState(S::step05_02);
  CheckManagerBought();
}

void Tutorial::CheckManagerBought() {
  if (_gameData->marketManagers.empty()) {
    if (!Shown(_managerModal)) SwitchState(S::step05_01);
    return;
  }
  SwitchState(S::step05_03);
  CheckManagerAssigned();
}

void Tutorial::CheckManagerAssigned() {
  if (!Shown(_managerModal)) SwitchState(S::step05_01);
  const bool assigned = std::any_of(_gameData->marketManagers.begin(), _gameData->marketManagers.end(),
                                    [](const MarketManagerData& m) { return m.assignedSlot() != -1; });
  if (assigned) SwitchState(S::step05_04);
}

void Tutorial::CheckManagerActivated() {
  if (!Shown(_managerModal)) SwitchState(S::step05_01);
  const bool active = std::any_of(_gameData->marketManagers.begin(), _gameData->marketManagers.end(),
                                  [](const MarketManagerData& m) { return m.activeUntil.ticks > 0; });
  if (active) SwitchState(S::step06_01);
}

void Tutorial::CheckIncompleteRounds() {
  SupplierWatch();
  if (_supplierIncompleteRounds >= IncompleteRoundsForUpgrade) SwitchState(S::step06_02);
}

void Tutorial::CheckBoatUpgradeDone() {
  SwitchState(S::finished);
}

// The states, in the order of their values. `pointer` is where the hands point once the state's story
// is over (at once without a story teller); a state with an entry of its own uses it there as well.
// States left by a channel (a new workshop, the balance, the coin) have those transitions in the
// channel handlers below.
const Tutorial::StateRow* Tutorial::RowOf(TutorialState state) {
  using T = Tutorial;
  // What each stage lets the player buy: nothing before the first sale, then the shelves the hands point
  // at, then the first boat upgrade, then all (before the tutorial starts it locks nothing).
  constexpr unsigned Nothing =
      locksWorkshopFigures | locksShelves | locksBoat | locksFirstBoatUpgrade | locksCoins;
  constexpr unsigned Shelves = locksWorkshopFigures | locksBoat | locksFirstBoatUpgrade;
  constexpr unsigned FirstBoat = locksBoat;
  constexpr unsigned Free = 0;
  // clang-format off
  static constexpr StateRow rows[] = {
  // state            locks      close  story                                hand     advanced baseline entry                   exit check                    resumes in      waits
    {S::none,         Free,      true,  "storyTeller.tutorial_step01_01",    101,     0,       false,   &T::EnterWelcome,       &T::CheckInventoryOpened,     S::step01_01,   true},
    {S::step01_01,    Nothing,   true,  "storyTeller.tutorial_step01_01",    101,     0,       false,   &T::EnterWelcome,       &T::CheckInventoryOpened,     S::step01_01,   true},
    {S::step01_02,    Nothing,   false, "storyTeller.tutorial_step01_02",    102,     0,       false,   nullptr,                &T::CheckInventoryClosed,     S::step01_02,   true},
    {S::step02_01,    Nothing,   true,  "storyTeller.tutorial_step02_01",    201,     0,       false,   nullptr,                &T::CheckVisitorAtSeller,     S::step02_01,   true},
    {S::step02_02,    Nothing,   true,  "storyTeller.tutorial_step02_02",    202,     0,       false,   &T::EnterSellerReached, &T::CheckSellerTapped,        S::step02_02,   true},
    {S::step02_03,    Nothing,   true,  "storyTeller.tutorial_step02_03",    203,     0,       false,   &T::EnterSellerWalking, &T::CheckSellerOutOfStock,    S::step02_02,   false},
    {S::step03_01,    Nothing,   true,  "storyTeller.tutorial_step03_01",    301,     0,       false,   &T::EnterShelvesEmpty,  &T::CheckBoatCalled,          S::step03_01,   true},
    {S::step04_01,    Nothing,   true,  "storyTeller.tutorial_step04_01",    401,     0,       false,   &T::EnterFirstSale,     nullptr,                      S::step02_02,   false},
    {S::step04_01_01, Shelves,   true,  "storyTeller.tutorial_step04_01_01", 401,     0,       false,   &T::EnterFirstSale,     &T::CheckCoinShown,           S::step02_02,   true},
    {S::step04_02,    Shelves,   true,  "storyTeller.tutorial_step04_02",    402,     0,       false,   nullptr,                &T::CheckWorkshopPanelOpened, S::step04_02,   true},
    {S::step04_03,    Shelves,   false, "storyTeller.tutorial_step04_03",    403,     0,       false,   nullptr,                &T::CheckFirstUpgrade,        S::step04_03,   true},
    {S::step04_04,    Shelves,   false, "storyTeller.tutorial_step04_04",    404,     0,       false,   nullptr,                &T::CheckThirdLevel,          S::step04_04,   true},
    {S::step04_05,    Shelves,   true,  nullptr,                             405,     0,       false,   nullptr,                &T::CheckWorkshopPanelClosed, S::step04_05,   true},
    {S::step04_0501,  FirstBoat, true,  "storyTeller.tutorial_step04_0501",  602,     0,       true,    nullptr,                &T::CheckBoatPanelOpened,     S::step04_0501, true},
    {S::step04_0502,  FirstBoat, false, "storyTeller.tutorial_step04_0502",  4050201, 40502,   true,    nullptr,                &T::CheckBoatUpgraded,        S::step04_0502, true},
    {S::step04_0503,  FirstBoat, true,  nullptr,                             604,     0,       true,    nullptr,                &T::CheckBoatPanelClosed,     S::step04_0503, true},
    {S::step04_06,    Free,      true,  "storyTeller.tutorial_step04_06",    0,       0,       false,   &T::EnterGift,          &T::CheckGiftDue,             S::step04_06,   true},
    {S::step04_07,    Free,      true,  nullptr,                             407,     0,       false,   &T::EnterGiftPaid,      &T::CheckSecondWorkshop,      S::step04_07,   false},
    {S::step05_01,    Free,      false, "storyTeller.tutorial_step05_01",    501,     0,       false,   nullptr,                &T::CheckManagerDialogOpened, S::step05_01,   true},
    {S::step05_02,    Free,      false, "storyTeller.tutorial_step05_02",    502,     0,       false,   nullptr,                &T::CheckManagerBought,       S::step05_01,   true},
    {S::step05_03,    Free,      false, "storyTeller.tutorial_step05_03",    503,     0,       false,   nullptr,                &T::CheckManagerAssigned,     S::step05_01,   true},
    {S::step05_04,    Free,      false, "storyTeller.tutorial_step05_04",    504,     0,       false,   nullptr,                &T::CheckManagerActivated,    S::step05_01,   true},
    {S::step06_01,    Free,      true,  nullptr,                             601,     0,       false,   nullptr,                &T::CheckIncompleteRounds,    S::step06_01,   false},
    {S::step06_02,    Free,      true,  "storyTeller.tutorial_step06_02",    602,     0,       true,    nullptr,                &T::CheckBoatPanelOpened,     S::step06_02,   true},
    {S::step06_03,    Free,      false, nullptr,                             603,     0,       true,    nullptr,                &T::CheckBoatUpgraded,        S::step06_02,   true},
    {S::step06_04,    Free,      false, nullptr,                             604,     0,       true,    nullptr,                &T::CheckBoatUpgradeDone,     S::step06_04,   true},
    {S::finished,     Free,      false, nullptr,                             0,       0,       false,   &T::EnterFinished,      nullptr,                      S::finished,    false},
  };
  // clang-format on
  static_assert(std::size(rows) == static_cast<std::size_t>(S::finished) + 1);
  static_assert([] {
    for (std::size_t i = 0; i < std::size(rows); ++i)
      if (static_cast<std::size_t>(rows[i].state) != i) return false;
    return true;
  }());
  if (V(state) < 0 || V(state) > V(S::finished)) return nullptr;
  return &rows[static_cast<std::size_t>(state)];
}

// ---- channels ----

void Tutorial::OnBuildingSlotChanged() {
  if (!_gameData) return;
  if (_state == S::step01_02 && SlotHasWorkshop(0)) SwitchState(S::step02_01);
  if (_state == S::step06_01 && _gameData->buildingSlots().size() >= 4 && SlotHasWorkshop(3))
    SwitchState(S::step06_04);
  if (!_gameData->explainedSessionBlocker && _gameData->buildingSlots().size() == 6) {
    if (Teller())
      _sessionBlockerTipPending = true;
    else
      _gameData->explainedSessionBlocker = true;
  }
}

void Tutorial::OnBalanceChanged() {
  if (!_gameData) return;
  // The first earnings: any change while waiting for the first sale, a positive balance once the
  // coin is up.
  if (_state == S::step04_01 || (_state == S::step04_01_01 && _gameData->balance() > PseudoCash::Zero)) {
    SoundEffects::CollectIdleMoney();
    SwitchState(S::step04_02);
  }
  if (!_gameData->hintedSecondMarket && _gameData->buildingSlots().size() == 2 &&
      _gameData->balance() >= Balancing::Building::BuildCosts(1)) {
    if (Teller())
      _secondMarketTipPending = true;
    else
      _gameData->hintedSecondMarket = true;
  }
}

// The one-off tips wait while a dialog or panel is open (the player is in the middle of something
// there); a state's own story still opens over the panel it is about.
void Tutorial::ShowPendingTips() {
  if (dialogs->isModalOpen) return;
  StoryTeller* t = Teller();
  if (_shouldShowBottleneckTip) {
    _shouldShowBottleneckTip = false;
    if (t) {
      t->Reset();
      Queue("storyTeller.bottleneck_tip", Scroller::None);
      GameData* data = _gameData;
      t->StartStoryTeller([data] { data->tutorialBottleNeckTipShown = true; });
    } else {
      _gameData->tutorialBottleNeckTipShown = true;
    }
  }
  if (_sessionBlockerTipPending) {
    _sessionBlockerTipPending = false;
    if (t) {
      t->Reset();
      Queue("storyTeller.session_blocker_tip", Scroller::Bottom);
      GameData* data = _gameData;
      t->StartStoryTeller([data] { data->explainedSessionBlocker = true; });
    } else {
      _gameData->explainedSessionBlocker = true;
    }
  }
  if (_secondMarketTipPending) {
    _secondMarketTipPending = false;
    _gameData->hintedSecondMarket = true;
    if (t) {
      // The coin that pays for the second workshop is often the first one, whose state's story has just
      // begun: the tip joins that story, so its after-action (the hand to the workshop's panel) still runs.
      const bool telling = t->active() || t->closing();
      if (!telling) t->Reset();
      Queue("storyTeller.build_second_market_tip", Scroller::None);
      if (!telling) t->StartStoryTeller(nullptr);
    }
  }
}

// Looks for a workshop upgraded further than the one before it: levels 2, 1, 3 raise the tip
// because 3 > 1, while 3, 2, 2 do not. With fewer than two slots there is nothing to compare. The
// story itself is left to Update().
void Tutorial::OnIdleBalanceChanged() {
  if (!_gameData || _gameData->tutorialBottleNeckTipShown || _shouldShowBottleneckTip) return;
  const auto& slots = _gameData->buildingSlots();
  for (std::size_t i = 1; i < slots.size(); ++i)
    if (slots[i].upgradeLevel > slots[i - 1].upgradeLevel) {
      _shouldShowBottleneckTip = true;
      return;
    }
}

void Tutorial::OnMoneyEarned() {
  if (_moneySubscribed && Above(_state, S::step03_01)) SwitchState(S::step04_01_01);
}

// Adds the callback once per coin object, since a second one would fire twice for each coin added.
// Calling this again for the same coin only raises the flag; a new coin object gets its own
// callback.
void Tutorial::SubscribeMoneyEarned() {
  _moneySubscribed = true;
  Building* first = FirstBuilding();
  auto* coin = first ? dynamic_cast<MoneyCoin*>(first->moneyCoin) : nullptr;
  if (!coin || _moneyCoin.Get() == coin) return;
  _moneyCoin = engine::Handle<MoneyCoin>::From(coin);
  coin->onAdd.push_back(Guarded(this, [](Tutorial& t) { t.OnMoneyEarned(); }));
}
