#pragma once
// A list of callbacks raised together (a button's click, a dialog being shown). Listeners may
// remove themselves or others while it is raised; listeners added during a raise wait for the next.

#include <functional>
#include <vector>

namespace engine {

class UiEvent {
 public:
  using Listener = std::function<void()>;
  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    _listeners.push_back({_nextId, std::move(listener)});
    return _nextId++;
  }
  // Adds a listener that runs before those added so far (not while the event is being raised).
  int AddFirstListener(Listener listener) {
    _listeners.insert(_listeners.begin(), Entry{_nextId, std::move(listener)});
    return _nextId++;
  }
  void RemoveListener(int id) {
    for (auto& l : _listeners)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& l : _listeners)
      l.fn = nullptr;
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const auto& l : _listeners)
      if (l.fn) ++n;
    return n;
  }
  void Invoke() {
    const std::size_t count = _listeners.size();
    for (std::size_t i = 0; i < count; ++i)
      if (_listeners[i].fn) {
        Listener copy = _listeners[i].fn;  // the listener may remove itself
        copy();
      }
    std::erase_if(_listeners, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> _listeners;
  int _nextId = 1;
};

}  // namespace engine
