/*
 * Runs the timed boosts of market and pier managers: a manager is assigned, activated, works for a
 * set time, cools down and is ready again. Requests pass through the model, which calls back into
 * Perform, and from there to Assign, Unassign or Activate. Update compares the wall clock with the
 * two end times kept in each manager's record and moves it on to the next phase. An end time equal
 * to a default FileTime means that phase is not running, and Activate demands this of both.
 * Workshops, supplier and buttons only mirror the records, so they can be redrawn from them.
 */
#include "market/GlobalManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "market/Building.h"
#include "market/ManagerButtons.h"
#include "market/MarketInterfaces.h"
#include "market/Seller.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/MarketManagerData.h"
#include "state/PierManagerData.h"
#include "state/SharedState.h"
#include "state/Tracking.h"

namespace {

using MarketSpec = Balancing::MarketManager::Spec;
using PierSpec = Balancing::PierManager::Spec;
using Loc = Tracking::ManagerLocation;
using Act = Tracking::ManagerAction;

// The clamp keeps a damaged index inside the table: with five specs, 12 reads the last and −3 the
// first. Update steps managers of unknown kind too, so this must hold for them. The table itself
// must not be empty.
const MarketSpec& SpecOf(const MarketManagerData& m) {
  const auto& specs = Balancing::MarketManager::AvailableSpecs();
  return specs[static_cast<std::size_t>(std::clamp<int>(m.specIndex, 0, static_cast<int>(specs.size()) - 1))];
}

const PierSpec& SpecOf(const PierManagerData& m) {
  const auto& specs = Balancing::PierManager::AvailableSpecs();
  return specs[static_cast<std::size_t>(std::clamp<int>(m.specIndex, 0, static_cast<int>(specs.size()) - 1))];
}

// A saved kind that the tables do not have (a damaged save): such a manager shows nowhere and never
// activates. Logged once, at the start.
template <class Data, class Specs>
bool Known(const Data& m, const Specs& specs) {
  // Tests the raw index, since SpecOf's clamp would hide a bad one.
  return m.specIndex >= 0 && m.specIndex < static_cast<int>(specs.size());
}
bool Known(const MarketManagerData& m) {
  return Known(m, Balancing::MarketManager::AvailableSpecs());
}
bool Known(const PierManagerData& p) {
  return Known(p, Balancing::PierManager::AvailableSpecs());
}

// True from activation until StartCooldown clears the time, so also for a phase whose end has
// passed but has not been handled yet, as after a start with an old save.
bool IsActive(engine::FileTime activeUntil) {
  return activeUntil > engine::FileTime();
}

// Remaining seconds from now to `until`, as shown (tenths, truncated).
double Remaining(engine::FileTime until, engine::FileTime now) {
  // 12.37 seconds show as 12.3; an end that has passed shows as 0, not as a negative number.
  return std::max(0.0, std::floor(until.SecondsSince(now) * 10.0) / 10.0);
}

// A wall clock set back would leave more than a phase's length to run: cap it at the full length.
void CapAtLength(engine::FileTime& until, engine::FileTime now, int lengthSeconds) {
  // With 20 seconds left of a 60 second phase, a clock set back by an hour would leave 3620; this
  // brings it down to 60. Times already within the length are untouched.
  const engine::FileTime longest = now.AddSeconds(lengthSeconds);
  if (until > longest) until = longest;
}

// Listeners are told through the shared state; without one the change still happens, unannounced.
void RaiseMarket(int slot) {
  if (SharedState* shared = SharedState::Instance()) shared->channels.onMarketManagerChanged.Raise(slot);
}

void RaisePier() {
  if (SharedState* shared = SharedState::Instance()) shared->channels.onPierManagerChanged.Raise();
}

// Null both when the workshop has no button object and when that object lacks the component, so
// callers check once.
ManagerButtons* ButtonsOn(const Building& workshop) {
  return workshop.managerButtons ? workshop.managerButtons->GetComponent<ManagerButtons>() : nullptr;
}

void SetEffectIcon(Seller* seller, const std::shared_ptr<const engine::Sprite>& sprite) {
  if (!seller || !seller->activeManagerEffectSprite) return;
  if (auto* sr = seller->activeManagerEffectSprite->GetComponent<engine::SpriteRenderer>())
    sr->sprite = sprite;
}

}  // namespace

