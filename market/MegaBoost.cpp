/*
 * Finds the game record once on waking, then hands it each frame to the boost rules with the
 * current UTC time; without a record nothing runs.
 */
#include "market/MegaBoost.h"

#include "platform/core/World.h"
#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/SharedState.h"

void MegaBoostClock::Awake() {
  _gameData = sharedGameData;
  if (!_gameData)
    if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) _gameData = registry->gameData;
  if (!_gameData)
    if (SharedState* shared = SharedState::Instance()) _gameData = &shared->gameData;
}

void MegaBoostClock::Update() {
  if (_gameData) MegaBoost::Step(*_gameData, wallClock().UtcNow());
}
