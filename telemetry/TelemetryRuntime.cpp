#include "telemetry/TelemetryRuntime.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "state/GlobalState.h"
#include "telemetry/CustomTracking.h"
#include "telemetry/ScreenshotHandler.h"
#include "telemetry/SdkStandIns.h"
#include "telemetry/TrackingFanOut.h"

namespace telemetry {

TelemetryRuntime::TelemetryRuntime(const engine::Settings& settings, engine::Storage& storage)
    : _settings(TelemetrySettings::From(settings)), _storage(storage) {
  // Registered with the log first, before this constructor creates a service or logs a line of its
  // own.
  for (const std::string* secret :
       {&_settings.secret, &_settings.productAnalyticsKey, &_settings.attributionDevKey})
    engine::Log::AddSecret(*secret);
  ProtectSettingsFile(storage.PathOf(engine::Settings::FileName));
  // Made even while telemetry is off, since the player may switch it on; neither sends nor writes
  // anything until it is called.
  if (_settings.serverAddress)
    _http = engine::net::CreatePlatformHttpClient(
        {_settings.connectTimeoutMilliseconds, _settings.requestTimeoutMilliseconds});
  _analytics = CreateProductAnalyticsStandIn(storage.dataDirectory());
  _social = CreateSocialNetworkStandIn(storage.dataDirectory());
  _attribution = CreateInstallAttributionStandIn(storage.dataDirectory());
  if (!_settings.telemetryEnabled)
    engine::Log::Info("telemetry switched off: nothing is recorded or sent");
  else if (!_settings.serverAddress)
    engine::Log::Info("no serverAddress set: the game's own telemetry is off");
}

TelemetryRuntime::~TelemetryRuntime() {
  engine::InstanceSlot<TelemetryRuntime>::Uninstall(this);
}

void TelemetryRuntime::SetTelemetryEnabled(bool enabled) {
  _settings.telemetryEnabled = enabled;
  // The handle is empty until BuildTelemetry has run; a switch made before then only changes the
  // settings, which BuildTelemetry later passes to Configure.
  if (TrackingFanOut* f = fanOut.Get()) f->SetTelemetryEnabled(enabled);
}

void TelemetryObjects::Connect(GlobalState& root) const {
  root.customTracking = customTracking;
  root.screenshotHandler = screenshots;
}

TelemetryObjects BuildTelemetry(engine::World& world, TelemetryRuntime& runtime) {
  TelemetryObjects objects;
  engine::GameObject& root = world.CreateObject("Telemetry");
  objects.customTracking = &root.CreateChild("CustomTracking").AddComponent<CustomTracking>();
  CustomTracking::Services services;
  services.dataDirectory = runtime.storage().dataDirectory();
  services.storage = &runtime.storage();
  // Null when no server address is set.
  services.http = runtime.http();
  objects.customTracking->Configure(runtime.settings(), services);

  objects.screenshots = &root.CreateChild("ScreenshotHandler").AddComponent<ScreenshotHandler>();
  objects.screenshots->active = runtime.settings().ownTelemetryOn();

  objects.fanOut = &root.CreateChild("Tracking").AddComponent<TrackingFanOut>();
  // Both siblings are attached before the fan-out is configured.
  objects.fanOut->customTracking = objects.customTracking;
  objects.fanOut->screenshots = objects.screenshots;
  objects.fanOut->Configure(
      runtime.settings(), {runtime.analytics(), runtime.social(), runtime.attribution()}, &runtime.storage());
  // A handle, not a pointer, because the world can destroy the component while the runtime lives
  // on; SetTelemetryEnabled checks it on each call.
  runtime.fanOut = engine::Handle<TrackingFanOut>(*objects.fanOut);
  return objects;
}

}  // namespace telemetry