// ---- lifecycle ----

void GlobalManager::Awake() {
  // The root is needed at once, as InstallSteps takes the model from it.
  if (!root) throw std::logic_error("GlobalManager: no scene root");
  // The data set on the component wins, then the registry's, then the shared state's. If none is
  // found the pointer stays null, and Start, Update and Perform do nothing.
  _gameData = sharedGameData;
  if (!_gameData)
    if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
  if (!_gameData)
    if (SharedState* shared = SharedState::Instance()) _gameData = &shared->gameData;
  // Icons already set are kept; only the empty places are loaded by name.
  for (std::size_t i = 0; i < IconNames.size(); ++i)
    if (!managerIcons[i])
      managerIcons[i] = engine::Assets::LoadSprite(std::string("managers/") + IconNames[i] + ".svg", 100.0f);
  if (const engine::Settings* settings = engine::Settings::Instance())
    managersVisible = settings->GetBool(ManagersVisibleSetting, managersVisible);
  // The first manager keeps the instance slot; a later one does not displace it.
  if (!Instance()) engine::InstanceSlot<GlobalManager>::Install(this);
  InstallSteps();
}

// The installed steps hold a pointer to this object, so they must be taken out of the model before
// it goes. The model's host may have been destroyed earlier, hence the handle and the check.
void GlobalManager::OnDestroy() {
  engine::InstanceSlot<GlobalManager>::Uninstall(this);
  if (model::RootModel* host = _modelHost.Get(); host && !host->destroyed())
    for (model::ActionKind kind : {model::ActionKind::assignManager, model::ActionKind::unassignManager,
                                   model::ActionKind::activateManager})
      host->model().SetSceneStep(kind, nullptr);
}

// Registers Perform as the scene's part of the three manager actions and remembers the host so
// that OnDestroy can undo it. A kind added here must be added there as well.
void GlobalManager::InstallSteps() {
  model::RootModel& host = model::ModelHostOf(*root);
  _modelHost = engine::Handle<model::RootModel>(host);
  for (model::ActionKind kind : {model::ActionKind::assignManager, model::ActionKind::unassignManager,
                                 model::ActionKind::activateManager})
    host.model().SetSceneStep(kind, [this](const model::Action& a) { return Perform(a); });
}

// The way in for callers without a pointer to this object. With a root the action goes through the
// model, which reports whether it was done; without an instance the answer is false.
bool GlobalManager::Request(const model::Action& action) {
  GlobalManager* runtime = Instance();
  if (runtime && runtime->root) return model::ModelOf(*runtime->root).Execute(action).done();
  return runtime && runtime->Perform(action);
}

// Carries out one action on the record its index names. Assigning and unassigning succeed whenever
// that record exists, while activating can still be refused by Activate. A bad index or another
// kind of action gives false.
bool GlobalManager::Perform(const model::Action& action) {
  if (!_gameData) return false;
  // An index outside the list yields null, which ends in the false at the bottom.
  const auto market = [this](int i) -> MarketManagerData* {
    auto& list = _gameData->marketManagers;
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
  };
  const auto pier = [this](int i) -> PierManagerData* {
    auto& list = _gameData->pierManagers;
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
  };
  const auto onPier = [](model::ManagerPlace p) { return p == model::ManagerPlace::pier; };
  if (const auto* a = std::get_if<model::AssignManager>(&action)) {
    if (PierManagerData* p = onPier(a->place) ? pier(a->manager) : nullptr) {
      Assign(*p);
      return true;
    }
    if (MarketManagerData* m = onPier(a->place) ? nullptr : market(a->manager)) {
      Assign(*m, a->slot);
      return true;
    }
  } else if (const auto* u = std::get_if<model::UnassignManager>(&action)) {
    if (PierManagerData* p = onPier(u->place) ? pier(u->manager) : nullptr) {
      Unassign(*p);
      return true;
    }
    if (MarketManagerData* m = onPier(u->place) ? nullptr : market(u->manager)) {
      Unassign(*m);
      return true;
    }
  } else if (const auto* v = std::get_if<model::ActivateManager>(&action)) {
    if (PierManagerData* p = onPier(v->place) ? pier(v->manager) : nullptr) return Activate(*p);
    if (MarketManagerData* m = onPier(v->place) ? nullptr : market(v->manager)) return Activate(*m);
  }
  return false;
}

