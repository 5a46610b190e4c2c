#pragma once
// The registry of the shared objects: the game record, the visitor list and the channels of
// ChannelList.h, one field each.
// A scene component that only points to objects which outlive scenes (see SharedState).

#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "state/GameChannels.h"
#include "state/GameData.h"
#include "state/SharedState.h"
#include "state/VisitorPersister.h"

class GlobalSharedObjects : public engine::Component {
 public:
  GlobalSharedObjects() = default;
  explicit GlobalSharedObjects(SharedState& shared) { PointTo(shared); }

  // The registry of the loaded scene: the first one created, until it is destroyed.
  static GlobalSharedObjects* Instance() { return engine::InstanceSlot<GlobalSharedObjects>::Get(); }

  void PointTo(SharedState& shared);

  void Awake() override;
  void OnDestroy() override;

  GameData* gameData = nullptr;
  VisitorPersister* visitorPersister = nullptr;
#define BAZAAR_CHANNEL_POINTER(field, Type, Signature, Listener, Response) Type* field = nullptr;
  BAZAAR_GAME_CHANNELS(BAZAAR_CHANNEL_POINTER)
#undef BAZAAR_CHANNEL_POINTER
};
