#pragma once
// The game's own telemetry client: sessions, the local event store (tracking.sql, written by the
// database thread), the periodic running event and the two upload routines. `Init` is called by the
// fan-out when it starts. With no analytics address, or with telemetry switched off, every
// operation does nothing and no database is created.
//
// It also is the root's telemetry collaborator: pause and resume come here before the save, and the
// root's events go on to the catalogue.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"
#include "state/SceneInterfaces.h"
#include "state/TrackingEvent.h"
#include "telemetry/EventStore.h"
#include "telemetry/TelemetrySettings.h"
#include "telemetry/UploadRuns.h"

namespace engine {
class Storage;
}

// Facts of the device for "deviceinfo".
struct DeviceFacts {
  int screenWidth = 0, screenHeight = 0, refreshRate = 60;
  float dpi = 0.0f;
  float pixelX = 0.0f, pixelY = 0.0f, pixelWidth = 0.0f, pixelHeight = 0.0f;  // the camera's pixel rectangle
  std::string deviceModel, processorType, osVersion, installMode, engineVersion, platform;
  int systemMemoryMegabytes = 0;
};
// What this machine reports (uname, /proc); the screen's part is filled from the world's screen.
DeviceFacts ReadDeviceFacts();

class CustomTracking : public engine::Component, public TelemetryInterface {
 public:
  static CustomTracking* Instance() { return engine::InstanceSlot<CustomTracking>::Get(); }

  // Set by the composition root (or a test) before Init.
  struct Services {
    std::filesystem::path dataDirectory;
    engine::Storage* storage = nullptr;       // variant and save files; optional
    engine::net::HttpClient* http = nullptr;  // uploads; none: nothing is sent
    // Where the database thread's results go; default: the world's main-thread queue.
    std::shared_ptr<engine::MainThreadQueue> mainThread;
    std::function<DeviceFacts()> deviceFacts = ReadDeviceFacts;
  };
  void Configure(telemetry::TelemetrySettings settings, Services services);

  void Init();
  // Queues one event (own store only). Before Init the event waits for it.
  void LogEvent(std::string_view evtName, const TrackingParameters* properties);
  void LogEvent(std::string_view evtName, const TrackingParameters& properties) {
    LogEvent(evtName, &properties);
  }
  void LogScreenshot(std::string_view topImage, std::string_view bottomImage, int topByteCount,
                     int bottomByteCount);
  // Deletes one screenshot file by its name in the data directory (only the recorder's own names).
  void DeleteScreenshot(const std::string& path);
  void StartSendEvents();
  void StartSendScreenshots();
  // The player's switch: off records nothing more and stops the uploads at once (a transfer under
  // way is cancelled); on again resumes in a new session. Init is still the fan-out's.
  void SetTelemetryEnabled(bool enabled);

  // The device id; absent until the database is open.
  const std::optional<std::string>& deviceId() const { return _deviceId; }
  const std::string& sessionId() const { return _sessionId; }
  bool enabled() const { return _settings.ownTelemetryOn(); }
  bool initialized() const { return _initialized; }
  telemetry::EventStore* store() { return _store.get(); }
  const telemetry::UploadContext& uploadContext() const { return _upload; }
  telemetry::EventUpload& eventUpload() { return _events; }
  telemetry::ScreenshotUpload& screenshotUpload() { return _screenshots; }
  // Writes everything queued (pause, tests); true when done in time.
  bool Flush(int timeoutMilliseconds = 3000);

  // TelemetryInterface (the scene root).
  void HandlePause(bool pauseStatus) override;
  void LogCashSpent(const PseudoCash& amount) override;
  void LogWorkshopBuilt(int slot) override;
  void LogBonusCash(const PseudoCash& amount, const std::string& reason) override;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  bool logging = true;  // the fan-out switches it off right after Init

  static constexpr double MaxSessionPauseSeconds = 30.0;
  static constexpr double AppRunningDelta = 10.0;
  static constexpr double SendEventsToServerInterval = 10.0;
  static constexpr double CleanupInterval = 3600.0;

 private:
  std::int64_t NowMs() const;
  void NewSession();
  void LogAppRunning();
  void Shutdown();
  void Debug(const std::string& line) const;

  telemetry::TelemetrySettings _settings;
  Services _services;
  bool _initialized = false;
  bool _shutDown = false;
  std::optional<std::string> _deviceId;
  std::string _sessionId;
  engine::FileTime _sessionStart;
  engine::FileTime _pauseStart;  // FileTime{} (the minimum) until the first pause
  std::int32_t _fpsCounterFrames = 0;
  float _fpsCounterTime = 0.0f;
  std::vector<telemetry::EventRow> _early;  // logged before Init
  std::unique_ptr<telemetry::EventStore> _store;
  telemetry::UploadContext _upload;
  telemetry::EventUpload _events{_upload};
  telemetry::ScreenshotUpload _screenshots{_upload};
  // Timers on unscaled frame time.
  double _time = 0.0;
  double _nextRunning = 0.0, _nextEvents = 0.0, _nextScreenshots = 0.0, _nextCleanup = 0.0;
  int _eventsFailuresSeen = 0, _screenshotFailuresSeen = 0;
  std::mt19937 _random{std::random_device{}()};
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