// Needs the data found in Awake; without its channels no slot changes are followed.
void GlobalManager::OnEnable() {
  if (!_gameData || !_gameData->channels()) return;
  // A workshop built (or replaced) in a slot that has a manager: the new workshop shows it. The layout
  // creates the workshop on the same channel, so the refresh waits for the next frame.
  _slotSubscription = _gameData->channels()->onBuildingSlotChanged.Subscribe(
      [this](int slot, bool /*recover*/) { _changedSlots.push_back(slot); });
}

// Slots already queued stay in the list and are refreshed by the next Update.
void GlobalManager::OnDisable() {
  _slotSubscription.Reset();
}

// Brings a workshop in line with the manager recorded for its slot. The active look and the specs
// come after ShowOnWorkshop, because that switches the animation off. A running cooldown needs
// nothing here: Update writes its display each frame.
void GlobalManager::RefreshSlot(int slot) {
  if (!_gameData) return;
  for (MarketManagerData& m : _gameData->marketManagers) {
    // Unassigned managers carry slot −1, so a negative slot must not match them.
    if (m.assignedSlot() != slot || slot < 0 || !Known(m)) continue;
    Building* workshop = WorkshopOf(m);
    if (!workshop) continue;
    ShowOnWorkshop(m, *workshop);
    if (IsActive(m.activeUntil)) {
      if (ManagerButtons* b = ButtonsOn(*workshop)) b->SetActiveAnimation(true);
      workshop->SetActiveManagerSpecs(SpecOf(m));
    }
  }
}

// Shows what the save holds. Phases that ended while the game was closed still count as active
// here; the first Update moves them on.
void GlobalManager::Start() {
  if (!_gameData) return;
  _changedSlots.clear();  // the start shows every slot
  for (std::size_t i = 0; i < _gameData->marketManagers.size(); ++i)
    if (!Known(_gameData->marketManagers[i]))
      engine::Log::Error("managers: market manager " + std::to_string(i) + " has an unknown kind " +
                         std::to_string(_gameData->marketManagers[i].specIndex) + "; skipped");
  for (std::size_t i = 0; i < _gameData->pierManagers.size(); ++i)
    if (!Known(_gameData->pierManagers[i]))
      engine::Log::Error("managers: pier manager " + std::to_string(i) + " has an unknown kind " +
                         std::to_string(_gameData->pierManagers[i].specIndex) + "; skipped");
  // RefreshSlot goes through all managers of a slot, so if a save names two for the same one, the
  // slot is refreshed only for the first.
  for (MarketManagerData& m : _gameData->marketManagers)
    if (m.assignedSlot() >= 0 && GetManagerBySlot(m.assignedSlot()) == &m) RefreshSlot(m.assignedSlot());
  // The same order as in RefreshSlot: ShowOnPier stops the animation, so an active phase is put
  // back after it.
  for (PierManagerData& p : _gameData->pierManagers) {
    if (!p.assigned() || !Known(p)) continue;
    ShowOnPier(p);
    if (IsActive(p.activeUntil)) {
      if (pierManagerButtons) pierManagerButtons->SetActiveAnimation(true);
      if (supplier) supplier->SetActiveManagerSpecs(SpecOf(p));
    }
  }
}

// Relies on the order of the TutorialState values: every state from step05_01 on offers the
// buttons.
bool GlobalManager::ButtonsOffered() const {
  if (!managersVisible) return false;
  const TutorialState state = root->LiveTutorialState();
  return state >= TutorialState::step05_01;
}

