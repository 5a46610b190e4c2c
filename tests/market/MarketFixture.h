#pragma once
// A market scene for tests: the run's shared objects, the registry and the scene root as the
// composition root sets them up, a fake wall clock, and helpers that make slot records and step
// frames.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "economy/BuildingLevel.h"
#include "market/Building.h"
#include "market/MarketInterfaces.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "tests/support/DialogRequestLog.h"

namespace markettest {

inline constexpr float kStep = 1.0f / 30.0f;

// A workshop record with every level at `level` and `stock` items on the shelf.
inline BuildingData Workshop(int slot, BuildingType type, int level = 1, int stock = 1) {
  BuildingLevel l{level, level, level, level, level};
  BuildingData d(slot, type, 5 * level - 4, l, 0, 0);
  d.currentCapacity = stock;
  return d;
}

// A visitor stand-in at a counter: registers, waits until served, counts the sale and starts again.
class CounterCustomer : public engine::Component, public QueueMember {
 public:
  ::Building* building = nullptr;
  bool joker = false;
  int served = 0;
  int position = -1;
  int celebrations = 0;
  void SetQueuePosition(int p) override { position = p; }
  void PlayPurchaseAnimation(float) override { ++celebrations; }
  void Update() override;

 private:
  bool _registered = false;
};

class MarketFixture : public ::testing::Test {
 protected:
  MarketFixture() {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("bazaar-market-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    storage = std::make_unique<engine::Storage>(_dir);
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<SharedState>::Install(shared.get());
    world = std::make_unique<engine::World>(wall);
  }
  ~MarketFixture() override {
    world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
    storage.reset();
    std::filesystem::remove_all(_dir);
  }

  GameData& gameData() { return shared->gameData; }

  // The registry and the root, created as the market scene does; `runtime` above 0 keeps the
  // balance (a fresh game would start at 150).
  GlobalState& Root() {
    gameData().runtime = 1.0f;
    world->CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>(*shared);
    engine::GameObject& anchor = world->CreateObject("Buildings");
    GlobalState& root = world->CreateObject("GlobalState").AddComponent<GlobalState>();
    root.buildingAnchor = &anchor;
    return root;
  }

  // Frames of 1/30 s; the wall clock moves with them, as it does while the game runs.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      wall.AdvanceSeconds(kStep);
      world->Step(kStep);
    }
  }

  engine::FakeWallClock wall;
  DialogRequestLog dialogs;  // what the market asked of the interface
  std::unique_ptr<engine::Storage> storage;
  std::unique_ptr<SharedState> shared;
  std::unique_ptr<engine::World> world;

 private:
  std::filesystem::path _dir;
};

}  // namespace markettest
