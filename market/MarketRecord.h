#pragma once
// The game record as market components find it: the root's, else the registry's, else the run's
// shared one; nullptr when none exists (bare tests).

#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"

inline GameData* FindGameData() {
  if (GlobalState* root = GlobalState::Instance(); root && root->gameData()) return root->gameData();
  if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance(); registry && registry->gameData)
    return registry->gameData;
  if (SharedState* shared = SharedState::Instance()) return &shared->gameData;
  return nullptr;
}
