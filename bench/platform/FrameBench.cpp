// Headless frame cost of the 2D engine: the software renderer drawing into memory exactly what the
// window would show. A busy market frame (2,000 sprites, 50 labels, 300 walkers casting two rays
// each) and the real market scene, at the reference resolution 1080 x 1920 and at 540 x 960.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Screen.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/physics/ColliderSnapshot.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "state/SharedState.h"

namespace {

// Layer numbers are bit positions in the ray masks: 1 << 8 (256) selects walkers and 1 << 9 (512)
// selects shops, so a ray tests one kind and ignores the other.
constexpr int WalkerLayer = 8;
constexpr int ShopLayer = 9;

// A walker that moves down the street and looks ahead with two rays, as path following does.
class Walker final : public engine::Component {
 public:
  int hits = 0;
  void Update() override {
    engine::GameObject& o = gameObject();
    engine::Vector3 p = o.position();
    p.y -= 0.5f * clock().deltaTime();
    // At half a unit per second the 16 units from 8 down to -8 take 32 seconds; wrapping to the
    // top keeps the number of walkers in the street constant however long the run lasts.
    if (p.y < -8.0f) p.y = 8.0f;
    o.SetPosition(p);
    // The start lies 0.3 below the centre while the walker's own box reaches only 0.2 down, so the
    // downward ray, which looks for the walkers' layer, does not begin inside its own box.
    const engine::Vector2 from{p.x, p.y - 0.3f};
    if (engine::Physics2D::Raycast(world(), from, {0, -1}, 1.0f, 1 << WalkerLayer)) ++hits;
    if (engine::Physics2D::Raycast(world(), from, {1, 0}, 1.0f, 1 << ShopLayer)) ++hits;
  }
};

// The HUD's cash counter changes every frame, so one label is rendered anew each frame.
class Counter final : public engine::Component {
 public:
  engine::Text* text = nullptr;
  // The increment comes before the conversion, so the first text is "1001 K" and no two frames
  // share a string. `text` has to be set before the first update.
  void Update() override { text->SetText(std::to_string(++_value) + " K"); }

 private:
  long long _value = 1000;
};

}  // namespace

namespace bench {

// The seed is fixed, so repeated runs of one build get the same scene. Sprites and walkers draw
// from the same generator in turn: an extra draw among the sprites would move every walker too.
void BuildBusyFrame(engine::World& world) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-4.5f, 4.5f), y(-8.0f, 8.0f);
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.SetPosition({0, 0, -10});
  // A half height of 8 gives a 9:16 screen a half width of 8 * 9 / 16 = 4.5, which is why x and y
  // are drawn from those ranges.
  cam.AddComponent<engine::Camera>().orthographicSize = 8.0f;

  const auto coin = engine::Assets::LoadSprite("hud/item_coin.svg", 256.0f);
  const auto plot = engine::Assets::LoadSprite("market/river_segment.svg", 100.0f);
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& bg = world.CreateObject("Background");
    // The centres are -7.5, -2.5, 2.5 and 7.5. At z 10 the segments are farther from the camera at
    // z -10 than the sprites, whose z runs from 0 to 6.
    bg.SetPosition({0, -7.5f + 5.0f * static_cast<float>(i), 10});
    bg.AddComponent<engine::SpriteRenderer>().sprite = plot;
  }
  // 2,000 alpha sprites: coins, goods and visitor parts, all on screen.
  for (int i = 0; i < 2000; ++i) {
    engine::GameObject& o = world.CreateObject("Sprite");
    o.SetPosition({x(random), y(random), static_cast<float>(i % 7)});
    // 7 depths and 5 sorting orders share no factor, so all 35 combinations occur before the
    // pattern repeats.
    o.sortingOrder = i % 5;
    auto& sr = o.AddComponent<engine::SpriteRenderer>();
    sr.sprite = coin;
    // Four grey tints, 0xFFFFFF, 0xDFDFDF, 0xBFBFBF and 0x9F9F9F; the subtraction never borrows
    // from one channel into the next.
    sr.color = engine::Color::FromRgb(0xFFFFFF - static_cast<std::uint32_t>(i % 4) * 0x202020);
  }
  for (int i = 0; i < 50; ++i) {
    engine::GameObject& shop = world.CreateObject("Shop");
    shop.layer = ShopLayer;
    // Shops are 0.3 high at steps of 0.33, a column with narrow gaps from y -8 to about 8.2, its
    // left edge at x 2.5 - 1.5 = 1.
    shop.SetPosition({2.5f, -8.0f + 0.33f * static_cast<float>(i), 0});
    shop.AddComponent<engine::BoxCollider2D>().size = {3, 0.3f};
  }
  for (int i = 0; i < 300; ++i) {
    engine::GameObject& w = world.CreateObject("Walker");
    w.layer = WalkerLayer;
    // The factor narrows the street to x -1.35 to 1.35, which crowds the walkers together and
    // brings those right of x 0 within one unit of the shops.
    w.SetPosition({x(random) * 0.3f, y(random), 0});
    w.AddComponent<engine::BoxCollider2D>().size = {0.4f, 0.4f};
    w.AddComponent<Walker>();
  }
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "Canvas");
  for (int i = 0; i < 50; ++i) {
    engine::Text& t = engine::Ui::CreateText(
        canvas.gameObject(), "Label", "Level " + std::to_string(i + 1), 40, {0, 0},
        {40.0f + 200.0f * static_cast<float>(i % 5), 300.0f + 30.0f * static_cast<float>(i)}, {200, 60});
    // Only the first label gets the counter; the other 49 keep their text, so their cost is that
    // of drawing unchanged labels.
    if (i == 0) canvas.gameObject().AddComponent<Counter>().text = &t;
  }
}

}  // namespace bench

