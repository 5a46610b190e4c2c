#include "telemetry/SdkStandIns.h"

#include <cstdio>
#include <system_error>

#include "telemetry/EventJson.h"

namespace telemetry {

JsonLinesLog::JsonLinesLog(std::filesystem::path file, std::uintmax_t maxBytes)
    : _file(std::move(file)), _maxBytes(maxBytes) {}

JsonLinesLog::~JsonLinesLog() {
  Close();
}

void JsonLinesLog::Close() {
  if (_out) std::fclose(_out);
  _out = nullptr;
}

// `members` is pasted in as it is, so callers must escape their strings first; `call` is escaped
// here. Empty `members` leave out the comma: Write("start", "") yields {"call":"start"}.
void JsonLinesLog::Write(std::string_view call, const std::string& members) {
  std::string line = "{\"call\":";
  AppendJsonString(line, call);
  if (!members.empty()) line += "," + members;
  line += "}\n";
  if (!_out) {
    _out = std::fopen(_file.c_str(), "ab");
    if (!_out) return;  // the log is best effort: the next line tries again
    std::error_code ec;
    // The file may hold lines from an earlier run, so counting begins at its present size, or at 0
    // if that cannot be read.
    const auto size = std::filesystem::file_size(_file, ec);
    _size = ec ? 0 : size;
  }
  // Checked before writing, so a line is not split between two files: 999,990 bytes plus a line of
  // 30 exceed a cap of 1,000,000 and move the log, while a sum equal to the cap still fits.
  if (_size + line.size() > _maxBytes) {
    // Closed first, since an open stream would follow the renamed file and go on writing to the
    // old log.
    Close();
    std::filesystem::path old = _file;
    old += ".1";
    std::error_code ec;
    std::filesystem::rename(_file, old, ec);
    _out = std::fopen(_file.c_str(), "ab");
    if (!_out) return;
    _size = 0;
  }
  const std::size_t written = std::fwrite(line.data(), 1, line.size(), _out);
  // Hands the line to the system at once, so a crash of the game does not lose it.
  std::fflush(_out);
  _size += written;
}

namespace {

std::string Event(std::string_view name, const TrackingParameters& parameters) {
  std::string m = "\"name\":";
  AppendJsonString(m, name);
  return m + ",\"parameters\":" + ToJson(parameters);
}

class AnalyticsStandIn final : public ProductAnalyticsSdk {
 public:
  explicit AnalyticsStandIn(const std::filesystem::path& dir)
      : _log(dir / "sdk-analytics.jsonl", SdkLogMaxBytes) {}
  void SetLogging(bool enabled) override {
    _log.Write("setLogging", std::string("\"enabled\":") + (enabled ? "true" : "false"));
  }
  void Init(std::string_view apiKey) override {
    _log.Write("init", std::string("\"keySet\":") + (apiKey.empty() ? "false" : "true"));
  }
  void LogEvent(std::string_view name, const TrackingParameters& parameters) override {
    _log.Write("logEvent", Event(name, parameters));
  }
  void SetUserPropertyOnce(std::string_view key, std::string_view value) override {
    std::string m = "\"key\":";
    AppendJsonString(m, key);
    m += ",\"value\":";
    AppendJsonString(m, value);
    _log.Write("setUserPropertyOnce", m);
  }

 private:
  JsonLinesLog _log;
};

class SocialStandIn final : public SocialNetworkSdk {
 public:
  explicit SocialStandIn(const std::filesystem::path& dir) : _log(dir / "sdk-social.jsonl", SdkLogMaxBytes) {}
  bool IsInitialized() const override { return _initialized; }
  // Completes within the call. The flag and the log line come before the callback, so whatever the
  // callback does finds the SDK initialized and is logged after `init`. The hide callback is
  // dropped.
  void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
    _initialized = true;
    _log.Write("init", "");
    if (onInitComplete) onInitComplete();
  }
  void ActivateApp() override { _log.Write("activateApp", ""); }
  void LogAppEvent(std::string_view name, const TrackingParameters& parameters) override {
    _log.Write("logAppEvent", Event(name, parameters));
  }

 private:
  JsonLinesLog _log;
  bool _initialized = false;
};

class AttributionStandIn final : public InstallAttributionSdk {
 public:
  explicit AttributionStandIn(const std::filesystem::path& dir)
      : _log(dir / "sdk-attribution.jsonl", SdkLogMaxBytes) {}
  void Init(std::string_view devKey, std::string_view appId) override {
    std::string m = std::string("\"devKeySet\":") + (devKey.empty() ? "false" : "true") + ",\"appId\":";
    AppendJsonString(m, appId);
    _log.Write("init", m);
  }
  void SetCustomerUserId(std::string_view id) override {
    std::string m = "\"id\":";
    AppendJsonString(m, id);
    _log.Write("setCustomerUserId", m);
  }
  void Start() override { _log.Write("start", ""); }

 private:
  JsonLinesLog _log;
};

}  // namespace

std::unique_ptr<ProductAnalyticsSdk> CreateProductAnalyticsStandIn(
    const std::filesystem::path& dataDirectory) {
  return std::make_unique<AnalyticsStandIn>(dataDirectory);
}
std::unique_ptr<SocialNetworkSdk> CreateSocialNetworkStandIn(const std::filesystem::path& dataDirectory) {
  return std::make_unique<SocialStandIn>(dataDirectory);
}
std::unique_ptr<InstallAttributionSdk> CreateInstallAttributionStandIn(
    const std::filesystem::path& dataDirectory) {
  return std::make_unique<AttributionStandIn>(dataDirectory);
}

}  // namespace telemetry
