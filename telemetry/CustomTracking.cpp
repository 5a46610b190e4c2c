#include "telemetry/CustomTracking.h"

#include <sys/utsname.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "economy/BalancingGeneral.h"
#include "economy/GlobalConstants.h"
#include "economy/VariantDecider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/crypto/Hmac.h"
#include "state/SharedState.h"
#include "state/Tracking.h"
#include "telemetry/EventJson.h"
#include "telemetry/TrackingDatabase.h"

namespace {

// Gives what follows the first colon on the first line that starts with `key`, without leading
// blanks: "MemTotal:   16384 kB" gives "16384 kB". A missing file, key or colon gives an empty
// string.
std::string FirstLineWith(const char* file, const char* key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) {
      const auto colon = line.find(':');
      std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
      const auto first = value.find_first_not_of(" \t");
      return first == std::string::npos ? std::string() : value.substr(first);
    }
  return {};
}

// Rounds to the nearest integer, halves to even.
std::int32_t RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
  // 4.
  return static_cast<std::int32_t>(std::nearbyint(value));
}

std::string TwoDecimals(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  // snprintf follows the C locale, which may write a decimal comma; 1920 has to come out as
  // "1920.00" under such a locale too.
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

}  // namespace

DeviceFacts ReadDeviceFacts() {
  DeviceFacts f;
  utsname name{};
  if (uname(&name) == 0) {
    f.osVersion = std::string(name.sysname) + " " + name.release;
    f.platform = name.sysname;
    f.processorType = name.machine;
  }
  // The model name replaces the machine name from uname, which stays as the fallback when /proc
  // has no such line.
  if (std::string cpu = FirstLineWith("/proc/cpuinfo", "model name"); !cpu.empty()) f.processorType = cpu;
  if (std::string mem = FirstLineWith("/proc/meminfo", "MemTotal"); !mem.empty()) {
    try {
      // The value is in kB and stoll stops at the unit: "16384000 kB" gives 16000 MB. Text without
      // a leading number throws, and the size stays 0.
      f.systemMemoryMegabytes = static_cast<int>(std::stoll(mem) / 1024);
    } catch (const std::exception&) {
    }
  }
  std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
  std::getline(product, f.deviceModel);
  if (f.deviceModel.empty()) f.deviceModel = "PC";
  f.installMode = "DeveloperBuild";
  f.engineVersion = std::string("Riverside engine ") + GlobalConstants::version;
  return f;
}

void CustomTracking::Configure(telemetry::TelemetrySettings settings, Services services) {
  _settings = std::move(settings);
  _services = std::move(services);
}

void CustomTracking::Awake() {
  // The first instance to wake keeps the slot; a later one doesn't displace it.
  if (!Instance()) engine::InstanceSlot<CustomTracking>::Install(this);
}

std::int64_t CustomTracking::NowMs() const {
  return wallClock().UtcNow().ToUnixMilliseconds();
}

void CustomTracking::Debug(const std::string& line) const {
  if (logging) engine::Log::Debug("[CustomTracking] " + line);
}

void CustomTracking::NewSession() {
  _sessionId = engine::crypto::RandomUuid();
  _sessionStart = wallClock().UtcNow();
}

