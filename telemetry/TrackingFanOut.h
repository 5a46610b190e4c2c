#pragma once
// The fan-out of the event catalogue: installed as the sink of `Tracking`, it hands every event to
// the game's own store and the gameplay events (not clicks or screenshots) to the product-analytics
// SDK; at its start it initialises the SDKs and the own client, and starts the install attribution
// once the device id is known. Each sink call is guarded on its own.
//
// With telemetryEnabled off nothing reaches any sink. On a debug device the product-analytics and
// social SDKs receive nothing; the attribution SDK starts on every build.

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
  bool debugDevice;  // GlobalConstants::isDebugDevice unless a test says otherwise

  TrackingFanOut();
  void OnEvent(const TrackingEvent& event) override;
  void RequestScreenshot() override;
  void RecordScreenshots(bool active) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool attributionStarted() const { return _attributionStarted; }

 private:
  std::string CurrentVariant(bool& exists) const;

  telemetry::TelemetrySettings _settings;
  Sdks _sdks;
  engine::Storage* _storage = nullptr;
  bool _attributionWaiting = false;
  bool _attributionStarted = false;
};