void GlobalManager::OfferButtons() {
  // The tutorial state and the visibility flag are read anew each frame; only the pass over the
  // workshops below is saved.
  const bool offered = ButtonsOffered();
  // Offered again only when the offer or the workshops changed since the last time.
  const bool booked = root->slotBook.kept();
  if (booked && _offeredState == (offered ? 1 : 0) && _offeredVersion == root->slotBook.version()) return;
  if (pierManagerButtons) pierManagerButtons->SetOffered(offered);
  if (!root || !_gameData) return;
  const int slots = static_cast<int>(_gameData->buildingSlots().size());
  // Slots that hold something other than a Building are passed over by the cast.
  for (int slot = 0; slot < slots; ++slot)
    if (auto* workshop = dynamic_cast<Building*>(root->BuildingSlotToBuilding(slot)))
      if (ManagerButtons* b = ButtonsOn(*workshop)) b->SetOffered(offered);
  // Remembered only while the slot book is kept; without it there is no version to compare, and
  // the offer is made again every frame.
  if (booked) {
    _offeredState = offered ? 1 : 0;
    _offeredVersion = root->slotBook.version();
  }
}

// Wall clock in UTC, not game time: the end times are compared across restarts and must not jump
// with the time zone.
engine::FileTime GlobalManager::Now() const {
  return world().wallClock().UtcNow();
}

// Refreshes come before the steps, so a new workshop's buttons get their icon and manager first
// and their countdown in the same frame.
void GlobalManager::Update() {
  if (!_gameData) return;
  if (!_changedSlots.empty()) {
    // Swapped out first, so a slot queued during the refresh waits for the next frame and does not
    // disturb the loop.
    std::vector<int> slots;
    slots.swap(_changedSlots);
    for (int slot : slots)
      RefreshSlot(slot);
  }
  OfferButtons();
  // One reading for all managers, so that they are judged against the same moment.
  const engine::FileTime now = Now();
  // By index: a phase change raises channels whose listeners may buy managers.
  for (std::size_t i = 0; i < _gameData->marketManagers.size(); ++i)
    StepMarket(_gameData->marketManagers[i], now);
  for (std::size_t i = 0; i < _gameData->pierManagers.size(); ++i)
    StepPier(_gameData->pierManagers[i], now);
}

// Advances one manager by at most one phase per frame. The end is checked before the cap, and a
// phase change returns at once, leaving the display of the new phase to the next frame. Managers
// without a slot run through their phases too, only without a display.
void GlobalManager::StepMarket(MarketManagerData& m, engine::FileTime now) {
  const MarketSpec& spec = SpecOf(m);
  if (IsActive(m.activeUntil)) {
    if (now >= m.activeUntil) {
      StartCooldown(m);
      return;
    }
    CapAtLength(m.activeUntil, now, spec.activeDuration);
    if (ManagerButtons* b = m.assignedSlot() >= 0 ? ButtonsOf(m) : nullptr) {
      // The fraction rises during the active phase and falls during the cooldown: 12 of 30 active
      // seconds left give 0.6, 12 of 60 cooldown seconds left give 0.2. A length of 0 is left out
      // to avoid dividing by it.
      const double remaining = m.activeUntil.SecondsSince(now);
      if (spec.activeDuration > 0)
        b->SetCooldownFraction(static_cast<float>((spec.activeDuration - remaining) / spec.activeDuration));
      b->SetDisplaySeconds(Remaining(m.activeUntil, now));
    }
  } else if (m.cooldownUntil > engine::FileTime()) {
    if (now >= m.cooldownUntil) {
      EndCooldown(m);
      return;
    }
    CapAtLength(m.cooldownUntil, now, spec.cooldownDuration);
    if (ManagerButtons* b = m.assignedSlot() >= 0 ? ButtonsOf(m) : nullptr) {
      const double remaining = m.cooldownUntil.SecondsSince(now);
      if (spec.cooldownDuration > 0)
        b->SetCooldownFraction(static_cast<float>(remaining / spec.cooldownDuration));
      b->SetDisplaySeconds(Remaining(m.cooldownUntil, now));
    }
  }
}

