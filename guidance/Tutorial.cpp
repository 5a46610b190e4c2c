#include "guidance/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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
  switch (saved) {
    case S::none:
      return S::step01_01;
    case S::step02_03:
    case S::step04_01:
    case S::step04_01_01:
      return S::step02_02;
    case S::step05_02:
    case S::step05_03:
    case S::step05_04:
      return S::step05_01;
    case S::step06_03:
      return S::step06_02;
    default:
      return saved;
  }
}

// ---- lifecycle ----

void Tutorial::Awake() {
  if (!dialogs) throw std::logic_error("Tutorial: no dialog router");
  _globalState = root ? root : GlobalState::Instance();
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
}

void Tutorial::OnEnable() {
  if (!_gameData || !_gameData->channels()) return;
  GameChannels& c = *_gameData->channels();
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
  return dynamic_cast<Building*>(_globalState->BuildingSlotToBuilding(slot));
}

Building* Tutorial::FirstBuilding() const {
  return BuildingInSlot(0);
}

bool Tutorial::SlotHasWorkshop(int slot) const {
  if (!_gameData) return false;
  const auto& slots = _gameData->buildingSlots();
  return slot >= 0 && slot < static_cast<int>(slots.size()) &&
         slots[static_cast<std::size_t>(slot)].type != BuildingType::none;
}

StoryTeller* Tutorial::Teller() const {
  if (!useStoryTeller) return nullptr;
  return _storyTeller ? _storyTeller.Get() : StoryTeller::Instance();
}

bool Tutorial::Shown(const engine::Handle<engine::GameObject>& h) const {
  engine::GameObject* o = h.Get();
  return o && o->activeInHierarchy();
}

engine::GameObject* Tutorial::SupplierPanelObject() const {
  const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
  return (advanced ? _supplierAdvancedObject : _supplierInfoObject).Get();
}

std::string Tutorial::Text(const std::string& key) const {
  if (LocalizationManager* l = LocalizationManager::Instance()) return l->Get(key, true);
  return key;
}

// ---- telling ----

void Tutorial::SetPointers(int step) {
  _pointerStep = step;
  if (sceneFinger) sceneFinger->SetStep(step);
  if (canvasFinger) canvasFinger->SetStep(step);
}

void Tutorial::Queue(const std::string& key, int scrollType) {
  if (StoryTeller* t = Teller())
    t->Add(Text(key), ScrollPosition{static_cast<Scroller::PositionType>(scrollType), 0.0f},
           StoryAnimations::Idle, StoryAnimations::Smile);
}

void Tutorial::StartStory(std::function<void()> afterWithTeller, const std::function<void()>& withoutTeller) {
  if (StoryTeller* t = Teller()) {
    t->StartStoryTeller(std::move(afterWithTeller));
  } else if (withoutTeller) {
    withoutTeller();
  }
}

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
  if (!_gameData) return 0;
  const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
  return advanced ? _gameData->supplierCapacityLevel : _gameData->supplierUpgradeLevel();
}

