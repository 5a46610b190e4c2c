/*
 * Copies addresses out of the shared state and owns none of it, so that state must outlive every
 * use of these pointers.
 */
#include "state/GlobalSharedObjects.h"

void GlobalSharedObjects::PointTo(SharedState& shared) {
  gameData = &shared.gameData;
  visitorPersister = &shared.visitorPersister;
  GameChannels& c = shared.channels;
#define BAZAAR_POINT_TO_CHANNEL(field, Type, Signature, Listener, Response) field = &c.field;
  BAZAAR_GAME_CHANNELS(BAZAAR_POINT_TO_CHANNEL)
#undef BAZAAR_POINT_TO_CHANNEL
}

void GlobalSharedObjects::Awake() {
  // A record set beforehand, by the constructor for instance, is kept.
  if (gameData == nullptr)
    if (SharedState* shared = SharedState::Instance()) PointTo(*shared);
  // A second registry still works but leaves the slot alone.
  if (Instance() == nullptr) engine::InstanceSlot<GlobalSharedObjects>::Install(this);
}

void GlobalSharedObjects::OnDestroy() {
  engine::InstanceSlot<GlobalSharedObjects>::Uninstall(this);
}