// The same steps as for the market, but all pier managers share one set of buttons. Only the
// assigned one may write to it, or the cooldown of another would overwrite its countdown.
void GlobalManager::StepPier(PierManagerData& p, engine::FileTime now) {
  const PierSpec& spec = SpecOf(p);
  if (IsActive(p.activeUntil)) {
    if (now >= p.activeUntil) {
      StartCooldown(p);
      return;
    }
    CapAtLength(p.activeUntil, now, spec.activeDuration);
    if (p.assigned() && pierManagerButtons) {
      const double remaining = p.activeUntil.SecondsSince(now);
      if (spec.activeDuration > 0)
        pierManagerButtons->SetCooldownFraction(
            static_cast<float>((spec.activeDuration - remaining) / spec.activeDuration));
      pierManagerButtons->SetDisplaySeconds(Remaining(p.activeUntil, now));
    }
  } else if (p.cooldownUntil > engine::FileTime()) {
    if (now >= p.cooldownUntil) {
      EndCooldown(p);
      return;
    }
    CapAtLength(p.cooldownUntil, now, spec.cooldownDuration);
    if (p.assigned() && pierManagerButtons) {
      const double remaining = p.cooldownUntil.SecondsSince(now);
      if (spec.cooldownDuration > 0)
        pierManagerButtons->SetCooldownFraction(static_cast<float>(remaining / spec.cooldownDuration));
      pierManagerButtons->SetDisplaySeconds(Remaining(p.cooldownUntil, now));
    }
  }
}

// ---- lookups ----

GlobalManager::SpritePtr GlobalManager::GetSprite(const std::string& name) const {
  // IconNames and managerIcons run in parallel, so the position of the name is that of the sprite.
  // An unknown name gives null.
  for (std::size_t i = 0; i < IconNames.size(); ++i)
    if (name == IconNames[i]) return managerIcons[i];
  return nullptr;
}

// The first match in list order. Asked for −1 it would find an unassigned manager, so Start tests
// the slot beforehand.
MarketManagerData* GlobalManager::GetManagerBySlot(int slot) const {
  if (!_gameData) return nullptr;
  for (MarketManagerData& m : _gameData->marketManagers)
    if (m.assignedSlot() == slot) return &m;
  return nullptr;
}

// Depends on the recorded slot, so it must be asked before the slot is cleared. Null when what
// stands there is not a Building.
Building* GlobalManager::WorkshopOf(MarketManagerData& m) const {
  if (m.assignedSlot() < 0) return nullptr;
  return dynamic_cast<Building*>(m.assignedBuilding());
}

ManagerButtons* GlobalManager::ButtonsOf(MarketManagerData& m) const {
  Building* workshop = WorkshopOf(m);
  return workshop ? ButtonsOn(*workshop) : nullptr;
}

// Compares addresses, so the argument must be the element in the list itself; a copy gives −1, the
// value that Unassign sets on buttons without a manager.
int GlobalManager::IndexOf(const MarketManagerData& m) const {
  if (!_gameData) return -1;
  const auto& list = _gameData->marketManagers;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (&list[i] == &m) return static_cast<int>(i);
  return -1;
}

int GlobalManager::IndexOf(const PierManagerData& p) const {
  if (!_gameData) return -1;
  const auto& list = _gameData->pierManagers;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (&list[i] == &p) return static_cast<int>(i);
  return -1;
}

// Gives the buttons the manager's index, not a pointer to its record. It always leaves the
// animation off; a caller showing an active phase turns it on afterwards.
void GlobalManager::ShowOnWorkshop(MarketManagerData& m, Building& workshop) {
  const SpritePtr icon = GetSprite(SpecOf(m).icon);
  if (ManagerButtons* b = ButtonsOn(workshop)) {
    b->SetMarketManagerData(IndexOf(m));
    b->SetIcon(icon);
    b->SetActiveAnimation(false);
  }
  SetEffectIcon(workshop.seller, icon);
}

void GlobalManager::ShowOnPier(PierManagerData& p) {
  const SpritePtr icon = GetSprite(SpecOf(p).icon);
  if (pierManagerButtons) {
    pierManagerButtons->SetPierManagerData(IndexOf(p));
    pierManagerButtons->SetIcon(icon);
    pierManagerButtons->SetActiveAnimation(false);
  }
  if (activePierManagerEffectSprite) activePierManagerEffectSprite->sprite = icon;
}

// ---- market managers ----

void GlobalManager::Assign(MarketManagerData& manager, int slot) {
  // One manager per slot: whoever holds it is unassigned first, which also puts that manager into
  // cooldown if it was active.
  if (_gameData)
    for (MarketManagerData& other : _gameData->marketManagers)
      if (&other != &manager && other.assignedSlot() == slot) Unassign(other);
  manager.SetAssignedSlot(slot);
  // Without a workshop in the slot the assignment is recorded all the same and shown by
  // RefreshSlot once one is built.
  if (Building* workshop = WorkshopOf(manager)) ShowOnWorkshop(manager, *workshop);
  Tracking::LogManagerAction(Loc::market, Act::assigned, SpecOf(manager).name, slot, -1);
}