void Tutorial::RecordSupplierBaseline() {
  if (_gameData) _supplierUpgradeLevelBeforeUpgrade = SupplierLevel();
}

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
  _globalState->AddBalance(gift);
  Tracking::LogBonusCash(gift, "tutorial gift");
}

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
  _timeSpentInState = 0.0f;
  if (screenshotHandler) screenshotHandler->ClearRecord();
  // A highlight ends with its state's story, or when its state is left (without a story teller).
  if (newState != S::step02_03) EndCapacityHighlight();
  if (newState != S::step03_01) EndShelfHighlight();
  auto close = [this] { dialogs->CloseAllModals(); };
  StoryTeller* teller = Teller();
  switch (newState) {
    case S::none:
    case S::step01_01:
      newState = S::step01_01;
      close();
      SetPointers(0);
      if (teller) {
        teller->Reset();
        teller->Add(Text("storyTeller.tutorial_welcome"), StoryAnimations::Spell, StoryAnimations::Smile);
        teller->Add(Text("storyTeller.tutorial_step01_01"), StoryAnimations::Spell, StoryAnimations::Smile);
      }
      StartStory(Guarded(this, [](Tutorial& t) { t.SetPointers(101); }), [this] { SetPointers(101); });
      break;
    case S::step01_02:
      Tell("storyTeller.tutorial_step01_02", Guarded(this, [](Tutorial& t) { t.SetPointers(102); }));
      break;
    case S::step02_01:
      close();
      Tell("storyTeller.tutorial_step02_01", Guarded(this, [](Tutorial& t) { t.SetPointers(201); }));
      break;
    case S::step02_02:
      close();
      SetPointers(0);
      ResetSupplier();
      if (teller) {
        teller->Reset();
        Queue("storyTeller.tutorial_step02_02", Scroller::FirstBuilding);
      }
      StartStory(Guarded(this,
                         [](Tutorial& t) {
                           if (Building* b = t.FirstBuilding()) b->manualMode = false;
                         }),
                 [this] { SetPointers(202); });
      break;
    case S::step02_03:
      close();
      SetPointers(0);
      if (Building* b = FirstBuilding()) {
        if (!b->capacityHighlight && capacityHighlightFor) b->capacityHighlight = capacityHighlightFor(*b);
        StartHighlight(b->capacityHighlight, true);
      }
      if (teller) {
        teller->Reset();
        Queue("storyTeller.tutorial_step02_03", Scroller::None);
      }
      StartStory(Guarded(this,
                         [](Tutorial& t) {
                           t.SetPointers(203);
                           t.EndCapacityHighlight();
                         }),
                 [this] { SetPointers(203); });
      break;
    case S::step03_01: {
      close();
      SetPointers(0);
      if (Building* b = FirstBuilding()) StartHighlight(b->shelfes, false);
      if (teller && teller->hasAfterAction()) teller->ExecuteCallBack();
      Queue("storyTeller.tutorial_step03_01", Scroller::FirstBuilding);
      auto after = [](Tutorial& t) {
        t.EndShelfHighlight();
        if (t._state == S::step03_01) t.SwitchState(S::step04_01);
      };
      // Without a story teller the boat would stay hidden in this state: the next frame goes on as
      // the story's end would.
      StartStory(Guarded(this, after), [this] {
        SetPointers(301);
        _advanceWithoutStory = true;
      });
      break;
    }
    case S::step04_01:
      close();
      SetPointers(0);
      Queue("storyTeller.tutorial_step04_01", Scroller::FirstBuilding);
      StartStory(Guarded(this,
                         [](Tutorial& t) {
                           if (t.supplier) t.supplier->manualMode = false;
                           t.SetPointers(401);
                           t.SubscribeMoneyEarned();
                         }),
                 [this] {
                   SetPointers(401);
                   SubscribeMoneyEarned();
                 });
      break;
    case S::step04_01_01:
      close();
      SetPointers(0);
      Queue("storyTeller.tutorial_step04_01_01", Scroller::FirstBuilding);
      StartStory(Guarded(this,
                         [](Tutorial& t) {
                           if (t.supplier) t.supplier->manualMode = false;
                           t.SetPointers(401);
                         }),
                 [this] { SetPointers(401); });  // the coin to collect, as after the story
      break;
    case S::step04_02:
      close();
      Tell("storyTeller.tutorial_step04_02", Guarded(this, [](Tutorial& t) { t.SetPointers(402); }));
      break;
    case S::step04_03:
      Tell("storyTeller.tutorial_step04_03", Guarded(this, [](Tutorial& t) { t.SetPointers(403); }));
      break;
    case S::step04_04:
      Tell("storyTeller.tutorial_step04_04", Guarded(this, [](Tutorial& t) { t.SetPointers(404); }));
      break;
    case S::step04_05:
      close();
      SetPointers(405);
      break;
    case S::step04_0501:
      close();
      RecordSupplierBaseline();
      Tell("storyTeller.tutorial_step04_0501", Guarded(this, [](Tutorial& t) { t.SetPointers(602); }));
      break;
    case S::step04_0502: {
      RecordSupplierBaseline();
      const int step = _variantManager && _variantManager->hasAdvancedSupplierUpgrades() ? 40502 : 4050201;
      Tell("storyTeller.tutorial_step04_0502", Guarded(this, [step](Tutorial& t) { t.SetPointers(step); }));
      break;
    }
    case S::step04_0503:
      close();
      SetPointers(604);
      RecordSupplierBaseline();
      break;
    case S::step04_06:
      close();
      // The gift itself is paid when this state moves on (same frame as the saved state 17), so it is
      // paid exactly once however the game is quit; the story's end plays the sound.
      Tell("storyTeller.tutorial_step04_06", [] { SoundEffects::CollectIdleMoney(); });
      break;
    case S::step04_07:
      close();
      SetPointers(407);
      if (_globalState) _globalState->UpdateIdleBalance();
      break;
    case S::step05_01:
      Tell("storyTeller.tutorial_step05_01", Guarded(this, [](Tutorial& t) { t.SetPointers(501); }));
      break;
    case S::step05_02:
      Tell("storyTeller.tutorial_step05_02", Guarded(this, [](Tutorial& t) { t.SetPointers(502); }));
      break;
    case S::step05_03:
      Tell("storyTeller.tutorial_step05_03", Guarded(this, [](Tutorial& t) { t.SetPointers(503); }));
      break;
    case S::step05_04:
      Tell("storyTeller.tutorial_step05_04", Guarded(this, [](Tutorial& t) { t.SetPointers(504); }));
      break;
    case S::step06_01:
      close();
      SetPointers(601);
      break;
    case S::step06_02:
      close();
      RecordSupplierBaseline();
      Tell("storyTeller.tutorial_step06_02", Guarded(this, [](Tutorial& t) { t.SetPointers(602); }));
      break;
    case S::step06_03:
      SetPointers(603);
      RecordSupplierBaseline();
      break;
    case S::step06_04:
      SetPointers(604);
      RecordSupplierBaseline();
      break;
    case S::finished:
      SetPointers(0);
      if (sceneFinger && sceneFinger->hand) sceneFinger->hand->SetActive(false);
      if (canvasFinger && canvasFinger->hand) canvasFinger->hand->SetActive(false);
      break;
  }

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
  const bool nonInteractive = _state == S::step02_03 || _state == S::step04_01 || _state == S::step04_07 ||
                              _state == S::step06_01 || _state == S::finished;
  if (!nonInteractive) {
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
  SetUpgrades();
  CheckState();
}

