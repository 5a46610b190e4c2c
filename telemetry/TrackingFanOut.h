#pragma once
// The fan-out of the event catalogue: installed as the sink of `Tracking`, it hands every event to
// the game's own store and the gameplay events (not clicks or screenshots) to the product-analytics
// SDK; at its start it initialises the SDKs and the own client, and starts the install attribution
// once the device id is known. Each sink call is guarded on its own.
//
// With telemetryEnabled off nothing reaches any sink; SetTelemetryEnabled switches it while the game
// runs (the settings dialog): off stops the client's recording and uploads and the screenshot
// recorder at once, on resumes them (starting the SDKs and the client if the run began with it off). On a
// debug device the product-analytics and social SDKs receive nothing; the attribution SDK starts on every
// build.

#include <string>

#include "platform/core/Component.h"
#include "state/TrackingEvent.h"
#include "telemetry/AnalyticsSdks.h"
#include "telemetry/TelemetrySettings.h"

namespace engine {
class Storage;
}
class CustomTracking;

// The screenshot recorder as the fan-out reaches it.
class ScreenshotRequests {
 public:
  virtual ~ScreenshotRequests() = default;
  virtual void Record(bool active) = 0;
  virtual void RequestScreenshot() = 0;
  // Whether pictures are taken at all; off drops a picture in progress.
  virtual void SetActive(bool active) = 0;
};

class TrackingFanOut : public engine::Component, public TrackingSink {
 public:
  struct Sdks {
    ProductAnalyticsSdk* analytics = nullptr;
    SocialNetworkSdk* social = nullptr;
    InstallAttributionSdk* attribution = nullptr;
  };
  void Configure(telemetry::TelemetrySettings settings, Sdks sdks, engine::Storage* storage);

  CustomTracking* customTracking = nullptr;  // default: CustomTracking::Instance()
  ScreenshotRequests* screenshots = nullptr;
  bool debugDevice;  // GlobalConstants::DebugDevice() unless a test says otherwise

  TrackingFanOut();
  void OnEvent(const TrackingEvent& event) override;
  void RequestScreenshot() override;
  void RecordScreenshots(bool active) override;
  // The player's telemetry switch, at once.
  void SetTelemetryEnabled(bool enabled);
  bool telemetryEnabled() const { return _settings.telemetryEnabled; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool attributionStarted() const { return _attributionStarted; }

 private:
  std::string CurrentVariant(bool& exists) const;
  // The start of the SDKs and the own client, once, when telemetry is first on.
  void StartSinks();

  telemetry::TelemetrySettings _settings;
  Sdks _sdks;
  engine::Storage* _storage = nullptr;
  bool _attributionWaiting = false;
  bool _attributionStarted = false;
  bool _started = false;       // Start has run
  bool _sinksStarted = false;  // StartSinks has run
};
