#pragma once
// The one list of the game's change channels, in the order of the registry's fields. Each entry is
//   X(registry field, channel type, payload, listener component, response type)
// and Channels.h, GameChannels.h, GlobalSharedObjects.h/.cpp and ChannelListeners.h are expanded
// from it: a channel is added here and nowhere else.
//
//   onBalanceChanged               balance setter, RaiseAll
//   onVisitorsChanged              visitor count setter, RaiseAll
//   onBuildingSlotChanged          a slot record changed; recover is true when restored, not bought
//   onIdleBalanceChanged           idle revenue estimate changed
//   onSupplierUpgradeLevelChanged  combined supplier level changed
//   onLocaleChanged                the current locale changed (texts register themselves directly)
//   onAdReady                      a rewarded ad became ready
//   onMegaBoostChanged             mega boost end or cooldown end changed
//   onBuildingRevenueChanged       a workshop's sale revenue was recomputed
//   onMarketManagerChanged         a market manager's assignment or cooldown changed
//   onPierManagerChanged           the pier manager's assignment or cooldown changed
//   onUpgradeBought                levels of an upgrade kind were bought (slot −1: the boat; kind: its row)

// clang-format off
#define BAZAAR_GAME_CHANNELS(X)                                                                                  \
  X(onBalanceChanged, GameDataBalanceEvent, void(), GameDataBalanceEventListener, ResponseEvent<>)              \
  X(onVisitorsChanged, GameDataVisitorsEvent, void(), GameDataVisitorsEventListener, ResponseEvent<>)           \
  X(onBuildingSlotChanged, GameDataBuildingSlotEvent, void(int slot, bool recover),                             \
    GameDataBuildingSlotEventListener, BuildingSlotChangeEvent)                                                 \
  X(onIdleBalanceChanged, GameDataIdleBalanceEvent, void(), GameDataIdleBalanceEventListener, ResponseEvent<>)  \
  X(onSupplierUpgradeLevelChanged, GameDataSupplierUpgradeLevelEvent, void(),                                   \
    GameDataSupplierUpgradeLevelEventListener, ResponseEvent<>)                                                 \
  X(onLocaleChanged, LocaleChangeEvent, void(), LocaleChangeEventListener, ResponseEvent<>)                     \
  X(onAdReady, AdReadyEvent, void(), AdReadyEventListener, ResponseEvent<>)                                     \
  X(onMegaBoostChanged, MegaBoostEvent, void(), MegaBoostEventListener, ResponseEvent<>)                        \
  X(onBuildingRevenueChanged, BuildingRevenueEvent, void(int slot), BuildingRevenueEventListener,               \
    BuildingRevenueChangeEvent)                                                                                 \
  X(onMarketManagerChanged, GameDataMarketManagerEvent, void(int slot), GameDataMarketManagerChangeEventListener,\
    GameDataMarketManagerChangeEvent)                                                                           \
  X(onPierManagerChanged, GameDataPierManagerEvent, void(), GameDataPierManagerChangeEventListener,             \
    ResponseEvent<>)                                                                                            \
  X(onUpgradeBought, UpgradeBoughtEvent, void(int slot, int kind, int levels), UpgradeBoughtEventListener,      \
    UpgradeBoughtResponse)
// clang-format on
