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
class UpgradeBoughtResponse : public ResponseEvent<int, int, int> {};
// The workshop panel's bulk upgrade switch (a response type, not a channel).
class BulkUpgradeSwitchEvent : public ResponseEvent<int> {};

template <class ChannelType, class Response, class Signature>
class ChannelListener;

template <class ChannelType, class Response, class... Payload>
class ChannelListener<ChannelType, Response, void(Payload...)>
    : public engine::Component, public engine::Channel<Payload...>::Listener {
 public:
  ChannelType* channel = nullptr;  // scene setting
  Response response;               // scene setting

  ChannelListener() = default;
  explicit ChannelListener(ChannelType* listenTo) : channel(listenTo) {}

  void OnEnable() override {
    _subscription.Reset();
    if (channel) _subscription = channel->Subscribe(*this);
  }
  void OnDisable() override { _subscription.Reset(); }
  void OnEventRaised(Payload... payload) override { response.Invoke(payload...); }

 private:
  engine::Subscription _subscription;  // unregisters when disabled or destroyed
};

// One listener component per channel of ChannelList.h. Type names and signatures cannot take
// parentheses here.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define BAZAAR_DECLARE_LISTENER(field, Type, Signature, Listener, Response) \
  class Listener : public ChannelListener<Type, Response, Signature> {      \
   public:                                                                  \
    using ChannelListener::ChannelListener;                                 \
  };
// NOLINTEND(bugprone-macro-parentheses)
BAZAAR_GAME_CHANNELS(BAZAAR_DECLARE_LISTENER)
#undef BAZAAR_DECLARE_LISTENER