namespace {

using bench::BuildBusyFrame;

void RunFrames(benchmark::State& state, const std::function<void(engine::World&)>& build, int warmup,
               bool directBlit = true) {
  const int width = static_cast<int>(state.range(0));
  // Multiplying first matters in integer arithmetic: 1080 * 16 / 9 is 1920, whereas 16 / 9 alone
  // would be 1.
  const int height = width * 16 / 9;
  engine::FakeWallClock wall;
  engine::World world(wall);
  world.screen().SetSize(width, height);
  auto renderer = engine::Renderer::CreateOffscreen(width, height);
  renderer->SetDirectBlit(directBlit);
  // Declared after the world and the renderer it refers to, so it is destroyed before both.
  engine::SceneRenderer scene(world, *renderer);
  build(world);
  world.Step(warmup, 1.0f / 30.0f);  // caches filled, the scene loaded
  for (auto _ : state)
    world.Step(1.0f / 30.0f);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // This is the count of the last frame, not an average over the run.
  state.counters["drawn"] = static_cast<double>(scene.lastDrawnItems());
}

void BM_BusyFrame(benchmark::State& state) {
  RunFrames(state, BuildBusyFrame, 3);
}
// Real time makes the reported time and the fps rate follow the wall clock instead of the main
// thread's CPU time.
BENCHMARK(BM_BusyFrame)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with SDL blending every sprite pixel, for comparison.
void BM_BusyFrameSdlBlend(benchmark::State& state) {
  RunFrames(state, BuildBusyFrame, 3, false);
}
BENCHMARK(BM_BusyFrameSdlBlend)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MarketSceneFrame(benchmark::State& state) {
  // What the game installs before its scenes: a data directory and the shared record.
  const auto dataDir = std::filesystem::temp_directory_path() / "bazaar-market-frame-bench";
  // Files left by an interrupted run would otherwise be there when the game starts, and the
  // measured scene would depend on them.
  std::filesystem::remove_all(dataDir);
  engine::Storage storage(dataDir);
  engine::InstanceSlot<engine::Storage>::Install(&storage);
  SharedState shared;
  engine::InstanceSlot<SharedState>::Install(&shared);
  RunFrames(
      state,
      [](engine::World& world) {
        app::RegisterScenes(world);
        world.LoadScene(app::StartScenePath);
      },
      5);
  // The world is already gone when RunFrames returns; the slots are cleared here while `storage`
  // and `shared`, whose addresses they were given, still exist.
  engine::InstanceRegistry::ResetAll();
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_MarketSceneFrame)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();

// 350 boxes scattered over the street: 300 walkers and 50 shops.
void PlaceBoxes(engine::World& world, std::mt19937& random, std::uniform_real_distribution<float>& x,
                std::uniform_real_distribution<float>& y) {
  for (int i = 0; i < 350; ++i) {
    engine::GameObject& o = world.CreateObject("Box");
    // The rays below ask for the walkers' layer only, so the 50 shop boxes are there to be
    // filtered out.
    o.layer = i < 300 ? WalkerLayer : ShopLayer;
    o.SetPosition({x(random), y(random), 0});
    o.AddComponent<engine::BoxCollider2D>().size = {0.4f, 0.4f};
  }
}

// The rays alone: 600 queries against 350 boxes.
void BM_Raycasts600(benchmark::State& state) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  std::mt19937 random(3);
  // The boxes spread over 9 x 60 units, so most rays miss: 300 walkers * 0.4 * 1.4 / 540 gives
  // about 0.3 boxes in the way of a ray.
  std::uniform_real_distribution<float> x(-4.5f, 4.5f), y(-30.0f, 30.0f);
  PlaceBoxes(world, random, x, y);
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 600; ++i) {
      const engine::Vector2 from{x(random), y(random)};
      if (engine::Physics2D::Raycast(world, from, {0, -1}, 1.0f, 1 << WalkerLayer)) ++hits;
    }
  }
  // Keeps the compiler from treating the hit count, and the queries behind it, as dead code.
  benchmark::DoNotOptimize(hits);
  state.counters["rays/s"] =
      benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Raycasts600)->Unit(benchmark::kMicrosecond);

// The same rays against a snapshot of the boxes taken once per frame.
void BM_Raycasts600Snapshot(benchmark::State& state) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  // Same seed and same order of draws as BM_Raycasts600, so both start from identical boxes and
  // the same sequence of rays.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> x(-4.5f, 4.5f), y(-30.0f, 30.0f);
  PlaceBoxes(world, random, x, y);
  int hits = 0;
  for (auto _ : state) {
    // Built inside the timed loop, so each iteration pays for one snapshot and spreads it over 600
    // rays. The layer mask is applied here, which is why the ray call takes none.
    const engine::ColliderSnapshot snapshot(world, 1 << WalkerLayer);
    for (int i = 0; i < 600; ++i) {
      const engine::Vector2 from{x(random), y(random)};
      if (snapshot.Raycast(from, {0, -1}, 1.0f)) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["rays/s"] =
      benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Raycasts600Snapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
