#pragma once
// What the telemetry keeps for the whole run, outside any scene: its settings, the HTTP client and the
// SDK stand-ins. The composition root creates one before the world (so it outlives the scene's
// teardown, which still cancels transfers) and installs it; BuildTelemetry then puts the telemetry's
// components into the market scene.

#include <memory>

#include "platform/core/Handle.h"
#include "platform/core/Instance.h"
#include "platform/net/HttpClient.h"
#include "telemetry/AnalyticsSdks.h"
#include "telemetry/TelemetrySettings.h"

namespace engine {
class Settings;
class Storage;
class World;
}  // namespace engine
class GlobalState;
class CustomTracking;
class TrackingFanOut;
class ScreenshotHandler;

namespace telemetry {

class TelemetryRuntime {
 public:
  static TelemetryRuntime* Instance() { return engine::InstanceSlot<TelemetryRuntime>::Get(); }

  // Reads the settings; makes a settings file holding the secret owner-readable only.
  TelemetryRuntime(const engine::Settings& settings, engine::Storage& storage);
  ~TelemetryRuntime();

  const TelemetrySettings& settings() const { return _settings; }
  // The player's switch while the game runs: the run's fan-out follows it at once.
  void SetTelemetryEnabled(bool enabled);
  engine::Handle<TrackingFanOut> fanOut;  // the market scene's, set by BuildTelemetry
  engine::Storage& storage() const { return _storage; }
  engine::net::HttpClient* http() const { return _http.get(); }
  ProductAnalyticsSdk* analytics() const { return _analytics.get(); }
  SocialNetworkSdk* social() const { return _social.get(); }
  InstallAttributionSdk* attribution() const { return _attribution.get(); }

 private:
  TelemetrySettings _settings;
  engine::Storage& _storage;
  std::unique_ptr<engine::net::HttpClient> _http;
  std::unique_ptr<ProductAnalyticsSdk> _analytics;
  std::unique_ptr<SocialNetworkSdk> _social;
  std::unique_ptr<InstallAttributionSdk> _attribution;
};

// Creates the telemetry client, the fan-out and the screenshot recorder in the scene being built and
// connects them to the root. Call it before the root is created, so the fan-out starts first.
struct TelemetryObjects {
  CustomTracking* customTracking = nullptr;
  TrackingFanOut* fanOut = nullptr;
  ScreenshotHandler* screenshots = nullptr;
  // Points the root's telemetry and screenshot references at these.
  void Connect(GlobalState& root) const;
};
TelemetryObjects BuildTelemetry(engine::World& world, TelemetryRuntime& runtime);

}  // namespace telemetry