void Tutorial::SetUpgrades() {
  if (BuildingInfo* info = _buildingInfoObject ? buildingInfoNewSellerBehaviour : nullptr) {
    if (V(_state) <= V(S::step04_01)) {
      info->DisableUpgrades();
    } else if (V(_state) <= V(S::step04_05)) {
      info->DisableUpgrades();
      info->EnableUpgrade("shelf_capacity");
    } else {
      info->EnableUpgrades();
    }
  }
  const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
  SupplierInfo* panels[] = {_supplierInfoObject ? supplierInfo : nullptr,
                            _supplierAdvancedObject ? supplierInfoAdvancedUpgrades : nullptr};
  for (SupplierInfo* p : panels) {
    if (!p) continue;
    if (V(_state) <= V(S::step04_0503)) {
      p->DisableUpgrade(SupplierInfo::CombinedLockName);
      for (const char* name : SupplierInfo::LockNames)
        p->DisableUpgrade(name);
    } else {
      p->EnableUpgrade(SupplierInfo::CombinedLockName);
      for (const char* name : SupplierInfo::LockNames)
        p->EnableUpgrade(name);
    }
  }
  if (V(_state) >= V(S::step04_0501) && V(_state) <= V(S::step04_0503)) {
    if (advanced && panels[1]) panels[1]->EnableUpgrade("capacity");
    if (!advanced && panels[0]) panels[0]->EnableUpgrade(SupplierInfo::CombinedLockName);
  }
}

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
    _supplierLastSuppliedBuilding = -1;
  }
}