void CustomTracking::Init() {
  if (!enabled() || _initialized) return;
  _initialized = true;
  NewSession();
  _pauseStart = engine::FileTime{};
  if (!_services.mainThread) _services.mainThread = world().mainThreadQueue();
  _store = std::make_unique<telemetry::EventStore>(_services.mainThread);

  _upload.settings = &_settings;
  _upload.http = _services.http;
  _upload.store = _store.get();
  _upload.wallClock = &wallClock();
  _upload.dataDirectory = _services.dataDirectory;
  _upload.signer.emplace(_settings.secret);
  _upload.logging = logging;
  _upload.debugDevice = GlobalConstants::DebugDevice();

  // The start facts, read here once (small files) so the database thread needs no storage.
  telemetry::StartFacts facts;
  facts.nowMs = NowMs();
  facts.sessionId = _sessionId;
  facts.buildNumber = GlobalConstants::buildNumber;
  facts.bundleVersion = GlobalConstants::version;
  if (engine::Storage* storage = _services.storage) {
    // Trimmed as the variant decision reads them: a line end is not part of the variant.
    if (auto v = storage->ReadAll(VariantDecider::CurrentVariantFile))
      facts.currentVariant = TrimmedVariant(*v);
    if (auto v = storage->ReadAll(VariantDecider::PreviousVariantFile))
      facts.previousVariant = TrimmedVariant(*v);
    if (auto t = storage->LastWriteTime("gameData2.pso")) facts.saveWriteTimeMs = t->ToUnixMilliseconds();
  }
  std::error_code ec;
  std::filesystem::create_directories(_services.dataDirectory / "screenshots", ec);

  const std::filesystem::path file = _services.dataDirectory / telemetry::DatabaseFileName;
  auto opened = std::make_shared<telemetry::OpenResult>();
  // The identity of the file opened, so that one deleted under the running game is noticed.
  auto identity = std::make_shared<std::optional<telemetry::FileIdentity>>();
  telemetry::EventStore* store = _store.get();
  _store->Open(
      [file, facts, opened, identity, store] {
        auto d = telemetry::OpenTrackingDatabase(file, facts, *opened, [store] { return store->stopping(); });
        *identity = d && !opened->inMemory ? telemetry::IdentityOf(file) : std::nullopt;
        return d;
      },
      [file, identity] { return !identity->has_value() || telemetry::IdentityOf(file) == *identity; });
  std::weak_ptr<int> alive = _alive;
  _store->Read<telemetry::OpenResult>(
      [opened](engine::db::Database*) { return *opened; },
      [this, alive](telemetry::OpenResult result) {
        if (!alive.lock()) return;
        _deviceId = result.deviceId;
        _upload.deviceId = result.deviceId;
        if (result.inMemory) engine::Log::Warning("[CustomTracking] events are kept in memory this run");
      });
  Debug("connection created");

  for (telemetry::EventRow& row : _early)
    _store->Insert(std::move(row));
  _early.clear();

  LogEvent("appstart", TrackingParameters{{"build_number", std::int32_t{GlobalConstants::buildNumber}},
                                          {"bundle_version", std::string(GlobalConstants::version)}});
  const std::string session = _sessionId;
  const std::int64_t now = facts.nowMs;
  const std::filesystem::path dir = _services.dataDirectory;
  _store->Run([dir, now, session](engine::db::Database* d) {
    if (!d) return;
    telemetry::CleanupByAge(*d, dir, now, session);
    telemetry::CleanupScreenshots(*d, dir, now, session);
    const int orphans = telemetry::RemoveOrphanScreenshots(*d, dir, now);
    if (orphans > 0)
      engine::Log::Info("[CustomTracking] removed " + std::to_string(orphans) +
                        " screenshot files without a row");
  });

  DeviceFacts device = _services.deviceFacts ? _services.deviceFacts() : DeviceFacts{};
  const engine::Screen& screen = world().screen();
  device.screenWidth = screen.width();
  device.screenHeight = screen.height();
  device.dpi = screen.dpi();
  device.pixelWidth = static_cast<float>(screen.width());  // the camera renders the whole screen
  device.pixelHeight = static_cast<float>(screen.height());
  LogEvent(
      "deviceinfo",
      TrackingParameters{
          {"resolution", std::to_string(device.screenWidth) + " x " + std::to_string(device.screenHeight) +
                             " @ " + std::to_string(device.refreshRate) + "Hz"},
          {"dpi", static_cast<std::int32_t>(device.dpi)},
          {"pixel_rect", "(x:" + TwoDecimals(device.pixelX) + ", y:" + TwoDecimals(device.pixelY) +
                             ", width:" + TwoDecimals(device.pixelWidth) +
                             ", height:" + TwoDecimals(device.pixelHeight) + ")"},
          {"device_model", device.deviceModel},
          {"processor_type", device.processorType},
          {"system_memory_size", std::int32_t{device.systemMemoryMegabytes}},
          {"os_ver", device.osVersion},
          {"app_ver", std::string(GlobalConstants::version)},
          {"build_number", std::int32_t{GlobalConstants::buildNumber}},
          {"app_install_mode", device.installMode},
          {"engine_ver", device.engineVersion},
          {"platform", device.platform}});

  _nextRunning = _time;
  _nextEvents = _time + 1.0;
  _nextScreenshots = _time + 2.0;
  _nextCleanup = _time + CleanupInterval;
}

