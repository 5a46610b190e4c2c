#pragma once
// Deployment settings of the telemetry, read from settings.json and --set. The secret and the SDK
// keys are never written to a log; a settings file that holds the secret is made readable by its
// owner only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Settings;
}

namespace telemetry {

struct TelemetrySettings {
  // Master switch of the dialogs' privacy setting: off records and sends nothing at all.
  bool telemetryEnabled = true;
  // Analytics base URL without trailing slash; absent switches the game's own telemetry off.
  std::optional<std::string> serverAddress;
  std::string authId;
  std::string secret;
  std::string appId;
  int connectTimeoutMilliseconds = 5000;
  int requestTimeoutMilliseconds = 20000;
  std::string productAnalyticsKey;
  std::string attributionDevKey;
  std::string attributionAppId;

  // The own store and uploads run.
  bool ownTelemetryOn() const { return telemetryEnabled && serverAddress.has_value(); }

  // Reads the keys serverAddress, authId, secret, appId, telemetryEnabled, telemetryConnectTimeoutMs,
  // telemetryRequestTimeoutMs, productAnalyticsKey, attributionDevKey, attributionAppId.
  static TelemetrySettings From(const engine::Settings& settings);

  // Why `address` cannot be the analytics base URL, or "" when it can: an http or https address with a
  // host and without query or fragment (the request paths are appended to it). Another scheme would
  // queue events forever, or reach something that is no analytics server.
  static std::string ServerAddressProblem(std::string_view address);
};

// Makes `settingsFile` owner-readable only when it holds a "secret" member; returns whether it changed.
bool ProtectSettingsFile(const std::filesystem::path& settingsFile);

}  // namespace telemetry
