// The whole game on a full market, one fixture for every case: the market scene exactly as the game
// builds it (telemetry, HUD, panels, dialogs, story teller, managers, ads), loaded from a data directory
// that holds 15 workshops with their coins (money-collect variant, the one new players get), the boat
// on its round and 300 saved visitors, kept at 300 at the gate as they leave, with the panel of a
// workshop on screen open.
//  - BM_FullMarketLogicFrame: one frame without drawing (goal: at most 0.5 ms), its heap allocations;
//  - BM_FullMarketDrawnFrame/1080 and /540: the same frame drawn at 1080 x 1920 and 540 x 960. Read it
//    as a ratio to BM_BusyFrame of the same run (../platform/FrameBench.cpp, 2,000 sprites, 50 labels):
//    goal at most 1.0. The machines are shared, so the ratio is the figure that means something;
//  - BM_FullMarketColdStart: what the game does from its composition root on: the world, the start
//    scene, the market scene built with its art decoded from files, the saves loaded, the visitors
//    restored, up to the first presented frame that shows the market (goal: at most 100 ms);
//  - BM_FullMarketProcess/1 and /N: the wall time and peak memory of the `bazaar` process itself,
//    `--headless --frames N` on a copy of the full data directory;
//  - BM_FullMarketSaveOnPause: the pause sequence as the app going to the background runs it (telemetry,
//    then both save files written to disk; goal: at most 10 ms);
//  - BM_FullMarketMemory: heap in use and resident memory once the market is full and after two minutes
//    of play, and how much they grew in between.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Scenes.h"
#include "localization/LocaleLibrary.h"
#include "market/Visitor.h"
#include "market/VisitorFactory.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Settings.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "telemetry/AdOptions.h"
#include "telemetry/TelemetryRuntime.h"
#include "ui/BuildingInfo.h"
#include "ui/DialogRouter.h"
#include "ui/LoadingScreen.h"

extern char** environ;

namespace bench {
// The engine's busy frame (../platform/FrameBench.cpp, compiled into this program).
void BuildBusyFrame(engine::World& world);
}  // namespace bench

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> counting{false};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kVisitors = 300;
constexpr int kCameraSlot = 4;  // the camera starts over this workshop, whose panel is opened
constexpr const char* kVariant = "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect";

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double HeapInUseMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

fs::path TempFolder(const std::string& name) {
  return fs::temp_directory_path() / ("bazaar-full-market-" + std::to_string(::getpid()) + "-" + name);
}

// Copies a data directory's save files (and settings) into a fresh folder.
void CopyDataDir(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file() && entry.path().filename() != "bazaar.lock")
      fs::copy_file(entry.path(), to / entry.path().filename());
}

// The game as its composition root (app/main.cpp) sets it up in a headless run, on fake clocks, with
// or without the off-screen renderer.
class Game {
 public:
  Game(const fs::path& dataDir, int width, bool draw)
      : storage(dataDir),
        settings(MakeSettings()),
        locales(LocaleLibrary::FromSettings(&settings)),
        ads(AdOptions::FromSettings(settings, true)),
        telemetry(settings, storage) {
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<engine::Settings>::Install(&settings);
    engine::InstanceSlot<LocaleLibrary>::Install(&locales);
    engine::InstanceSlot<AdOptions>::Install(&ads);
    engine::InstanceSlot<telemetry::TelemetryRuntime>::Install(&telemetry);
    engine::InstanceSlot<SharedState>::Install(&shared);
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::AudioMixer>::Install(&mixer);
    engine::InstanceSlot<engine::FrameCapture>::Install(&capture);
    world = std::make_unique<engine::World>(wall);
    world->SetTargetFrameRate(0);
    if (draw) {
      const int height = width * 16 / 9;
      world->screen().SetSize(width, height);
      renderer = engine::Renderer::CreateOffscreen(width, height);
      scene = std::make_unique<engine::SceneRenderer>(*world, *renderer);
      scene->AddFrameDrawnListener([this](engine::Renderer& r) { capture.OnFrameDrawn(r); });
      scene->AddFrameDrawnListener([this](engine::Renderer&) { OnPresent(); });
    }
    app::SceneOptions options;
    options.cameraSlot = kCameraSlot;
    app::RegisterScenes(*world, options);
    world->LoadScene(app::StartScenePath);
  }
  ~Game() {
    world->Shutdown();
    scene.reset();
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }

  static engine::Settings MakeSettings() {
    engine::Settings s;
    s.Set("forceVariant", kVariant);
    return s;
  }

  // The market scene has been built and started.
  bool MarketBuilt() const {
    return world->activeScene() == app::MarketScenePath && GlobalState::Instance() != nullptr;
  }
  // The market is on screen: the loading screen has gone (every restored visitor has its looks).
  bool MarketVisible() const { return MarketBuilt() && LoadingScreen::Instance() == nullptr; }

  void Step() {
    wall.AdvanceSeconds(kFrame);
    world->Step(kFrame);
  }
  bool RunUntilVisible(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (MarketVisible()) return true;
      Step();
    }
    return MarketVisible();
  }

  // Visitors leave all the time; new ones come in at the gate, one per call, until there are `count`.
  void TopUp(int count) {
    VisitorFactory* factory = Factory();
    if (!factory || VisitorCount() >= count) return;
    engine::GameObject& o = world->Instantiate(factory->visitorTemplate, "Visitor", factory->visitorAnchor);
    Visitor& v = *o.GetComponent<Visitor>();
    v.randomizer = factory->randomizer;
    v.visitorPersister = &shared.visitorPersister;
    v.Set(shared.visitorPersister.Add(VisitorData()));
    v.Begin();
  }
  int VisitorCount() {
    VisitorFactory* factory = Factory();
    return factory && factory->visitorAnchor ? static_cast<int>(factory->visitorAnchor->children().size())
                                             : 0;
  }
  // `frames` frames with a new visitor each frame while below 300.
  void Fill(int frames) {
    for (int i = 0; i < frames; ++i) {
      TopUp(kVisitors);
      Step();
    }
  }

  // Closes whatever dialog the start opened (idle cash, notices) and opens the panel of the workshop
  // under the camera, as a tap on it does.
  bool OpenPanel() {
    DialogRouter& dialogs = *world->FindObjectOfType<DialogRouter>();
    dialogs.CloseAllModals();
    dialogs.isModalOpen = false;
    dialogs.ShowSellerInfo(kCameraSlot);
    Step();
    const BuildingInfo* panel = world->FindObjectOfType<BuildingInfo>(false);
    return panel && panel->isShown();
  }

  engine::Storage storage;
  engine::Settings settings;
  LocaleLibrary locales;
  AdOptions ads;
  telemetry::TelemetryRuntime telemetry;
  SharedState shared;
  engine::Input input;
  engine::AudioMixer mixer;
  engine::FrameCapture capture;
  engine::FakeWallClock wall;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SceneRenderer> scene;

  // Set by the off-screen renderer's presents: the first frame (the start scene), the first of the
  // market scene (under the loading screen), the first after the loading screen has gone.
  std::optional<Clock::time_point> firstPresent;
  std::optional<Clock::time_point> firstMarketPresent;
  std::optional<Clock::time_point> firstLoadedPresent;
  int presents = 0;
  int marketPresent = 0;  // the number of the market scene's first present

 private:
  VisitorFactory* Factory() {
    if (!_factory) _factory = world->FindObjectOfType<VisitorFactory>(true);
    return _factory;
  }
  void OnPresent() {
    ++presents;
    if (!firstPresent) firstPresent = Clock::now();
    if (!firstMarketPresent && MarketBuilt()) {
      firstMarketPresent = Clock::now();
      marketPresent = presents;
    }
    if (!firstLoadedPresent && MarketVisible()) firstLoadedPresent = Clock::now();
  }
  VisitorFactory* _factory = nullptr;
};

// A data directory with a full market, made once per run: the 15-workshop fixture played for two
// minutes with the visitors topped up to 300, then saved as the app does when it goes to the background.
const fs::path& FullDataDir() {
  // Removed when the run ends.
  struct Folder {
    fs::path path;
    ~Folder() { fs::remove_all(path); }
  };
  static const Folder folder{[] {
    fs::path d = TempFolder("data");
    fs::remove_all(d);
    fs::create_directories(d);
    fs::copy_file(fs::path(BAZAAR_SOURCE_DIR) / "tests/fixtures/market-busy/gameData2.pso",
                  d / "gameData2.pso");
    {
      Game game(d, 540, false);
      if (!game.RunUntilVisible(600)) std::fprintf(stderr, "full market: the market did not come up\n");
      game.OpenPanel();
      game.Fill(30 * 120);
      game.world->SetApplicationPaused(true);
    }
    return d;
  }()};
  return folder.path;
}