void CustomTracking::LogEvent(std::string_view evtName, const TrackingParameters* properties) {
  if (!enabled() || _shutDown) return;
  telemetry::EventRow row;
  row.ts = NowMs();
  row.sessionId = _sessionId;
  row.type = std::string(evtName);
  row.parameters = properties ? telemetry::ToJson(*properties) : "{}";
  if (logging) Debug("Logged Event: " + row.type + " " + row.parameters);
  if (!_store) {
    // The cap bounds memory while `Init` hasn't run: 10,000 rows are kept and later ones are
    // dropped.
    if (_early.size() < 10'000) _early.push_back(std::move(row));
    return;
  }
  _store->Insert(std::move(row));
}

void CustomTracking::LogScreenshot(std::string_view topImage, std::string_view bottomImage, int topByteCount,
                                   int bottomByteCount) {
  LogEvent("screenshot", TrackingParameters{{"top_image", std::string(topImage)},
                                            {"bottom_image", std::string(bottomImage)},
                                            {"top_byte_count", std::int32_t{topByteCount}},
                                            {"bottom_byte_count", std::int32_t{bottomByteCount}}});
}

void CustomTracking::DeleteScreenshot(const std::string& path) {
  telemetry::DeleteScreenshotFile(_services.dataDirectory, path);
}

void CustomTracking::StartSendEvents() {
  // Until the device id has arrived this does nothing; `Update` tries again one interval later.
  if (_initialized && _deviceId && _services.http) _events.Start();
}

void CustomTracking::StartSendScreenshots() {
  if (_initialized && _deviceId && _services.http) _screenshots.Start();
}

void CustomTracking::SetTelemetryEnabled(bool enabled) {
  if (enabled == _settings.telemetryEnabled) return;
  _settings.telemetryEnabled = enabled;
  // Before `Init` only the switch itself is stored.
  if (!_initialized || _shutDown) return;
  if (!enabled) {
    _events.Abort();
    _screenshots.Abort();
    if (_services.http) _services.http->CancelAll();
    Debug("switched off");
    return;
  }
  // A new session restarts the "duration" count, so the time spent switched off isn't included.
  NewSession();
  _nextRunning = _time;
  _nextEvents = _time + 1.0;
  _nextScreenshots = _time + 2.0;
  Debug("switched on");
}

bool CustomTracking::Flush(int timeoutMilliseconds) {
  return _store ? _store->Flush(timeoutMilliseconds) : true;
}

void CustomTracking::LogAppRunning() {
  TrackingParameters p;
  p.push_back({"duration", RoundHalfEven(wallClock().UtcNow().SecondsSince(_sessionStart))});
  if (SharedState* shared = SharedState::Instance()) {
    p.push_back({"cash", shared->gameData.balance().ToString()});
    p.push_back({"customers", static_cast<std::int32_t>(shared->visitorPersister.visitors().size())});
    // One slot is left out of the count: seven slots report 6. The cast comes before the
    // subtraction, so an empty list gives -1 rather than a huge unsigned number.
    p.push_back({"workshops", static_cast<std::int32_t>(shared->gameData.buildingSlots().size()) - 1});
  }
  const float ratio = Balancing::General::supplierRatio();
  // The comparison also turns NaN into 0, not just negative ratios.
  p.push_back({"supplier_ratio", ratio > 0.0f ? ratio : 0.0f});
  // Average since the last running event: 600 frames in 10 seconds give 60. With no time measured
  // the parameter is left out, which avoids dividing by zero.
  if (_fpsCounterTime > 0.0f) {
    p.push_back({"fps", RoundHalfEven(static_cast<double>(_fpsCounterFrames) /
                                      static_cast<double>(_fpsCounterTime))});
    _fpsCounterFrames = 0;
    _fpsCounterTime = 0.0f;
  }
  LogEvent("apprunning", p);
}

void CustomTracking::Update() {
  // `_time` stands still while telemetry is off, which is why switching it on sets the timers
  // anew.
  if (!_initialized || _shutDown || !enabled()) return;
  const float dt = clock().unscaledDeltaTime();
  _time += dt;
  ++_fpsCounterFrames;
  _fpsCounterTime += dt;
  // Copied each frame because `logging` can change after `Init`.
  _upload.logging = logging;
  _events.Update();
  _screenshots.Update();

  if (_time >= _nextRunning) {
    // Counted from now, not from the missed due time, so one long frame leads to one event and not
    // a burst.
    _nextRunning = _time + AppRunningDelta;
    LogAppRunning();
  }
  // A run still under way isn't started twice; the timer stays due until it ends.
  if (_time >= _nextEvents && !_events.busy()) {
    StartSendEvents();
    _nextEvents = _time + SendEventsToServerInterval;
  }
  if (_time >= _nextScreenshots && !_screenshots.busy()) {
    StartSendScreenshots();
    _nextScreenshots = _time + SendEventsToServerInterval;
  }
  // A failed run delays the next one of its kind.
  if (_events.failures() > 0 && !_events.busy() && _eventsFailuresSeen != _events.failures()) {
    // Remembering the count applies the delay once per failure. Otherwise each frame would push
    // the next run further away and it would never come due.
    _eventsFailuresSeen = _events.failures();
    _nextEvents = _time + telemetry::RetryDelaySeconds(_events.failures(), _random);
  }
  if (_screenshots.failures() > 0 && !_screenshots.busy() &&
      _screenshotFailuresSeen != _screenshots.failures()) {
    _screenshotFailuresSeen = _screenshots.failures();
    _nextScreenshots = _time + telemetry::RetryDelaySeconds(_screenshots.failures(), _random);
  }
  // After a success the count starts over. Without this reset, fail, succeed, fail would show 1
  // both times and the second failure would get no delay.
  if (_events.failures() == 0) _eventsFailuresSeen = 0;
  if (_screenshots.failures() == 0) _screenshotFailuresSeen = 0;

  // Repeats the age and screenshot cleanups from `Init`; the search for orphan files is done only
  // there.
  if (_time >= _nextCleanup) {
    _nextCleanup = _time + CleanupInterval;
    const std::string session = _sessionId;
    const std::int64_t now = NowMs();
    const std::filesystem::path dir = _services.dataDirectory;
    _store->Run([dir, now, session](engine::db::Database* d) {
      if (!d) return;
      telemetry::CleanupByAge(*d, dir, now, session);
      telemetry::CleanupScreenshots(*d, dir, now, session);
    });
  }
}

void CustomTracking::HandlePause(bool pauseStatus) {
  if (!enabled() || !_initialized) return;
  if (pauseStatus) {
    _pauseStart = wallClock().UtcNow();
    // The app may be ended while paused, so queued rows get up to a second to reach the database.
    Flush(1000);
    return;
  }
  // A resume with no pause recorded before it is ignored.
  if (_pauseStart == engine::FileTime{}) return;
  // A pause of 29 seconds keeps the session, one of 30 starts a new one. This comes before the
  // event below so that "appresume" carries the new id.
  if (wallClock().UtcNow().SecondsSince(_pauseStart) >= MaxSessionPauseSeconds) NewSession();
  _nextRunning = _time;  // the running event again at once, then every 10 seconds
  LogEvent("appresume", TrackingParameters{{"build_number", std::int32_t{GlobalConstants::buildNumber}},
                                           {"bundle_version", std::string(GlobalConstants::version)}});
}

// This and the next two methods write no row themselves but hand the call on to `Tracking`.
void CustomTracking::LogCashSpent(const PseudoCash& amount) {
  Tracking::LogCashSpent(amount);
}

void CustomTracking::LogWorkshopBuilt(int slot) {
  Tracking::LogWorkshopBuilt(slot);
}

void CustomTracking::LogBonusCash(const PseudoCash& amount, const std::string& reason) {
  Tracking::LogBonusCash(amount, reason);
}

void CustomTracking::Shutdown() {
  if (_shutDown) return;
  _shutDown = true;
  _events.Abort();
  _screenshots.Abort();
  if (_services.http) _services.http->CancelAll();
  // Writes what is queued and closes the connection; a lock held by another process holds the quit
  // up for at most a second (the game was saved before).
  _store.reset();
}

void CustomTracking::OnDestroy() {
  Shutdown();
  engine::InstanceSlot<CustomTracking>::Uninstall(this);
}
