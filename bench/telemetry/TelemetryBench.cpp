// Telemetry costs on the game thread and the database thread: logging one event, the writer's
// sustained rate, a burst of 10,000 events in one frame, signing a request and encoding a picture half.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <unistd.h>

#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/crypto/Hmac.h"
#include "platform/image/Jpeg.h"
#include "state/SharedState.h"
#include "state/Tracking.h"
#include "telemetry/CustomTracking.h"
#include "telemetry/EventStore.h"
#include "telemetry/TrackingFanOut.h"
#include "telemetry/UploadFormat.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path TempDir(const char* what) {
  static int counter = 0;
  auto dir =
      std::filesystem::temp_directory_path() / ("bazaar-bench-" + std::string(what) + "-" +
                                                std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A running market's telemetry: the client with its database thread and the fan-out as the sink.
struct Telemetry {
  explicit Telemetry(const char* name) : dir(TempDir(name)), storage(dir), world(clock) {
    engine::InstanceSlot<SharedState>::Install(&shared);
    telemetry::TelemetrySettings settings;
    settings.serverAddress = "http://127.0.0.1:9";
    auto& object = world.CreateObject("Telemetry");
    client = &object.AddComponent<CustomTracking>();
    CustomTracking::Services services;
    services.dataDirectory = dir;
    services.deviceFacts = [] { return DeviceFacts{}; };
    client->Configure(settings, services);
    fanOut = &object.AddComponent<TrackingFanOut>();
    fanOut->customTracking = client;
    fanOut->Configure(settings, {}, nullptr);
    world.Step(1.0f / 30.0f);
    client->Flush();
  }
  ~Telemetry() {
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  engine::FakeWallClock clock;
  engine::Storage storage;
  SharedState shared;
  engine::World world;
  CustomTracking* client = nullptr;
  TrackingFanOut* fanOut = nullptr;
};

double Percentile(std::vector<double>& samples, double p) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
}

// One gameplay event from the catalogue call to the queue of the database thread (median and p99
// of single calls, in microseconds).
void BM_LogEventOnTheGameThread(benchmark::State& state) {
  Telemetry t("log");
  std::vector<double> samples;
  samples.reserve(1 << 20);
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    Tracking::LogManagerAction(Tracking::ManagerLocation::market, Tracking::ManagerAction::activated,
                               "Trader", i++ % 15, -1);
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (samples.size() % 4096 == 0) {  // let the writer keep up, as frames would
      state.PauseTiming();
      t.client->Flush();
      state.ResumeTiming();
    }
  }
  state.counters["median_us"] = Percentile(samples, 0.5);
  state.counters["p99_us"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_LogEventOnTheGameThread)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// The database thread's sustained rate: rows queued and committed per second (batches of 500 in one
// transaction each, WAL, synchronous=NORMAL, with the upload indexes).
void BM_WriterRowsPerSecond(benchmark::State& state) {
  Telemetry t("writer");
  const int rows = 90'000;  // below the cap of waiting events
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < rows; ++i)
      t.client->store()->Insert(
          {0, 1'767'225'600'000 + i, "0b7a6c9e-4d3f-4f1e-9a2b-123456789abc", "Clicked",
           "{\"screen_x\":10.5,\"screen_y\":20,\"world_x\":1.25,\"world_y\":-3,\"camera_y\":12}"});
    t.client->Flush(60'000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["rows_per_s"] = rows / seconds;
  }
}
BENCHMARK(BM_WriterRowsPerSecond)->Iterations(3)->Unit(benchmark::kMillisecond);

// 10,000 events logged within one frame: the cost of that frame, and the slowest of the next 60
// frames while the database thread writes them (the frame budget at 30 fps is 33 ms).
void BM_BurstOf10000Events(benchmark::State& state) {
  Telemetry t("burst");
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < 10'000; ++i)
      Tracking::LogWorkshopUpgrade(i % 15, i, 1, Tracking::WorkshopUpgradeKind::service);
    t.world.Step(1.0f / 30.0f);
    const double burst = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    double worst = 0.0;
    for (int f = 0; f < 60; ++f) {
      const auto frame = Clock::now();
      t.world.Step(1.0f / 30.0f);
      worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - frame).count());
    }
    state.counters["burst_frame_ms"] = burst;
    state.counters["worst_next_frame_ms"] = worst;
    state.PauseTiming();
    t.client->Flush(60'000);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BurstOf10000Events)->Iterations(3)->Unit(benchmark::kMillisecond);

// The Authorization header of one batch (HMAC-SHA256 with the reused key context, hex, header text).
void BM_SignRequest(benchmark::State& state) {
  const engine::crypto::HmacSha256 signer("0123456789abcdef");
  std::int64_t t = 1'700'000'000;
  for (auto _ : state)
    benchmark::DoNotOptimize(telemetry::AuthorizationHeader(signer, "6a1f4f1e-3c2b-4d5e-8f90-123456789abc",
                                                            "0b7a6c9e-4d3f-4f1e-9a2b-123456789abc", "POST",
                                                            "/events", t++));
}
BENCHMARK(BM_SignRequest);

// One 300 x 266 picture half at quality 10: flat-coloured market-like content with outlines and a
// little noise (a screen of the game compresses like this).
void BM_EncodeScreenshotHalf(benchmark::State& state) {
  const int w = 300, h = 266;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
  std::mt19937 random(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p =
          &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                4];
      const bool river = x < 100, border = (x % 75 < 3) || (y % 60 < 3);
      const int n = static_cast<int>(random() % 9) - 4;
      p[0] = static_cast<std::uint8_t>(std::clamp((border ? 90 : river ? 60 : 225) + n, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp((border ? 60 : river ? 130 : 205) + n, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp((border ? 30 : river ? 200 : 160) + n, 0, 255));
      p[3] = 255;
    }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string jpeg = engine::image::EncodeJpeg(rgba.data(), w, h, w * 4, 10);
    bytes = jpeg.size();
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeScreenshotHalf)->Unit(benchmark::kMicrosecond);

}  // namespace
