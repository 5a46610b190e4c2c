#pragma once
// The game's change channels. Each is a shared publish/subscribe object (see engine::Channel);
// the registry GlobalSharedObjects hands them out. Payloads as announced by their raisers.

#include "platform/core/Channel.h"

// Balance changed (balance setter, RaiseAll).
class GameDataBalanceEvent : public engine::Channel<> {};
// Visitor count changed.
class GameDataVisitorsEvent : public engine::Channel<> {};
// A slot record changed: (slot, recover). recover is true when the slot is restored, not bought.
class GameDataBuildingSlotEvent : public engine::Channel<int, bool> {};
// Idle revenue estimate changed.
class GameDataIdleBalanceEvent : public engine::Channel<> {};
// Combined supplier level changed.
class GameDataSupplierUpgradeLevelEvent : public engine::Channel<> {};
// A market manager's assignment or cooldown changed: (slot).
class GameDataMarketManagerEvent : public engine::Channel<int> {};
// The pier manager's assignment or cooldown changed.
class GameDataPierManagerEvent : public engine::Channel<> {};
// Mega boost end or cooldown end changed.
class MegaBoostEvent : public engine::Channel<> {};
// A rewarded ad became ready.
class AdReadyEvent : public engine::Channel<> {};
// A workshop's sale revenue was recomputed: (slot).
class BuildingRevenueEvent : public engine::Channel<int> {};
// The current locale changed. Its listeners register themselves directly through this interface.
class LocaleChangeEvent : public engine::Channel<> {};
using LocaleChangeEventListenerInterface = LocaleChangeEvent::Listener;