void Tutorial::CheckState() {
  Building* first = FirstBuilding();
  switch (_state) {
    case S::step01_01:
      if (Shown(_inventory)) SwitchState(S::step01_02);
      break;
    case S::step01_02:
      if (!Shown(_inventory)) SwitchState(S::step01_01);
      break;
    case S::step02_01:
      if (first && first->wantStartBeingBusy()) SwitchState(S::step02_02);
      break;
    case S::step02_02:
      if (!first) break;
      if (first->currentCapacity() == 0) first->AddItems(1);
      if (!first->wantStartBeingBusy()) SwitchState(S::step02_03);
      break;
    case S::step02_03:
      if (first && first->seller && first->seller->state() == Seller::State::outOfStock)
        SwitchState(S::step03_01);
      break;
    case S::step03_01:
      if (_advanceWithoutStory) {
        _advanceWithoutStory = false;
        SwitchState(S::step04_01);
        break;
      }
      if (_gameData->supplierState == SupplierState::movingToBuilding) SwitchState(S::step04_01);
      break;
    case S::step04_01_01:
      _moneySubscribed = false;
      break;
    case S::step04_02:
      if (Shown(_buildingInfoObject)) SwitchState(S::step04_03);
      break;
    case S::step04_03:
      if (first && first->buildingData().upgradeLevel >= 2)
        SwitchState(S::step04_05);
      else if (!Shown(_buildingInfoObject))
        SwitchState(S::step04_02);
      break;
    case S::step04_04:
      if (first && first->buildingData().upgradeLevel >= 3) SwitchState(S::step04_05);
      break;
    case S::step04_05:
      if (!Shown(_buildingInfoObject)) SwitchState(S::step04_0501);
      break;
    case S::step04_0501: {
      engine::GameObject* panel = SupplierPanelObject();
      if (panel && panel->activeInHierarchy()) SwitchState(S::step04_0502);
      break;
    }
    case S::step04_0502: {
      const bool advanced = _variantManager && _variantManager->hasAdvancedSupplierUpgrades();
      const int level = advanced ? _gameData->supplierCapacityLevel : _gameData->supplierUpgradeLevel();
      engine::GameObject* panel = SupplierPanelObject();
      if (level > _supplierUpgradeLevelBeforeUpgrade)
        SwitchState(S::step04_0503);
      else if (!panel || !panel->activeInHierarchy())
        SwitchState(S::step04_0501);
      break;
    }
    case S::step04_0503: {
      engine::GameObject* panel = SupplierPanelObject();
      if (!panel || !panel->activeInHierarchy()) SwitchState(S::step04_06);
      break;
    }
    case S::step04_06:
      PayGift();
      SwitchState(S::step04_07);
      break;
    case S::step04_07:
      if (SlotHasWorkshop(1)) {
        if (_globalState && _globalState->CanAfford(Balancing::MarketManager::Cost(0))) {
          SwitchState(S::step06_01);
        } else if (Building* second = BuildingInSlot(1)) {
          if (second->managerButtons) second->managerButtons->SetActive(false);
        }
      }
      break;
    case S::step05_01:
      if (!Shown(_managerModal)) break;
      SwitchState(S::step05_02);
      [[fallthrough]];
    case S::step05_02:
      if (!_gameData->marketManagers.empty()) {
        SwitchState(S::step05_03);
      } else {
        if (!Shown(_managerModal)) SwitchState(S::step05_01);
        break;
      }
      [[fallthrough]];
    case S::step05_03: {
      if (!Shown(_managerModal)) SwitchState(S::step05_01);
      const bool assigned = std::any_of(_gameData->marketManagers.begin(), _gameData->marketManagers.end(),
                                        [](const MarketManagerData& m) { return m.assignedSlot() != -1; });
      if (assigned) SwitchState(S::step05_04);
      break;
    }
    case S::step05_04: {
      if (!Shown(_managerModal)) SwitchState(S::step05_01);
      const bool active = std::any_of(_gameData->marketManagers.begin(), _gameData->marketManagers.end(),
                                      [](const MarketManagerData& m) { return m.activeUntil.ticks > 0; });
      if (active) SwitchState(S::step06_01);
      break;
    }
    case S::step06_01:
      SupplierWatch();
      if (_supplierIncompleteRounds >= IncompleteRoundsForUpgrade) SwitchState(S::step06_02);
      break;
    // The boat's upgrade at the end, on the panel the pier opens in this variant: with individual
    // upgrades that is the advanced panel, whose capacity raises the capacity level (the combined level
    // never moves there).
    case S::step06_02: {
      engine::GameObject* panel = SupplierPanelObject();
      if (panel && panel->activeInHierarchy()) SwitchState(S::step06_03);
      break;
    }
    case S::step06_03: {
      engine::GameObject* panel = SupplierPanelObject();
      if (SupplierLevel() > _supplierUpgradeLevelBeforeUpgrade)
        SwitchState(S::step06_04);
      else if (!panel || !panel->activeInHierarchy())
        SwitchState(S::step06_02);
      break;
    }
    case S::step06_04:
      SwitchState(S::finished);
      break;
    default:
      break;
  }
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

void Tutorial::SubscribeMoneyEarned() {
  _moneySubscribed = true;
  Building* first = FirstBuilding();
  auto* coin = first ? dynamic_cast<MoneyCoin*>(first->moneyCoin) : nullptr;
  if (!coin || _moneyCoin.Get() == coin) return;
  _moneyCoin = engine::Handle<MoneyCoin>::From(coin);
  coin->onAdd.push_back(Guarded(this, [](Tutorial& t) { t.OnMoneyEarned(); }));
}
