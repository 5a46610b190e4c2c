// The workshop panel open over the real market scene, after a balance change (it happens on every sale):
//  - BM_PanelBalanceChange: the panel's own handler (affordability of six buttons, every text, the
//    time-to-afford labels), with the balance moving by one coin each time;
//  - BM_BalanceChangeAllListeners: the whole balance channel (HUD, workshops, pier and the panel);
//  - BM_PanelBalanceChangeDrawn: the same change followed by drawing the frame at 540 x 960, beside
//    BM_ClosedPanelDrawn, the frame without the panel: the difference is the panel's drawing.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Scenes.h"
#include "market/Building.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "presentation/MainCamera.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "ui/BuildingInfo.h"
#include "ui/DialogRouter.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class OpenPanel {
 public:
  explicit OpenPanel(bool open)
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-panel-bench-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(&shared);
    engine::InstanceSlot<engine::Input>::Install(&input);
    world.screen().SetSize(540, 960);
    app::RegisterScenes(world);
    world.LoadScene(app::StartScenePath);
    world.RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; });
    GlobalState& root = *GlobalState::Instance();
    root.AddBuilding(BuildingData(0, BuildingType::magicLamp, 40, {12, 4, 12, 12, 8}, 0, 0), false);
    world.Step(5, kFrame);
    data = root.gameData();
    // Mid-game: some buttons affordable, others not, an income for the time-to-afford labels.
    data->SetIdleBalance(PseudoCash(250));
    data->SetBalance(PseudoCash(5000));
    panel = world.FindObjectOfType<BuildingInfo>(true);
    if (open) world.FindObjectOfType<DialogRouter>()->ShowSellerInfo(0);
    world.Step(2, kFrame);
  }
  ~OpenPanel() {
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
    std::filesystem::remove_all(_dir);
  }
  void Nudge() {
    _up = !_up;
    data->SetBalance(data->balance() + (_up ? 1 : -1));
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  SharedState shared;
  engine::Input input;
  engine::FakeWallClock wall;
  engine::World world{wall};
  GameData* data = nullptr;
  BuildingInfo* panel = nullptr;

 private:
  bool _up = false;
};

void BM_PanelBalanceChange(benchmark::State& state) {
  OpenPanel p(true);
  for (auto _ : state) {
    state.PauseTiming();
    p.data->SetBalance(p.data->balance() + 1);  // the record changes first, as a sale does
    state.ResumeTiming();
    p.panel->OnBalanceChanged();
  }
  state.counters["shown"] = p.panel->isShown() ? 1 : 0;
}
BENCHMARK(BM_PanelBalanceChange)->Unit(benchmark::kMicrosecond);

void BM_BalanceChangeAllListeners(benchmark::State& state) {
  OpenPanel p(true);
  for (auto _ : state)
    p.Nudge();
}
BENCHMARK(BM_BalanceChangeAllListeners)->Unit(benchmark::kMicrosecond);

void Drawn(benchmark::State& state, bool open) {
  OpenPanel p(open);
  auto renderer = engine::Renderer::CreateOffscreen(540, 960);
  engine::SceneRenderer scene(p.world, *renderer);
  for (auto _ : state) {
    p.Nudge();
    scene.DrawFrame();
  }
  state.counters["drawn"] = static_cast<double>(scene.lastDrawnItems());
}

void BM_PanelBalanceChangeDrawn(benchmark::State& state) {
  Drawn(state, true);
}
BENCHMARK(BM_PanelBalanceChangeDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClosedPanelDrawn(benchmark::State& state) {
  Drawn(state, false);
}
BENCHMARK(BM_ClosedPanelDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
