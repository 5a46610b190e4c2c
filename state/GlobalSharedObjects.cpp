#include "state/GlobalSharedObjects.h"

void GlobalSharedObjects::PointTo(SharedState& shared) {
  gameData = &shared.gameData;
  visitorPersister = &shared.visitorPersister;
  GameChannels& c = shared.channels;
  onBalanceChanged = &c.onBalanceChanged;
  onVisitorsChanged = &c.onVisitorsChanged;
  onBuildingSlotChanged = &c.onBuildingSlotChanged;
  onIdleBalanceChanged = &c.onIdleBalanceChanged;
  onSupplierUpgradeLevelChanged = &c.onSupplierUpgradeLevelChanged;
  onLocaleChanged = &c.onLocaleChanged;
  onAdReady = &c.onAdReady;
  onMegaBoostChanged = &c.onMegaBoostChanged;
  onBuildingRevenueChanged = &c.onBuildingRevenueChanged;
  onMarketManagerChanged = &c.onMarketManagerChanged;
  onPierManagerChanged = &c.onPierManagerChanged;
}

void GlobalSharedObjects::Awake() {
  if (gameData == nullptr)
    if (SharedState* shared = SharedState::Instance()) PointTo(*shared);
  if (Instance() == nullptr) engine::InstanceSlot<GlobalSharedObjects>::Install(this);
}

void GlobalSharedObjects::OnDestroy() {
  engine::InstanceSlot<GlobalSharedObjects>::Uninstall(this);
}
