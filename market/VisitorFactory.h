#pragma once
// Spawns the market's visitors at the entrance and restores the saved ones at the start.
//
// New-buyer variant: a visitor every time the first workshop can serve one, held back while the
// visitors on their way plus that workshop's queue fill its queue and two more. Classic: one every
// `newVisitorTime` seconds, each starting to walk after a random part of half that time. Every tenth,
// twentieth or thirtieth visitor (by the number of slot records, up to 3) is a joker who pays triple.
//
// Build it after the market layout, so the workshops the restored visitors queue at exist when it
// starts.

#include <functional>
#include <optional>

#include "economy/WaitTime.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

class Building;
class GameData;
class GlobalState;
class RandomVisitor;
class Visitor;
class VisitorPersister;

class VisitorFactory final : public engine::Component {
 public:
  enum class OperationMode : int { tutorialNoSpawn = 0, tutorialReducedSpawn = 1, regular = 2 };

  // Scene settings.
  GlobalState* root = nullptr;  // required: the record and the workshops by slot
  RandomVisitor* randomizer = nullptr;
  engine::Prefab visitorTemplate;                // a visitor with its Visitor component
  engine::GameObject* visitorAnchor = nullptr;   // parent of every visitor, at the entrance
  OperationMode mode = OperationMode::regular;   // set by the tutorial
  VisitorPersister* visitorPersister = nullptr;  // default: the shared visitor list
  // Called once every restored visitor has its looks (the loading screen's cue).
  std::function<void()> onVisitorsLoaded;

  bool visitorsLoaded() const { return _visitorsLoaded; }
  engine::Handle<Visitor> delayedVisitor;  // spawned, not yet walking (classic variant)

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Start: the first workshop's pace, the saved visitors restored (unless the tutorial holds them back).
  void Restore();
  Visitor& CreateVisitor();
  int SlotRecordCount() const;
  engine::Routine LoadingRoutine(std::vector<engine::Handle<Visitor>> restored);

  engine::GameSeconds _delayedBegin;
  bool _waitForTutorialSpawn = false;
  GameData* _gameData = nullptr;
  engine::Handle<Building> _firstBuilding;
  VisitorPersister* _visitorPersister = nullptr;
  std::optional<WaitTime> _spawnDelay;
  bool _visitorsLoaded = false;
};
