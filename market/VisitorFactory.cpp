/*
 * Spawns visitors on a timer and rebuilds the saved ones from their records. Awake makes the timer
 * that Restore and Update rely on, so it has to run first; Start then fetches the game data and
 * the visitor list and calls Restore, which hands the rebuilt visitors to a coroutine that reports
 * when they are loaded. Update is a chain of early returns: a refused spawn does not reset the
 * timer, so it is tried again on a later frame.
 */
#include "market/VisitorFactory.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "market/Building.h"
#include "market/Visitor.h"
#include "platform/core/GameObject.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/VisitorPersister.h"

namespace {

// The first workshop's time per customer: the spawn interval of the new-buyer variant.
float FirstWorkshopPace(const Building& b) {
  return Balancing::Seller::CompleteCycleDurationPerVisitor(b.buildingData().upgradeLevels, 0);
}

Building* WorkshopAt(const GlobalState& root, int slot) {
  return dynamic_cast<Building*>(root.BuildingSlotToBuilding(slot));
}

}  // namespace

void VisitorFactory::Awake() {
  if (!root) throw std::logic_error("VisitorFactory: no scene root");
  _spawnDelay.emplace(clock(), 2.0f);
}

int VisitorFactory::SlotRecordCount() const {
  return _gameData ? static_cast<int>(_gameData->buildingSlots().size()) : 0;
}

// Makes and wires the object only; the caller still has to give it a record with Set and start it
// with Recover or Begin.
Visitor& VisitorFactory::CreateVisitor() {
  engine::GameObject& o = world().Instantiate(visitorTemplate, "Visitor", visitorAnchor);
  Visitor* v = o.GetComponent<Visitor>();
  if (!v) v = &o.AddComponent<Visitor>();
  v->randomizer = randomizer;
  v->visitorPersister = _visitorPersister;
  return *v;
}

void VisitorFactory::Start() {
  _gameData = root->gameData();
  // A list set on the scene wins over the shared one. With neither, nothing is restored or
  // recorded, but spawning goes on.
  _visitorPersister = visitorPersister;
  if (!_visitorPersister)
    if (SharedState* shared = SharedState::Instance()) _visitorPersister = &shared->visitorPersister;
  Restore();
}

void VisitorFactory::Restore() {
  Building* first = WorkshopAt(*root, 0);
  _firstBuilding = first ? engine::Handle<Building>(*first) : engine::Handle<Building>();
  if (first) _spawnDelay->SetWaitTime(FirstWorkshopPace(*first));
  std::vector<engine::Handle<Visitor>> restored;
  if (mode != OperationMode::tutorialNoSpawn) {
    if (_visitorPersister) {
      // A copy: a visitor restored without a workshop may leave (and drop its record) at once.
      const auto records = _visitorPersister->visitors();
      for (const std::shared_ptr<VisitorData>& record : records) {
        if (!record) continue;
        Visitor& v = CreateVisitor();
        v.Set(record);
        // The flag is true only when Update calls Restore after the tutorial's hold.
        v.Recover(_waitForTutorialSpawn);
        restored.emplace_back(v);
      }
    }
    _waitForTutorialSpawn = false;
  } else {
    _waitForTutorialSpawn = true;
  }
  _visitorsLoaded = false;
  StartRoutine(LoadingRoutine(std::move(restored)));
}

engine::Routine VisitorFactory::LoadingRoutine(std::vector<engine::Handle<Visitor>> restored) {
  // Waits for one visitor after another; a handle that has become empty ends its wait, so it
  // cannot block the report.
  for (const engine::Handle<Visitor>& v : restored)
    while (v && !v->isLoaded())
      co_await engine::NextFrame();
  _visitorsLoaded = true;
  if (onVisitorsLoaded) onVisitorsLoaded();
}

void VisitorFactory::Update() {
  if (_waitForTutorialSpawn && mode != OperationMode::tutorialNoSpawn) Restore();
  const bool newBuyer = Variant::Current().hasNewBuyerBehaviour;
  const engine::GameSeconds now = clock().time();
  // Comes before the spawn below, which overwrites the handle: after a long frame the waiting
  // visitor still starts walking first.
  if (!newBuyer && now >= _delayedBegin && delayedVisitor) {
    delayedVisitor->Begin();
    delayedVisitor.Reset();
  }
  if (!_spawnDelay->Passed()) return;
  if (mode == OperationMode::tutorialNoSpawn) return;
  // With three children one more is spawned; with four, none until one is gone.
  if (mode == OperationMode::tutorialReducedSpawn && visitorAnchor && visitorAnchor->children().size() > 3)
    return;
  if (newBuyer) {
    if (!_firstBuilding)
      if (Building* first = WorkshopAt(*root, 0)) _firstBuilding = engine::Handle<Building>(*first);
    if (Building* first = _firstBuilding.Get()) {
      _spawnDelay->SetWaitTime(FirstWorkshopPace(*first));
      int entering = 0;
      if (_visitorPersister)
        for (const auto& record : _visitorPersister->visitors())
          entering += record && record->state == VisitorState::entering ? 1 : 0;
      if (entering + first->currentQueueSize() >= GlobalConstants::MaxQueueSize() + 2) return;
    }
  }
  _spawnDelay->Reset();
  Visitor& v = CreateVisitor();
  delayedVisitor = engine::Handle<Visitor>(v);
  auto record = std::make_shared<VisitorData>();
  record->currentBuildingSlot = -1;
  if (_visitorPersister) record = _visitorPersister->Add(record);
  v.Set(record);
  // A joker resets the counter to 0 and the increment at the end makes it 1. With a threshold of
  // 10, nine ordinary visitors follow (counter 1 to 9) and the next one, at 10, is a joker again.
  if (_gameData &&
      _gameData->jokerCounter >= Balancing::General::JokerSpawn * std::min(SlotRecordCount(), 3)) {
    v.SetAsJoker();
    _gameData->jokerCounter = 0;
  }
  if (newBuyer) {
    v.Begin();
    delayedVisitor.Reset();
  } else {
    const float interval = Balancing::General::newVisitorTime();
    _spawnDelay->SetWaitTime(interval);
    const double share = static_cast<double>(Utils::RandomRange(0, 100001)) / 100000.0;
    // With an interval of 8 and a share of 0.25 the visitor starts walking 8 × 0.25 × 0.5 = 1
    // second after it was spawned.
    _delayedBegin = now + static_cast<double>(interval) * share * 0.5;
  }
  if (_gameData) ++_gameData->jokerCounter;
}
