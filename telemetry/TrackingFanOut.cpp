/*
 * Passes tracked events to the game's own client and the product-analytics SDK, and decides when
 * those receivers are started. Configure supplies the settings, SDK pointers and storage that
 * later steps read. Awake registers the object with Tracking, and Start runs StartSinks if
 * telemetry is on; otherwise the first SetTelemetryEnabled(true) after Start does so. Update then
 * waits, frame by frame, for a device id before it starts attribution. A null SDK, client or
 * recorder is simply left out.
 */
#include "telemetry/TrackingFanOut.h"

#include <exception>

#include "economy/GlobalConstants.h"
#include "economy/VariantDecider.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "state/Tracking.h"
#include "telemetry/CustomTracking.h"

namespace {

// Runs one sink call; its failure is dropped so the other sinks still get the event.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Debug(std::string("[CustomTracking] a telemetry sink failed: ") + e.what());
  } catch (...) {
  }
}

}  // namespace

TrackingFanOut::TrackingFanOut() : debugDevice(GlobalConstants::DebugDevice()) {}

void TrackingFanOut::Configure(telemetry::TelemetrySettings settings, Sdks sdks, engine::Storage* storage) {
  _settings = std::move(settings);
  _sdks = sdks;
  _storage = storage;
}

void TrackingFanOut::Awake() {
  if (!customTracking) customTracking = CustomTracking::Instance();
  Tracking::InstallSink(this);
}

void TrackingFanOut::OnDestroy() {
  Tracking::UninstallSink(this);
}

// `exists` tells a missing file from a blank one, since both give an empty string. Without
// storage, or when the read throws, it stays false.
std::string TrackingFanOut::CurrentVariant(bool& exists) const {
  exists = false;
  if (!_storage) return {};
  std::optional<std::string> text;
  Guarded([&] { text = _storage->ReadAll(VariantDecider::CurrentVariantFile); });
  exists = text.has_value();
  return text ? TrimmedVariant(*text) : std::string();
}

void TrackingFanOut::Start() {
  _started = true;
  if (_settings.telemetryEnabled) StartSinks();
}

// Before Start only the flag and the receivers' switches change, because Start looks at the flag
// itself. _sinksStarted keeps a later off and on from initialising the SDKs again.
void TrackingFanOut::SetTelemetryEnabled(bool enabled) {
  if (enabled == _settings.telemetryEnabled) return;
  _settings.telemetryEnabled = enabled;
  engine::Log::Info(enabled ? "telemetry switched on"
                            : "telemetry switched off: nothing is recorded or sent");
  if (customTracking) Guarded([&] { customTracking->SetTelemetryEnabled(enabled); });
  if (screenshots) Guarded([&] { screenshots->SetActive(_settings.ownTelemetryOn()); });
  if (enabled && _started && !_sinksStarted) StartSinks();
}

void TrackingFanOut::StartSinks() {
  _sinksStarted = true;
  if (!debugDevice) {
    bool exists = false;
    const std::string variant = CurrentVariant(exists);
    TrackingParameters variantParameters;
    if (exists) variantParameters.push_back({"variant", variant});
    if (ProductAnalyticsSdk* a = _sdks.analytics) {
      // One guard covers the four calls, so a throwing Init skips the rest for this SDK but not
      // the other SDKs.
      Guarded([&] {
        a->SetLogging(false);
        a->Init(_settings.productAnalyticsKey);
        a->SetUserPropertyOnce("Variant", variant);
        a->LogEvent("GameVariant", variantParameters);
      });
    }
    if (SocialNetworkSdk* s = _sdks.social) {
      Guarded([&] {
        if (s->IsInitialized()) {
          s->ActivateApp();
          return;
        }
        // The callbacks may run after StartSinks has returned, so the first copies what it needs
        // and has a guard of its own. The second stops the game clock while `shown` is false.
        s->Init(
            [s, variantParameters] {
              Guarded([&] {
                if (!s->IsInitialized()) {
                  engine::Log::Debug("[CustomTracking] social SDK failed to initialise");
                  return;
                }
                s->ActivateApp();
                s->LogAppEvent("GameVariant", variantParameters);
              });
            },
            [this](bool shown) { world().clock().SetTimeScale(shown ? 1.0f : 0.0f); });
      });
    }
  }
  if (customTracking) {
    Guarded([&] { customTracking->Init(); });
    customTracking->logging = false;
  }
  if (InstallAttributionSdk* at = _sdks.attribution) {
    Guarded([&] { at->Init(_settings.attributionDevKey, _settings.attributionAppId); });
    _attributionWaiting = true;
  }
}

void TrackingFanOut::Update() {
  if (!_settings.telemetryEnabled) return;
  if (!_attributionWaiting || !customTracking || !customTracking->deviceId()) return;
  // Cleared before the guarded call, so an SDK that throws is not tried again every frame. The
  // customer id is set ahead of Start.
  _attributionWaiting = false;
  _attributionStarted = true;
  InstallAttributionSdk* at = _sdks.attribution;
  Guarded([&] {
    at->SetCustomerUserId(*customTracking->deviceId());
    at->Start();
  });
}

void TrackingFanOut::OnEvent(const TrackingEvent& event) {
  if (!_settings.telemetryEnabled) return;
  // Guarded apart from the analytics call, so a failure in the client does not cost the SDK its
  // copy.
  if (customTracking) Guarded([&] { customTracking->LogEvent(event.name, &event.parameters); });
  if (event.toAnalytics && !debugDevice && _sdks.analytics)
    Guarded([&] { _sdks.analytics->LogEvent(event.name, event.parameters); });
}

void TrackingFanOut::RequestScreenshot() {
  if (_settings.ownTelemetryOn() && screenshots) Guarded([&] { screenshots->RequestScreenshot(); });
}

void TrackingFanOut::RecordScreenshots(bool active) {
  if (_settings.ownTelemetryOn() && screenshots) Guarded([&] { screenshots->Record(active); });
}