// Clears the workshop first, then ends an active phase, and forgets the slot last, since the
// lookups and StartCooldown need it. A cooldown already running is left alone, so taking a manager
// off and putting it back does not shorten it.
void GlobalManager::Unassign(MarketManagerData& manager) {
  const int slot = manager.assignedSlot();
  if (slot >= 0)
    if (Building* workshop = WorkshopOf(manager)) {
      // The identity specs replace the manager's, ending the effect on the workshop.
      workshop->SetActiveManagerSpecs(Balancing::MarketManager::IdentitySpec());
      if (ManagerButtons* b = ButtonsOn(*workshop)) {
        b->SetActiveAnimation(false);
        b->SetCooldownFraction(0.0f);
        b->SetDisplaySeconds(0);
        b->SetMarketManagerData(-1);
      }
    }
  if (IsActive(manager.activeUntil)) {
    // A full cooldown from now: the active phase is cut short, not over.
    manager.activeUntil = engine::FileTime();
    // With the end time cleared, StartCooldown has nothing to subtract. The slot is still
    // recorded, so it can notify the market channel for it.
    StartCooldown(manager);
  }
  Tracking::LogManagerAction(Loc::market, Act::unassigned, SpecOf(manager).name, slot, -1);
  manager.SetAssignedSlot(-1);
}

// Refused for an unknown kind, without a slot, or while either end time is set; the times must be
// cleared by the phase changes, not merely passed. The effect reaches a workshop built later
// through RefreshSlot.
bool GlobalManager::Activate(MarketManagerData& manager) {
  if (!Known(manager) || manager.assignedSlot() < 0 || manager.activeUntil != engine::FileTime() ||
      manager.cooldownUntil != engine::FileTime())
    return false;
  const MarketSpec& spec = SpecOf(manager);
  manager.activeUntil = Now().AddSeconds(spec.activeDuration);
  if (Building* workshop = WorkshopOf(manager)) {
    if (ManagerButtons* b = ButtonsOn(*workshop)) b->SetActiveAnimation(true);
    workshop->SetActiveManagerSpecs(spec);
  }
  Tracking::LogManagerAction(Loc::market, Act::activated, spec.name, manager.assignedSlot(), -1);
  return true;
}

// Called from StepMarket when the active phase has run out and from Unassign when it is cut short;
// only in the first case is elapsed time taken off.
void GlobalManager::StartCooldown(MarketManagerData& manager) {
  const engine::FileTime now = Now();
  const MarketSpec& spec = SpecOf(manager);
  double c = spec.cooldownDuration;
  // The cooldown counts from the end of the active phase, also when that was while the game was closed.
  if (IsActive(manager.activeUntil) && manager.activeUntil < now) c -= now.SecondsSince(manager.activeUntil);
  // With a 60 second cooldown, a phase that ended 45 seconds ago leaves 15. One that ended 90
  // seconds ago gives a time 30 seconds in the past, and the next Update ends the cooldown.
  manager.cooldownUntil = now.AddSeconds(c);
  manager.activeUntil = engine::FileTime();
  if (manager.assignedSlot() >= 0)
    if (Building* workshop = WorkshopOf(manager)) {
      if (ManagerButtons* b = ButtonsOn(*workshop)) b->SetActiveAnimation(false);
      workshop->SetActiveManagerSpecs(Balancing::MarketManager::IdentitySpec());
      // Raised after the times and the specs have changed, so listeners find the new state.
      RaiseMarket(manager.assignedSlot());
    }
  Tracking::LogManagerAction(Loc::market, Act::cooldownStarted, spec.name, manager.assignedSlot(), -1);
}