// A game on a copy of the full data directory, the market visible with 300 visitors and the panel open.
struct FullMarket {
  explicit FullMarket(const std::string& name, int width = 540, bool draw = false) : dir(TempFolder(name)) {
    CopyDataDir(FullDataDir(), dir);
    _game = std::make_unique<Game>(dir, width, draw);
    _game->RunUntilVisible(600);
    panelOpen = _game->OpenPanel();
    _game->Fill(30 * 20);
  }
  ~FullMarket() {
    _game.reset();  // its teardown saves into the folder
    fs::remove_all(dir);
  }
  Game& game() { return *_game; }

  fs::path dir;
  bool panelOpen = false;

 private:
  std::unique_ptr<Game> _game;
};

// Frames with their heap allocations counted (visitors spawned by the factory, dressed, their paths
// built all count), and the share of frames that allocate nothing.
void MeasureFrames(benchmark::State& state, FullMarket& market) {
  long frames = 0;
  long quiet = 0;
  double visitors = 0;
  allocations = 0;
  for (auto _ : state) {
    if (frames % 10 == 9) {
      state.PauseTiming();
      for (int i = 0; i < 10; ++i)
        market.game().TopUp(kVisitors);
      state.ResumeTiming();
    }
    const long before = allocations.load();
    counting = true;
    market.game().Step();
    counting = false;
    quiet += allocations.load() == before ? 1 : 0;
    visitors += market.game().VisitorCount();
    ++frames;
  }
  const auto n = static_cast<double>(frames);
  state.counters["visitors"] = visitors / n;
  state.counters["allocs/frame"] = static_cast<double>(allocations.load()) / n;
  state.counters["alloc-free"] = static_cast<double>(quiet) / n;
  state.counters["panel"] = market.panelOpen ? 1 : 0;
}

void BM_FullMarketLogicFrame(benchmark::State& state) {
  FullMarket market("logic");
  MeasureFrames(state, market);
}
BENCHMARK(BM_FullMarketLogicFrame)->Unit(benchmark::kMillisecond);

void BM_FullMarketDrawnFrame(benchmark::State& state) {
  FullMarket market("drawn", static_cast<int>(state.range(0)), true);
  MeasureFrames(state, market);
  state.counters["drawn"] = static_cast<double>(market.game().scene->lastDrawnItems());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullMarketDrawnFrame)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drawn frame at 1080 x 1920 beside its two anchors, timed in alternating rounds in one run so the
