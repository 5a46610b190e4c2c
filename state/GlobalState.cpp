#include "state/GlobalState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/GlobalConstants.h"
#include "economy/VariantFlags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/GlobalSharedObjects.h"
#include "state/IdleRevenue.h"
#include "state/RecordEstimate.h"

namespace {

constexpr const char* WorkshopBuiltStat = "W.Built";

// Whole seconds from `from` to `to` (file times), truncated toward zero. Saturates instead of
// overflowing for the extreme times a damaged save may hold.
std::int64_t WholeSecondsBetween(engine::FileTime from, engine::FileTime to) {
  std::int64_t ticks = 0;
  if (__builtin_sub_overflow(to.ticks, from.ticks, &ticks)) ticks = to > from ? INT64_MAX : INT64_MIN;
  return ticks / engine::FileTime::TicksPerSecond;
}

}  // namespace

// ---- lifecycle ----

void GlobalState::Awake() {
  _gameData = sharedGameData;
  if (!_gameData)
    if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
  if (!_gameData)
    if (SharedState* shared = SharedState::Instance()) _gameData = &shared->gameData;
  if (!_gameData)
    throw std::logic_error(
        "GlobalState: no game record; install SharedState or create GlobalSharedObjects before the root");
  if (Instance() == nullptr) engine::InstanceSlot<GlobalState>::Install(this);
}

void GlobalState::OnEnable() {
  if (_startDone) FollowMegaBoost();
}

void GlobalState::OnDisable() {
  _megaBoostSubscription.Reset();
}

// A boost doubles every price: the income figure changes with it, at its start and at its end (also
// when a boost from before a restart runs out). Followed from the start step on, after the state was
// announced once (the start step's idle cash recomputes the estimate itself).
void GlobalState::FollowMegaBoost() {
  if (_gameData && _gameData->channels() && !_megaBoostSubscription.active())
    _megaBoostSubscription =
        _gameData->channels()->onMegaBoostChanged.Subscribe([this] { UpdateIdleBalance(); });
}

void GlobalState::Start() {
  world().SetTargetFrameRate(targetFrameRate);
  if (_gameData) {
    if (musicAudioSource && !_gameData->musicEnabled) musicAudioSource->SetMute(true);
    if (sfxAudioSource && !_gameData->sfxEnabled) sfxAudioSource->SetMute(true);
  }
  world().screen().SetSleepAllowed(false);  // the display never dims while the market runs
  if (!_gameData) return;
  _gameData->RaiseAll();
  _startDone = true;
  FollowMegaBoost();
  constexpr auto firstSeconds = static_cast<float>(GlobalConstants::FirstSecondsToRecord);
  if (screenshotHandler && _gameData->runtime < firstSeconds)
    screenshotHandler->RecordFor(firstSeconds - _gameData->runtime);
}

void GlobalState::Update() {
  if (_gameData) {
    _gameData->runtime += clock().deltaTime();
    if (screenshotHandler && !screenshotHandler->standBy() &&
        _gameData->runtime > static_cast<float>(GlobalConstants::NoScreenshotsAfterTime))
      screenshotHandler->SetStandBy();
  }
}

std::uint32_t GlobalState::counter() {
  const GlobalState* root = Instance();
  return root ? static_cast<std::uint32_t>(root->clock().frameCount()) : 0;  // wraps as documented
}

void GlobalState::OnDestroy() {
  engine::InstanceSlot<GlobalState>::Uninstall(this);
}

// ---- visitors ----

void GlobalState::AddVisitor() {
  if (!_gameData) return;
  _gameData->SetNumberOfVisitors(_gameData->numberOfVisitors() + 1);
}

// ---- slots ----

