#pragma once
// Publish/subscribe channel: a shared list of listeners raised with a payload.
// Raise walks the list backwards by index, so the last registered listener is called first and a
// listener may unregister itself (or others) while being called without another one being skipped.
//
// Listeners normally hold a Subscription (Subscribe), which unregisters when it is destroyed:
//   _onSlot = channels.onBuildingSlotChanged.Subscribe([this](int slot, bool recover) { Refresh(slot); });
// RegisterListener/UnregisterListener stay for listeners that manage their place by hand.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Subscription.h"

namespace engine {

template <class... Payload>
class Channel {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnEventRaised(Payload... payload) = 0;
  };

  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Appends; a listener registered twice is called twice.
  void RegisterListener(Listener* listener) { _state->listeners.push_back(listener); }

  // Removes the first occurrence; unknown listeners are ignored.
  void UnregisterListener(Listener* listener) { _state->Remove(listener); }

  void Raise(Payload... payload) {
    const std::shared_ptr<State> state = _state;  // a listener may destroy the channel's owner
    const RaiseScope scope(*state);
    auto& list = state->listeners;
    for (std::size_t i = list.size(); i-- > 0;) {
      if (i >= list.size()) continue;  // listeners were removed during the raise
      list[i]->OnEventRaised(payload...);
    }
  }

  std::size_t ListenerCount() const { return _state->listeners.size(); }

  // Registers `listener` until the returned subscription is destroyed; `listener` must outlive it.
  Subscription Subscribe(Listener& listener) {
    RegisterListener(&listener);
    return Subscription([weak = std::weak_ptr<State>(_state), l = &listener] {
      if (const auto state = weak.lock()) state->Remove(l);
    });
  }

  // Registers a handler until the returned subscription is destroyed. The subscription owns the
  // handler; resetting it from inside the handler is safe.
  Subscription Subscribe(std::function<void(Payload...)> handler) {
    auto owned = std::make_shared<FunctionListener>(std::move(handler));
    RegisterListener(owned.get());
    return Subscription([weak = std::weak_ptr<State>(_state), owned]() mutable {
      if (const auto state = weak.lock()) {
        state->Remove(owned.get());
        // While a raise runs, the handler may be the one executing: keep it until the raise ends.
        if (state->raising > 0) state->retired.push_back(std::move(owned));
      }
    });
  }

 private:
  class FunctionListener final : public Listener {
   public:
    explicit FunctionListener(std::function<void(Payload...)> h) : _handler(std::move(h)) {}
    void OnEventRaised(Payload... payload) override {
      if (_handler) _handler(payload...);
    }

   private:
    std::function<void(Payload...)> _handler;
  };

  struct State {
    std::vector<Listener*> listeners;
    int raising = 0;                                 // raises under way (they may nest)
    std::vector<std::shared_ptr<Listener>> retired;  // handlers unsubscribed during a raise

    void Remove(Listener* listener) {
      auto it = std::find(listeners.begin(), listeners.end(), listener);
      if (it != listeners.end()) listeners.erase(it);
    }
  };

  struct RaiseScope {
    explicit RaiseScope(State& s) : state(s) { ++state.raising; }
    ~RaiseScope() {
      if (--state.raising == 0) state.retired.clear();
    }
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;
    State& state;
  };

  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace engine
