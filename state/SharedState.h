#pragma once
// The objects that outlive scenes: the game record, the visitor list and the channels. The
// composition root owns one and installs it; GlobalSharedObjects points to it.

#include <string>
#include <vector>

#include "platform/core/Instance.h"
#include "state/GameChannels.h"
#include "state/GameData.h"
#include "state/VisitorPersister.h"

class SharedState {
 public:
  SharedState() : gameData(GameData::Fresh(&channels)) {}
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;

  static SharedState* Instance() { return engine::InstanceSlot<SharedState>::Get(); }

  GameChannels channels;
  GameData gameData;
  VisitorPersister visitorPersister;
  // What the save component's last synchronous save could not write ("<file>: <why>"); empty when it
  // wrote everything. The executable's exit status reports the final save through it.
  std::vector<std::string> lastSaveFailures;
};
