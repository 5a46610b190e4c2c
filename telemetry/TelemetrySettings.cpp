/*
 * Turns the deployment settings into one TelemetrySettings value and judges the address and file
 * access that go with them. From fills the struct key by key and falls back to a default where a
 * key is missing; it does not check the address, so ServerAddressProblem has to be asked
 * separately. ProtectSettingsFile works on the file itself and shares no state with the other two.
 */
#include "telemetry/TelemetrySettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/JsonParse.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/UrlOpener.h"

namespace telemetry {

namespace {

// An absent key falls back silently; text that is no number, exceeds int, or is zero or negative
// falls back with a warning. std::stoi stops at the first non-digit, so "1500ms" counts as 1500.
int Milliseconds(const engine::Settings& s, const char* key, int fallback) {
  const auto value = s.Get(key);
  if (!value) return fallback;
  try {
    const int ms = std::stoi(*value);
    if (ms > 0) return ms;
  } catch (const std::exception&) {
  }
  engine::Log::Warning(std::string("setting ") + key + " is not a positive number of milliseconds; using " +
                       std::to_string(fallback));
  return fallback;
}

}  // namespace

TelemetrySettings TelemetrySettings::From(const engine::Settings& s) {
  TelemetrySettings t;
  t.telemetryEnabled = s.GetBool("telemetryEnabled", true);
  if (auto address = s.Get("serverAddress"); address && !address->empty()) {
    while (!address->empty() && address->back() == '/')
      address->pop_back();
    t.serverAddress = *address;
  }
  t.authId = s.GetOr("authId", "");
  t.secret = s.GetOr("secret", "");
  t.appId = s.GetOr("appId", "");
  t.connectTimeoutMilliseconds = Milliseconds(s, "telemetryConnectTimeoutMs", t.connectTimeoutMilliseconds);
  t.requestTimeoutMilliseconds = Milliseconds(s, "telemetryRequestTimeoutMs", t.requestTimeoutMilliseconds);
  t.productAnalyticsKey = s.GetOr("productAnalyticsKey", "");
  t.attributionDevKey = s.GetOr("attributionDevKey", "");
  t.attributionAppId = s.GetOr("attributionAppId", "");
  return t;
}

std::string TelemetrySettings::ServerAddressProblem(std::string_view address) {
  const std::string_view scheme = address.substr(0, address.find(':'));
  auto is = [&](std::string_view name) {
    return scheme.size() == name.size() &&
           std::equal(scheme.begin(), scheme.end(), name.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  };
  // Without a colon, find returns npos and scheme is the whole text, so a bare "http" would match
  // as a scheme; the separate colon test rejects it.
  if (address.find(':') == std::string_view::npos || (!is("http") && !is("https")))
    return "only an http or https address can be the analytics server";
  if (std::string problem = engine::UrlOpener::Problem(address); !problem.empty()) return problem;
  if (address.find_first_of("?#") != std::string_view::npos)
    return "the analytics address cannot hold a query or fragment ('?' or '#')";
  return "";
}

bool ProtectSettingsFile(const std::filesystem::path& settingsFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(settingsFile, ec)) return false;
  std::ifstream in(settingsFile);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = engine::ParseJsonOrDiscarded(text.str());
  if (!doc.is_object() || !doc.contains("secret")) return false;
  const fs::perms open = fs::perms::group_all | fs::perms::others_all;
  if ((fs::status(settingsFile, ec).permissions() & open) == fs::perms::none) return false;
  // Takes away group and other bits only: 0644 becomes 0600, and the owner's bits stay as they
  // were. A file already at 0600 has returned false above.
  fs::permissions(settingsFile, open, fs::perm_options::remove, ec);
  if (ec) {
    engine::Log::Warning("settings file holds the telemetry secret but its access could not be narrowed: " +
                         ec.message());
    return false;
  }
  engine::Log::Info("settings file holds the telemetry secret: made readable by its owner only");
  return true;
}

}  // namespace telemetry
