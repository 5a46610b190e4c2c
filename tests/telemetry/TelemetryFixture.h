#pragma once
// Shared set-up of the telemetry tests: a temporary data directory, a fake wall clock, a world with
// the telemetry client, and (when asked) a collector on 127.0.0.1 with the client pointed at it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/db/Database.h"
#include "platform/net/HttpClient.h"
#include "state/SharedState.h"
#include "telemetry/CustomTracking.h"
#include "tests/support/TestStore.h"
#include "tools/collector/Collector.h"

inline constexpr const char* TestAuthId = "6a1f4f1e-3c2b-4d5e-8f90-123456789abc";
inline constexpr const char* TestSecret = "0123456789abcdef";

class TelemetryFixture : public ::testing::Test {
 protected:
  TelemetryFixture() {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("bazaar-telemetry-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "game");
    storage = std::make_unique<engine::Storage>(_dir / "game");
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<SharedState>::Install(shared.get());
    world = std::make_unique<engine::World>(clock);
    settings.serverAddress = "http://127.0.0.1:9";  // replaced by StartCollector
    settings.authId = TestAuthId;
    settings.secret = TestSecret;
    settings.appId = "bazaar";
    settings.connectTimeoutMilliseconds = 1000;
    settings.requestTimeoutMilliseconds = 1500;
  }
  ~TelemetryFixture() override {
    world->Shutdown();
    world.reset();
    http.reset();
    if (server) server->Stop();
    server.reset();
    engine::InstanceRegistry::ResetAll();
    storage.reset();
    std::filesystem::remove_all(_dir);
  }

  void SetUp() override {
    if (TestStore::postgres() && TestStore::server().empty())
      GTEST_SKIP() << "BAZAAR_TEST_STORE=postgresql without a server in BAZAAR_TEST_POSTGRES";
  }

  const std::filesystem::path& dir() const { return _dir; }

  // What StartCollector runs with: the data directory, the test identity, the fake clock and the
  // store under test.
  collector::Options CollectorOptions() {
    collector::Options o;
    o.dataDirectory = _dir / "collector";
    o.authId = TestAuthId;
    o.secret = TestSecret;
    o.nowSeconds = [this] { return serverNow; };
    o.database = testStore.database();
    o.logLine = [](const std::string&) {};
    return o;
  }
  std::filesystem::path dataDir() const { return _dir / "game"; }

  // A collector on a free local port, on the fake clock; the client's address points to it.
  collector::Collector& StartCollector() {
    server = std::make_unique<collector::Collector>(CollectorOptions());
    const int port = server->Start();
    settings.serverAddress = "http://127.0.0.1:" + std::to_string(port);
    return *server;
  }

  // The client on a scene object, configured and started (Init) as the fan-out would.
  CustomTracking& StartClient(bool init = true) {
    if (!http && uploads)
      http = engine::net::CreateCurlHttpClient(
          {settings.connectTimeoutMilliseconds, settings.requestTimeoutMilliseconds});
    client = &world->CreateObject("Telemetry").AddComponent<CustomTracking>();
    CustomTracking::Services services;
    services.dataDirectory = dataDir();
    services.storage = storage.get();
    services.http = http.get();
    services.deviceFacts = [] { return DeviceFacts{}; };
    client->Configure(settings, services);
    world->Step(1.0f / 30.0f);
    if (init) client->Init();
    client->logging = false;
    return *client;
  }

  // Steps frames of `dt` seconds until `done`, letting real I/O (the local server, the database
  // thread) proceed between frames.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000, float dt = 0.1f) {
    for (int i = 0; i < maxFrames; ++i) {
      world->Step(dt);
      clock.AdvanceSeconds(dt);
      serverNow = clock.UtcNow().ToUnixMilliseconds() / 1000 - serverBehind;
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Reads one number from the tracking database (a second connection, as an inspector would).
  std::int64_t Count(const std::string& sql) {
    client->Flush();
    auto d = engine::db::Database::Open(dataDir() / "tracking.sql");
    auto s = d.Prepare(sql);
    return s.Step() ? s.Int64(0) : -1;
  }

  TestStore testStore;  // declared before the collector, so it outlives it
  engine::FakeWallClock clock{engine::FileTime::FromUnixSeconds(1'767'225'600)};
  std::int64_t serverNow = 1'767'225'600;
  std::int64_t serverBehind = 0;  // seconds the server clock is behind the client's
  telemetry::TelemetrySettings settings;
  std::unique_ptr<engine::Storage> storage;
  std::unique_ptr<SharedState> shared;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::net::HttpClient> http;
  std::unique_ptr<collector::Collector> server;
  CustomTracking* client = nullptr;
  bool uploads = true;  // false: the client gets no HTTP client and sends nothing

 private:
  std::filesystem::path _dir;
};
