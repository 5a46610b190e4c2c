// A full market (15 workshops, their sellers, the boat) with 300 visitors walking, queueing, being
// served and leaving, topped up to 300 as they go:
//  - BM_VisitorMarketLogicFrame: one frame without drawing (walkers with their two look-ahead rays,
//    visitors, workshops, sellers, boat), with the heap allocations per frame;
//  - BM_VisitorMarketDrawnFrame/1080 and /540: the same frame drawn at 1080 x 1920 and 540 x 960. Compare
//    it with BM_BusyFrame of the same run (2,000 sprites, 50 labels): the machines are shared, so the
//    ratio is the figure that means something.
// Visitors are added outside the timed part; the allocation counter counts only timed frames (the
// factory's own spawns, every few seconds, are part of them).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "economy/Utils.h"
#include "economy/VariantFlags.h"
#include "economy/VariantManager.h"
#include "market/Building.h"
#include "market/BuildingFactory.h"
#include "market/FollowPath.h"
#include "market/MarketScene.h"
#include "market/MarketTemplates.h"
#include "market/Visitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "presentation/RandomVisitor.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/VisitorPersister.h"

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> counting{false};

}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kVisitors = 300;

// The market scene of a saved game with 15 workshops, and a supply of visitors.
class FullMarket {
 public:
  FullMarket() {
    Utils::SeedSharedRandom(2024);
    engine::InstanceSlot<SharedState>::Install(&shared);
    std::vector<BuildingData> slots;
    for (int s = 0; s < 15; ++s) {
      BuildingData d(s, static_cast<BuildingType>(s + 1), 60, BuildingLevel{10, 5, 10, 10, 10}, s % 4, 0);
      d.currentCapacity = 10;
      slots.push_back(d);
    }
    BuildingData empty;
    empty.slot = 15;
    slots.push_back(empty);
    shared.gameData.SetBuildingSlots(slots);
    shared.gameData.SetSupplierUpgradeLevel(80);
    shared.gameData.runtime = 100.0f;
    world = std::make_unique<engine::World>(wall);
    world->RegisterScene("Market", [this](engine::World& w) {
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>(shared);
      root = &w.CreateObject("GlobalState").AddComponent<GlobalState>();
      MarketSceneOptions options;
      options.cameraSlot = 1;
      made = MarketScene::Build(w, *root, options);
    });
  }
  ~FullMarket() {
    world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }

  void Load() { world->LoadScene("Market"); }

  // Visitors leave all the time; new ones come in at the gate, one a frame, until there are `count`.
  void TopUp(int count) {
    if (VisitorCount() >= count) return;
    engine::GameObject& o = world->Instantiate(VisitorTemplate(), "Visitor", root->visitorAnchor);
    Visitor& v = *o.GetComponent<Visitor>();
    v.randomizer = root->gameObject().GetComponent<RandomVisitor>();
    v.visitorPersister = &shared.visitorPersister;
    auto record = shared.visitorPersister.Add(VisitorData());
    v.Set(record);
    v.Begin();
  }
  int VisitorCount() const { return static_cast<int>(root->visitorAnchor->children().size()); }

  void Step() {
    wall.AdvanceSeconds(kStep);
    world->Step(kStep);
  }
  // Fills the market: `frames` frames with a new visitor each frame while below the target.
  void Warm(int frames) {
    for (int i = 0; i < frames; ++i) {
      TopUp(kVisitors);
      Step();
    }
  }

  engine::FakeWallClock wall;
  SharedState shared;
  std::unique_ptr<engine::World> world;
  GlobalState* root = nullptr;
  MarketSceneObjects made;
};

// Frames with their heap allocations counted: all of them (visitors spawned by the factory, dressed and
// their paths built count here too), and the share of frames that allocate nothing.
void Measure(benchmark::State& state, FullMarket& market) {
  long frames = 0;
  long quiet = 0;
  double visitors = 0;
  allocations = 0;
  for (auto _ : state) {
    if (frames % 30 == 29) {
      state.PauseTiming();
      for (int i = 0; i < 4; ++i)
        market.TopUp(kVisitors);
      state.ResumeTiming();
    }
    const long before = allocations.load();
    counting = true;
    market.Step();
    counting = false;
    quiet += allocations.load() == before ? 1 : 0;
    visitors += market.VisitorCount();
    ++frames;
  }
  state.counters["visitors"] = visitors / static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(allocations.load()) / static_cast<double>(frames);
  state.counters["alloc-free"] = static_cast<double>(quiet) / static_cast<double>(frames);
}

void BM_VisitorMarketLogicFrame(benchmark::State& state) {
  FullMarket market;
  market.Load();
  market.Warm(30 * 120);
  Measure(state, market);
}
BENCHMARK(BM_VisitorMarketLogicFrame)->Unit(benchmark::kMillisecond);

void BM_VisitorMarketDrawnFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 16 / 9;
  FullMarket market;
  market.world->screen().SetSize(width, height);
  auto renderer = engine::Renderer::CreateOffscreen(width, height);
  engine::SceneRenderer scene(*market.world, *renderer);
  market.Load();
  market.Warm(30 * 120);
  Measure(state, market);
  state.counters["drawn"] = static_cast<double>(scene.lastDrawnItems());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VisitorMarketDrawnFrame)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
