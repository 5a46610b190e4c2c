/*
 * Gives each test its own storage directory, clock, shared state and world, and offers a log that
 * turns raised channels into lines of text. The fixture installs storage and shared state in the
 * global instance slots before it creates the world, and takes everything down in an order that
 * leaves no slot pointing at a freed object. The log registers one listener per channel and
 * appends to a single list, so a test can compare the order of events across channels. It must be
 * destroyed before the channels it listens to, because its destructor unregisters from them.
 */
#pragma once
// Shared set-up of the state tests: a temporary data directory, a fake wall clock, a world and the
// run's shared objects, installed as the composition root would; everything is reset afterwards.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/SharedState.h"

class StateFixture : public ::testing::Test {
 protected:
  StateFixture() {
    // The counter separates the tests of one process, and the process id separates processes, so
    // no two running tests share a directory.
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("bazaar-state-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    storage = std::make_unique<engine::Storage>(_dir);
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<SharedState>::Install(shared.get());
    world = std::make_unique<engine::World>(clock);
  }
  ~StateFixture() override {
    // The world shuts down first, while storage and shared state are still installed for anything
    // that needs them on the way out.
    world->Shutdown();
    world.reset();
    // The slots hold plain pointers, so they are cleared before storage is freed here and before
    // the shared state is freed with the members.
    engine::InstanceRegistry::ResetAll();
    storage.reset();
    std::filesystem::remove_all(_dir);
  }

  GameData& gameData() { return shared->gameData; }
  GameChannels& channels() { return shared->channels; }
  const std::filesystem::path& dir() const { return _dir; }

  engine::FakeWallClock clock;
  std::unique_ptr<engine::Storage> storage;
  std::unique_ptr<SharedState> shared;
  std::unique_ptr<engine::World> world;

 private:
  std::filesystem::path _dir;
};

// Records the order in which channels are raised, as "balance", "slot 2 true", ...
class ChannelLog {
 public:
  explicit ChannelLog(GameChannels& c) {
    Listen(c.onBalanceChanged, [this] { lines.push_back("balance"); });
    Listen(c.onVisitorsChanged, [this] { lines.push_back("visitors"); });
    Listen(c.onIdleBalanceChanged, [this] { lines.push_back("idle"); });
    Listen(c.onSupplierUpgradeLevelChanged, [this] { lines.push_back("supplier"); });
    Listen(c.onMegaBoostChanged, [this] { lines.push_back("mega"); });
    Listen(c.onPierManagerChanged, [this] { lines.push_back("pier"); });
    auto slot = std::make_unique<SlotListener>();
    slot->log = this;
    c.onBuildingSlotChanged.RegisterListener(slot.get());
    // The raw pointer is taken before the listener moves into the owning list. Moving a unique_ptr
    // does not move the object, so the registered address stays valid.
    _unregister.push_back([&c, l = slot.get()] { c.onBuildingSlotChanged.UnregisterListener(l); });
    _owned.push_back(std::move(slot));
    auto manager = std::make_unique<ManagerListener>();
    manager->log = this;
    c.onMarketManagerChanged.RegisterListener(manager.get());
    _unregister.push_back([&c, l = manager.get()] { c.onMarketManagerChanged.UnregisterListener(l); });
    _owned.push_back(std::move(manager));
  }
  // Unregistering happens in the destructor body, while the listeners still exist; the members
  // that own them are destroyed only afterwards.
  ~ChannelLog() {
    for (auto& u : _unregister)
      u();
  }
  // The listeners point back at this object, so a copy would leave them writing to the original.
  ChannelLog(const ChannelLog&) = delete;
  ChannelLog& operator=(const ChannelLog&) = delete;
  std::vector<std::string> lines;

 private:
  // A common base with a virtual destructor lets one list own listeners of unrelated types and
  // delete them correctly.
  struct Owned {
    virtual ~Owned() = default;
  };
  // Each lambda has its own type, so each call of Listen creates its own listener class. The
  // callable is stored by value and lives as long as the listener.
  template <class F>
  struct Plain : Owned, engine::Channel<>::Listener {
    explicit Plain(F f) : fn(std::move(f)) {}
    void OnEventRaised() override { fn(); }
    F fn;
  };
  struct SlotListener : Owned, engine::Channel<int, bool>::Listener {
    ChannelLog* log = nullptr;
    void OnEventRaised(int slot, bool recover) override {
      log->lines.push_back("slot " + std::to_string(slot) + (recover ? " true" : " false"));
    }
  };
  struct ManagerListener : Owned, engine::Channel<int>::Listener {
    ChannelLog* log = nullptr;
    void OnEventRaised(int slot) override { log->lines.push_back("manager " + std::to_string(slot)); }
  };
  template <class F>
  void Listen(engine::Channel<>& channel, F f) {
    auto l = std::make_unique<Plain<F>>(std::move(f));
    channel.RegisterListener(l.get());
    _unregister.push_back([&channel, p = l.get()] { channel.UnregisterListener(p); });
    _owned.push_back(std::move(l));
  }
  std::vector<std::unique_ptr<Owned>> _owned;
  std::vector<std::function<void()>> _unregister;
};