void GlobalManager::EndCooldown(MarketManagerData& manager) {
  // Cleared before the channel is raised, so that a listener already finds the manager ready for
  // Activate.
  manager.cooldownUntil = engine::FileTime();
  if (manager.assignedSlot() >= 0)
    if (Building* workshop = WorkshopOf(manager)) {
      RaiseMarket(manager.assignedSlot());
      if (ManagerButtons* b = ButtonsOn(*workshop)) {
        b->SetCooldownFraction(0.0f);
        b->SetDisplaySeconds(0);
      }
    }
  Tracking::LogManagerAction(Loc::market, Act::cooldownFinished, SpecOf(manager).name, manager.assignedSlot(),
                             -1);
}

// ---- pier managers ----

void GlobalManager::Assign(PierManagerData& manager) {
  // The pier has a single place, so any other assigned manager is taken off, whichever it is.
  if (_gameData)
    for (PierManagerData& other : _gameData->pierManagers)
      if (&other != &manager && other.assigned()) Unassign(other);
  manager.SetAssigned(true);
  ShowOnPier(manager);
  Tracking::LogManagerAction(Loc::pier, Act::assigned, SpecOf(manager).name, -1, -1);
}

// Buttons and supplier are shared by all pier managers, so they are reset only if this one is
// assigned; otherwise another's display and effect would be wiped.
void GlobalManager::Unassign(PierManagerData& manager) {
  if (manager.assigned()) {
    if (pierManagerButtons) {
      pierManagerButtons->SetActiveAnimation(false);
      pierManagerButtons->SetCooldownFraction(0.0f);
      pierManagerButtons->SetDisplaySeconds(0);
      pierManagerButtons->SetPierManagerData(-1);
    }
    if (supplier) supplier->SetActiveManagerSpecs(Balancing::PierManager::IdentitySpec());
  }
  if (IsActive(manager.activeUntil)) {
    // Cleared first for the full cooldown, as for the market; the assignment is dropped only
    // afterwards, because StartCooldown still checks it.
    manager.activeUntil = engine::FileTime();
    StartCooldown(manager);
  }
  manager.SetAssigned(false);
  Tracking::LogManagerAction(Loc::pier, Act::unassigned, SpecOf(manager).name, -1, -1);
}

// The market's conditions, with the assigned flag in place of a slot.
bool GlobalManager::Activate(PierManagerData& manager) {
  if (!Known(manager) || !manager.assigned() || manager.activeUntil != engine::FileTime() ||
      manager.cooldownUntil != engine::FileTime())
    return false;
  const PierSpec& spec = SpecOf(manager);
  manager.activeUntil = Now().AddSeconds(spec.activeDuration);
  if (pierManagerButtons) pierManagerButtons->SetActiveAnimation(true);
  if (supplier) supplier->SetActiveManagerSpecs(spec);
  Tracking::LogManagerAction(Loc::pier, Act::activated, spec.name, -1, -1);
  return true;
}

// Takes off the time since the active phase ended, as for the market. Only the assigned manager
// resets the supplier and raises the channel; for the others just the times change.
void GlobalManager::StartCooldown(PierManagerData& manager) {
  const engine::FileTime now = Now();
  const PierSpec& spec = SpecOf(manager);
  double c = spec.cooldownDuration;
  if (IsActive(manager.activeUntil) && manager.activeUntil < now) c -= now.SecondsSince(manager.activeUntil);
  manager.cooldownUntil = now.AddSeconds(c);
  manager.activeUntil = engine::FileTime();
  if (manager.assigned()) {
    if (pierManagerButtons) pierManagerButtons->SetActiveAnimation(false);
    if (supplier) supplier->SetActiveManagerSpecs(Balancing::PierManager::IdentitySpec());
    RaisePier();
  }
  Tracking::LogManagerAction(Loc::pier, Act::cooldownStarted, spec.name, -1, -1);
}

// For a manager taken off meanwhile, the cooldown ends with nothing but the cleared time and the
// tracking entry.
void GlobalManager::EndCooldown(PierManagerData& manager) {
  manager.cooldownUntil = engine::FileTime();
  if (manager.assigned()) {
    RaisePier();
    if (pierManagerButtons) {
      pierManagerButtons->SetCooldownFraction(0.0f);
      pierManagerButtons->SetDisplaySeconds(0);
    }
  }
  Tracking::LogManagerAction(Loc::pier, Act::cooldownFinished, SpecOf(manager).name, -1, -1);
}