bool GlobalState::AddBuilding(const BuildingData& data, bool bought) {
  if (!_gameData) return false;
  const int s = data.slot;
  auto& slots = _gameData->buildingSlots();
  if (s < 0 || static_cast<std::size_t>(s) >= slots.size()) return false;  // the layout keeps an empty record
  if (slots[static_cast<std::size_t>(s)].type != BuildingType::none) return false;
  slots[static_cast<std::size_t>(s)].Set(data);
  if (GameChannels* channels = _gameData->channels()) channels->onBuildingSlotChanged.Raise(s, !bought);
  UpdateIdleBalance();

  const engine::FileTime now = wallClock().UtcNow();
  StatsEntry entry;
  entry.type = WorkshopBuiltStat;
  entry.name = "Slot " + std::to_string(s);
  entry.timestamp = now;
  for (const StatsEntry& earlier : _gameData->statsEntries) {
    if (earlier.type == WorkshopBuiltStat) {  // the most recent one: entries are newest first
      entry.deltaToLast = WholeSecondsBetween(earlier.timestamp, now);
      break;
    }
  }
  entry.lastSellerLevel =
      s > 0 ? _gameData->buildingSlots()[static_cast<std::size_t>(s - 1)].upgradeLevel : 0;
  entry.supplierLevel = _gameData->supplierUpgradeLevel();
  auto& stats = _gameData->statsEntries;  // newest first
  stats.push_back(std::move(entry));
  std::rotate(stats.begin(), stats.end() - 1, stats.end());

  _gameData->sessionBlockUntil = engine::FileTime();
  if (customTracking) customTracking->LogWorkshopBuilt(s);
  return true;
}

void GlobalState::DeleteBuilding(int slot) {
  if (!_gameData) return;
  auto& slots = _gameData->buildingSlots();
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return;
  slots[static_cast<std::size_t>(slot)].type = BuildingType::none;
  slots[static_cast<std::size_t>(slot)].upgradeLevel = 0;
  if (GameChannels* channels = _gameData->channels()) channels->onBuildingSlotChanged.Raise(slot, false);
  UpdateIdleBalance();
}

SlotGeometry GlobalState::Geometry() const {
  SlotGeometry g = slotGeometry;
  if (buildingAnchor) g.buildingAnchor = buildingAnchor->position();
  return g;
}

engine::Vector3 GlobalState::BuildingPosition(int slot) const {
  return Geometry().BuildingPosition(slot);
}

float GlobalState::ComputeSupplierPathLength() const {
  return _gameData ? Geometry().ComputeSupplierPathLength(_gameData->buildingSlots())
                   : std::numeric_limits<float>::infinity();
}

namespace {

// The first active workshop standing in `slot` under `o`, searched depth first in child order and
// stopping there (asked several times a frame: no list of every workshop is built for it).
BuildingInterface* FindBuilding(const engine::GameObject& o, int slot) {
  if (!o.activeInHierarchy()) return nullptr;
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<BuildingInterface*>(c.get());
        b && !c->destroyed() && b->BuildingSlot() == slot)
      return b;
  for (const engine::GameObject* child : o.children())
    if (BuildingInterface* b = FindBuilding(*child, slot)) return b;
  return nullptr;
}

}  // namespace

BuildingInterface* GlobalState::BuildingSlotToBuilding(int slot) const {
  if (slotBook.kept()) return slotBook.At(slot);
  return buildingAnchor ? FindBuilding(*buildingAnchor, slot) : nullptr;
}

// ---- tutorial ----

TutorialState GlobalState::LiveTutorialState() const {
  return tutorial ? tutorial->state() : TutorialState::finished;
}

TutorialState GlobalState::SavedTutorialGate() const {
  const TutorialState saved = _gameData ? _gameData->tutorialState() : TutorialState::none;
  // A record that never met a tutorial, in a scene without one, counts as past it (nothing is saved).
  if (!tutorial && saved == TutorialState::none) return TutorialState::finished;
  return saved;
}

// ---- idle cash ----

Balancing::Supplier::Parameters GlobalState::SupplierParameters() const {
  if (supplier) return supplier->supplierParameters();
  return BoatParametersOf(*_gameData, Variant::Current().hasAdvancedSupplierUpgrades);
}

PseudoCash GlobalState::IdleEstimate(bool megaBoost, bool blockedByTutorial) const {
  return Balancing::General::IdleRevenuePerSecond(_gameData->buildingSlots(), SupplierParameters(),
                                                  ComputeSupplierPathLength(), megaBoost, blockedByTutorial);
}

void GlobalState::UpdateIdleBalance() {
  if (!_gameData) return;
  const engine::FileTime now = wallClock().UtcNow();
  _gameData->SetIdleBalance(
      IdleEstimate(now < _gameData->megaBoostActiveUntil(), SavedTutorialGate() < TutorialState::step04_06));
}