// ratios hold on a shared machine: a memcpy of one frame's pixels (the least a frame can cost) and the
// engine's busy frame. Counters: the median milliseconds of each and `per_memcpy`, `per_busy`.
void BM_FullMarketFrameRatios(benchmark::State& state) {
  constexpr int Width = 1080, Height = 1920, Frames = 5;
  FullMarket market("ratios", Width, true);
  engine::FakeWallClock busyWall;
  engine::World busy(busyWall);
  busy.SetTargetFrameRate(0);
  busy.screen().SetSize(Width, Height);
  auto busyRenderer = engine::Renderer::CreateOffscreen(Width, Height);
  engine::SceneRenderer busyScene(busy, *busyRenderer);
  bench::BuildBusyFrame(busy);
  busy.Step(3, kFrame);
  std::vector<std::uint32_t> from(static_cast<std::size_t>(Width) * Height, 0x00336699u), to(from.size());
  std::vector<double> copies, busyFrames, marketFrames;
  const auto timed = [](auto&& body) {
    const auto start = Clock::now();
    for (int i = 0; i < Frames; ++i)
      body(i);
    return Milliseconds(Clock::now() - start) / Frames;
  };
  for (auto _ : state) {
    copies.push_back(timed([&](int i) {
      from[static_cast<std::size_t>(i)] += 1;
      std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }));
    busyFrames.push_back(timed([&](int) { busy.Step(kFrame); }));
    marketFrames.push_back(timed([&](int) { market.game().Step(); }));
    state.PauseTiming();
    for (int i = 0; i < Frames; ++i)
      market.game().TopUp(kVisitors);
    state.ResumeTiming();
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double memcpyMs = median(copies), busyMs = median(busyFrames), marketMs = median(marketFrames);
  state.counters["memcpy_ms"] = memcpyMs;
  state.counters["busy_ms"] = busyMs;
  state.counters["market_ms"] = marketMs;
  state.counters["per_memcpy"] = marketMs / memcpyMs;
  state.counters["per_busy"] = marketMs / busyMs;
  state.counters["panel"] = market.panelOpen ? 1 : 0;
  state.counters["visitors"] = market.game().VisitorCount();
}
BENCHMARK(BM_FullMarketFrameRatios)->Iterations(60)->Unit(benchmark::kMillisecond);

// Each start decodes the art again (the cache of sprites is emptied), as a new process does. The time
// is to the first presented frame of the market scene, which shows the loading screen over the market
// until the restored visitors have their looks (26 frames, a rule of the game): `loaded_ms` is the time
// to the first frame after that, `first_present_ms` to the start scene's first frame.
void BM_FullMarketColdStart(benchmark::State& state) {
  const fs::path dir = TempFolder("cold");
  double toFirstPresent = 0;
  double toLoaded = 0;
  double marketFrame = 0;
  double loadedFrame = 0;
  bool allShown = true;
  for (auto _ : state) {
    CopyDataDir(FullDataDir(), dir);
    engine::Assets::ClearCache();
    const auto start = Clock::now();
    auto game = std::make_unique<Game>(dir, 540, true);
    for (int i = 0; i < 600 && !game->firstLoadedPresent; ++i)
      game->Step();
    const bool shown = game->firstMarketPresent && game->firstLoadedPresent;
    allShown = allShown && shown;
    if (shown) {
      state.SetIterationTime(std::chrono::duration<double>(*game->firstMarketPresent - start).count());
      toFirstPresent += Milliseconds(*game->firstPresent - start);
      toLoaded += Milliseconds(*game->firstLoadedPresent - start);
      marketFrame += game->marketPresent;
      loadedFrame += game->presents;
    } else {
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    game.reset();
  }
  fs::remove_all(dir);
  const auto n = static_cast<double>(state.iterations());
  state.counters["first_present_ms"] = toFirstPresent / n;
  state.counters["loaded_ms"] = toLoaded / n;
  state.counters["market_frame"] = marketFrame / n;
  state.counters["loaded_frame"] = loadedFrame / n;
  state.counters["market_shown"] = allShown ? 1 : 0;
}
BENCHMARK(BM_FullMarketColdStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The first 300 frames after the loading screen, drawn at 540 x 960 from a cold start (art decoded
// anew, nothing rasterized yet), paced at the game's 30 frames per second from the start as the
// frame loop paces them. Each frame is timed by the game thread's CPU time (what the frame costs,
// whatever else the shared machine runs) and by the wall clock (waits included): how many take more
// than twice the median frame of their run (goal: none), the median of 3 runs. /0 rasterizes every
// sprite at its first draw (the renderer's prefetching off), /1 as the game does, ahead on the
// renderer's threads. Counters: `slow_frames` (CPU time), `slow_frames_wall`, `median_ms`,
// `worst_ms` and `first_ms` (CPU time of the median, the worst and the first frame after loading).
double ThreadCpuMilliseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_FullMarketFramesAfterLoading(benchmark::State& state) {
  constexpr int Frames = 300;
  const fs::path dir = TempFolder("after-loading");
  std::vector<double> slow, slowWall, medians, worst, first;
  const auto countSlow = [](const std::vector<double>& times, double& median) {
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    median = sorted[sorted.size() / 2];
    const double limit = 2.0 * median;
    return static_cast<double>(
        std::count_if(times.begin(), times.end(), [limit](double t) { return t > limit; }));
  };
  for (auto _ : state) {
    CopyDataDir(FullDataDir(), dir);
    engine::Assets::ClearCache();
    auto game = std::make_unique<Game>(dir, 540, true);
    game->renderer->SetPrefetching(state.range(0) != 0);
    auto next = Clock::now();
    std::vector<double> cpu, wall;
    const auto paced = [&](bool timed) {
      next += std::chrono::microseconds(33333);
      std::this_thread::sleep_until(next);
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuMilliseconds();
      game->Step();
      if (!timed) return;
      cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
      wall.push_back(Milliseconds(Clock::now() - start));
    };
    for (int i = 0; i < 600 && !game->firstLoadedPresent; ++i)
      paced(false);
    for (int i = 0; i < Frames; ++i)
      paced(true);
    double median = 0, wallMedian = 0;
    slow.push_back(countSlow(cpu, median));
    slowWall.push_back(countSlow(wall, wallMedian));
    medians.push_back(median);
    worst.push_back(*std::max_element(cpu.begin(), cpu.end()));
    first.push_back(cpu.front());
    game.reset();
  }
  fs::remove_all(dir);
  const auto middle = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["slow_frames"] = middle(slow);
  state.counters["slow_frames_wall"] = middle(slowWall);
  state.counters["median_ms"] = middle(medians);
  state.counters["worst_ms"] = middle(worst);
  state.counters["first_ms"] = middle(first);
}
BENCHMARK(BM_FullMarketFramesAfterLoading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs `args` under bazaar-run-measured; its one line of output: wall ms, peak RSS KiB, exit status.
struct Measured {
  double milliseconds = 0;
  double peakKilobytes = 0;
  int status = -1;
};
Measured RunMeasured(std::vector<std::string> args) {
  std::string tool = BAZAAR_RUN_MEASURED;
  std::vector<char*> argv{tool.data()};
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  Measured m;
  int out[2];
  if (::pipe(out) != 0) return m;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const bool started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string line;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    line.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (!started || ::waitpid(pid, &status, 0) != pid ||
      std::sscanf(line.c_str(), "%lf %lf %d", &m.milliseconds, &m.peakKilobytes, &m.status) != 3)
    m.status = -1;
  return m;
}

// The game executable on a copy of the full data directory: its wall time and peak memory.
void BM_FullMarketProcess(benchmark::State& state) {
  const fs::path dir = TempFolder("process");
  double peakMegabytes = 0;
  int failures = 0;
  for (auto _ : state) {
    CopyDataDir(FullDataDir(), dir);
    const Measured m =
        RunMeasured({BAZAAR_GAME_EXECUTABLE, "--headless", "--frames", std::to_string(state.range(0)),
                     "--data-dir", dir.string(), "--variant", kVariant, "--log-level", "error"});
    failures += m.status == 0 ? 0 : 1;
    state.SetIterationTime(m.milliseconds / 1000.0);
    peakMegabytes = std::max(peakMegabytes, m.peakKilobytes / 1024.0);
  }
  fs::remove_all(dir);
  state.counters["peak_rss_MB"] = peakMegabytes;
  state.counters["failed"] = failures;
}
BENCHMARK(BM_FullMarketProcess)
    ->Arg(1)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The app goes to the background: the root's pause sequence, both files written before it returns.
// Coming back (idle cash, a new telemetry session) is not timed.
void BM_FullMarketSaveOnPause(benchmark::State& state) {
  FullMarket market("pause");
  for (auto _ : state) {
    market.game().world->SetApplicationPaused(true);
    state.PauseTiming();
    market.game().world->SetApplicationPaused(false);
    market.game().Step();
    state.ResumeTiming();
  }
  const auto& failures = market.game().shared.lastSaveFailures;
  state.counters["saved"] = failures.empty() ? 1 : 0;
  std::uintmax_t bytes = 0;
  for (const char* name : {"gameData2.pso", "visitorData2.pso"})
    bytes += fs::file_size(market.dir / name);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullMarketSaveOnPause)->Unit(benchmark::kMillisecond);

// Memory of the running game: when the market is full, and after `range(0)` more frames of play.
void BM_FullMarketMemory(benchmark::State& state) {
  const double heapBefore = HeapInUseMegabytes();
  FullMarket market("memory", 540, true);
  const double heapFull = HeapInUseMegabytes();
  const double residentFull = ResidentMegabytes();
  for (auto _ : state)
    for (int i = 0; i < state.range(0); ++i) {
      if (i % 10 == 9)
        for (int v = 0; v < 10; ++v)
          market.game().TopUp(kVisitors);
      market.game().Step();
    }
  state.counters["heap_MB"] = HeapInUseMegabytes() - heapBefore;
  state.counters["heap_growth_KB"] = (HeapInUseMegabytes() - heapFull) * 1024.0;
  state.counters["rss_MB"] = ResidentMegabytes();
  state.counters["rss_growth_KB"] = (ResidentMegabytes() - residentFull) * 1024.0;
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["visitors"] = market.game().VisitorCount();
}
BENCHMARK(BM_FullMarketMemory)->Arg(std::int64_t{30} * 120)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
