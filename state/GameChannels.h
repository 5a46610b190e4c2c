#pragma once
// The eleven change channels of the game, owned together for the whole run. The registry
// GlobalSharedObjects points to them; the field names are the registry's.

#include "state/Channels.h"

struct GameChannels {
  GameDataBalanceEvent onBalanceChanged;
  GameDataVisitorsEvent onVisitorsChanged;
  GameDataBuildingSlotEvent onBuildingSlotChanged;
  GameDataIdleBalanceEvent onIdleBalanceChanged;
  GameDataSupplierUpgradeLevelEvent onSupplierUpgradeLevelChanged;
  LocaleChangeEvent onLocaleChanged;
  AdReadyEvent onAdReady;
  MegaBoostEvent onMegaBoostChanged;
  BuildingRevenueEvent onBuildingRevenueChanged;
  GameDataMarketManagerEvent onMarketManagerChanged;
  GameDataPierManagerEvent onPierManagerChanged;
};
