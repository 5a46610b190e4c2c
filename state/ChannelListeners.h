#pragma once
// Scene components that pass a channel's raises to a response: a list of handler calls bound when
// the scene is built. A listener is registered with its channel exactly while it is enabled, so
// hidden panels receive nothing.

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "state/Channels.h"

// A list of handler calls invoked with a channel's payload.
template <class... Args>
class ResponseEvent {
 public:
  void AddListener(std::function<void(Args...)> handler) { _handlers.push_back(std::move(handler)); }
  void RemoveAllListeners() { _handlers.clear(); }
  void Invoke(Args... args) const {
    const auto handlers = _handlers;  // a handler may change the list
    for (const auto& h : handlers)
      h(args...);
  }
  std::size_t handlerCount() const { return _handlers.size(); }

 private:
  std::vector<std::function<void(Args...)>> _handlers;
};

// Response types with payloads.
class BuildingSlotChangeEvent : public ResponseEvent<int, bool> {};
class GameDataMarketManagerChangeEvent : public ResponseEvent<int> {};
class BuildingRevenueChangeEvent : public ResponseEvent<int> {};
// The workshop panel's bulk upgrade switch (a response type, not a channel).
class BulkUpgradeSwitchEvent : public ResponseEvent<int> {};

template <class ChannelType, class Response, class... Payload>
class ChannelListener : public engine::Component, public engine::Channel<Payload...>::Listener {
 public:
  ChannelType* channel = nullptr;  // scene setting
  Response response;               // scene setting

  ChannelListener() = default;
  explicit ChannelListener(ChannelType* listenTo) : channel(listenTo) {}
  ~ChannelListener() override { Unregister(); }

  void OnEnable() override {
    Unregister();
    if (channel) {
      channel->RegisterListener(this);
      _registeredWith = channel;
    }
  }
  void OnDisable() override { Unregister(); }
  void OnEventRaised(Payload... payload) override { response.Invoke(payload...); }

 private:
  void Unregister() {
    if (_registeredWith) _registeredWith->UnregisterListener(this);
    _registeredWith = nullptr;
  }
  ChannelType* _registeredWith = nullptr;
};

class GameDataBalanceEventListener : public ChannelListener<GameDataBalanceEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
class GameDataVisitorsEventListener : public ChannelListener<GameDataVisitorsEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
class GameDataBuildingSlotEventListener
    : public ChannelListener<GameDataBuildingSlotEvent, BuildingSlotChangeEvent, int, bool> {
 public:
  using ChannelListener::ChannelListener;
};
class GameDataIdleBalanceEventListener : public ChannelListener<GameDataIdleBalanceEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
class GameDataSupplierUpgradeLevelEventListener
    : public ChannelListener<GameDataSupplierUpgradeLevelEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
class GameDataMarketManagerChangeEventListener
    : public ChannelListener<GameDataMarketManagerEvent, GameDataMarketManagerChangeEvent, int> {
 public:
  using ChannelListener::ChannelListener;
};
class GameDataPierManagerChangeEventListener
    : public ChannelListener<GameDataPierManagerEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
class MegaBoostEventListener : public ChannelListener<MegaBoostEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
class AdReadyEventListener : public ChannelListener<AdReadyEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
class BuildingRevenueEventListener
    : public ChannelListener<BuildingRevenueEvent, BuildingRevenueChangeEvent, int> {
 public:
  using ChannelListener::ChannelListener;
};
class LocaleChangeEventListener : public ChannelListener<LocaleChangeEvent, ResponseEvent<>> {
 public:
  using ChannelListener::ChannelListener;
};
