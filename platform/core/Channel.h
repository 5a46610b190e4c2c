#pragma once
// Publish/subscribe channel: a shared list of listeners raised with a payload.
// Raise walks the list backwards by index, so the last registered listener is called first and a
// listener may unregister itself (or others) while being called without another one being skipped.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class... Payload>
class Channel {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnEventRaised(Payload... payload) = 0;
  };

  // Appends; a listener registered twice is called twice.
  void RegisterListener(Listener* listener) { _listeners.push_back(listener); }

  // Removes the first occurrence; unknown listeners are ignored.
  void UnregisterListener(Listener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it != _listeners.end()) _listeners.erase(it);
  }

  void Raise(Payload... payload) {
    for (std::size_t i = _listeners.size(); i-- > 0;) {
      if (i >= _listeners.size()) continue;  // listeners were removed during the raise
      _listeners[i]->OnEventRaised(payload...);
    }
  }

  std::size_t ListenerCount() const { return _listeners.size(); }

 private:
  std::vector<Listener*> _listeners;
};

}  // namespace engine
