#pragma once
// Single instances reached through `T::Instance()`: the composition root installs each one into a
// slot, and test fixtures reset all slots between tests. Installing twice is a programming error.

#include <cassert>
#include <functional>
#include <vector>

namespace engine {

class InstanceRegistry {
 public:
  // Clears every slot that was ever filled (for test fixtures and between scenes in tools).
  static void ResetAll() {
    for (auto& reset : Resets())
      reset();
  }
  static void AddReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

 private:
  static std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
  }
};

template <class T>
class InstanceSlot {
 public:
  // Installs `instance`; asserts that the slot was empty.
  static void Install(T* instance) {
    assert(instance != nullptr);
    assert(_instance == nullptr && "instance installed twice");
    RegisterResetOnce();
    _instance = instance;
  }
  // Empties the slot if it still holds `instance` (components call this when destroyed).
  static void Uninstall(T* instance) {
    if (_instance == instance) _instance = nullptr;
  }
  // The installed instance, or nullptr when none is installed.
  static T* Get() { return _instance; }
  static void Reset() { _instance = nullptr; }

 private:
  static void RegisterResetOnce() {
    static bool registered = false;
    if (!registered) {
      registered = true;
      InstanceRegistry::AddReset([] { _instance = nullptr; });
    }
  }
  static inline T* _instance = nullptr;
};

}  // namespace engine
