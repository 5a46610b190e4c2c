// One logic frame of the market scene with 15 workshops (sellers restocking and selling to a
// customer stand-in at every counter, the boat on its round), without drawing: what the market costs
// each frame before visitors are added.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "market/Building.h"
#include "market/BuildingFactory.h"
#include "market/MarketScene.h"
#include "platform/core/Instance.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;

// Registers at the counter, waits to be served and registers again.
class Customer : public engine::Component {
 public:
  Building* building = nullptr;
  void Update() override {
    if (!_registered)
      _registered = building->RegisterForService(false);
    else if (building->HasBeenServiced())
      _registered = false;
  }

 private:
  bool _registered = false;
};

void BM_MarketLogicFrame15Workshops(benchmark::State& state) {
  engine::FakeWallClock wall;
  SharedState shared;
  engine::InstanceSlot<SharedState>::Install(&shared);
  std::vector<BuildingData> slots;
  for (int s = 0; s < 15; ++s) {
    BuildingData d(s, static_cast<BuildingType>(s + 1), 60, BuildingLevel{10, 5, 10, 10, 8}, s % 4, 0);
    d.currentCapacity = 8;
    slots.push_back(d);
  }
  shared.gameData.SetBuildingSlots(slots);
  shared.gameData.SetSupplierUpgradeLevel(80);
  shared.gameData.runtime = 100.0f;
  {
    auto world = std::make_unique<engine::World>(wall);
    MarketSceneObjects made;
    world->RegisterScene("Market", [&](engine::World& w) {
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>(shared);
      GlobalState& root = w.CreateObject("GlobalState").AddComponent<GlobalState>();
      made = MarketScene::Build(w, root);
    });
    world->LoadScene("Market");
    for (int s = 0; s < 15; ++s)
      world->CreateObject("Customer").AddComponent<Customer>().building = made.factory->WorkshopAt(s);
    for (int i = 0; i < 300; ++i) {  // settle: every seller and the boat under way
      wall.AdvanceSeconds(kStep);
      world->Step(kStep);
    }
    for (auto _ : state) {
      wall.AdvanceSeconds(kStep);
      world->Step(kStep);
    }
    state.SetItemsProcessed(state.iterations());
    world->Shutdown();
  }
  engine::InstanceRegistry::ResetAll();
}
BENCHMARK(BM_MarketLogicFrame15Workshops)->Unit(benchmark::kMicrosecond);

}  // namespace
