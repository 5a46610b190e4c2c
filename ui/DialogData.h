#pragma once
// The run's game record and channels for the dialogs: the scene's registry first, else the shared
// state (tests, tools); nullptr without either.

#include "state/GameData.h"
#include "state/GlobalSharedObjects.h"
#include "state/SharedState.h"

inline GameData* DialogGameData() {
  if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance())
    if (registry->gameData) return registry->gameData;
  if (SharedState* shared = SharedState::Instance()) return &shared->gameData;
  return nullptr;
}

inline GameChannels* DialogChannels() {
  GameData* data = DialogGameData();
  return data ? data->channels() : nullptr;
}
