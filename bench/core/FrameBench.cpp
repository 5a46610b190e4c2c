// Per-frame cost of the engine core: a headless world with many components, each with a small
// per-frame step, as the market's workshops, sellers and walkers will have.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace {

class Ticker : public engine::Component {
 public:
  void Update() override { _sum += clock().deltaTime(); }
  float sum() const { return _sum; }

 private:
  float _sum = 0.0f;
};

engine::Routine Waiter() {
  for (;;)
    co_await engine::WaitForSeconds(0.5f);
}

void BM_FrameWithComponents(benchmark::State& state) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  const int count = static_cast<int>(state.range(0));
  // 100 objects per parent, as a scene groups its walkers and slots.
  engine::GameObject* group = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % 100 == 0) group = &world.CreateObject("group");
    group->CreateChild("o").AddComponent<Ticker>();
  }
  world.Step(1.0f / 30.0f);  // starts everything
  for (auto _ : state)
    world.Step(1.0f / 30.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutines(benchmark::State& state) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto& t = world.CreateObject("o").AddComponent<Ticker>();
    t.StartRoutine(Waiter());
  }
  world.Step(1.0f / 30.0f);
  for (auto _ : state)
    world.Step(1.0f / 30.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroyObjects(benchmark::State& state) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      world.Destroy(world.CreateObject("v").AddComponent<Ticker>().gameObject());
    world.Step(1.0f / 30.0f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroyObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Visitors coming and going in a full scene: `standing` objects stay, while 100 objects with a
// component under one anchor are created and 100 destroyed each frame. With plain standing objects
// (second argument 0: path nodes, art) the frame's cost must not grow with the standing count; with
// an idle component on half of them (1) it grows only by the per-frame steps those components get.
class Idle : public engine::Component {};

void BM_ChurnAmongStandingObjects(benchmark::State& state) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  const int standing = static_cast<int>(state.range(0));
  const bool withComponents = state.range(1) != 0;
  engine::GameObject* group = nullptr;
  for (int i = 0; i < standing; ++i) {
    if (i % 100 == 0) group = &world.CreateObject("group");
    auto& o = group->CreateChild("o");
    if (withComponents && i % 2 == 0) o.AddComponent<Idle>();
  }
  engine::GameObject& anchor = world.CreateObject("visitors");
  std::vector<engine::GameObject*> live;
  live.reserve(100);
  for (int i = 0; i < 100; ++i)
    live.push_back(&anchor.CreateChild("v"));
  world.Step(1.0f / 30.0f);
  for (auto _ : state) {
    for (engine::GameObject* v : live)
      world.Destroy(*v);
    live.clear();
    for (int i = 0; i < 100; ++i) {
      auto& v = anchor.CreateChild("v");
      v.AddComponent<Ticker>();
      live.push_back(&v);
    }
    world.Step(1.0f / 30.0f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ChurnAmongStandingObjects)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"standing", "components"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
