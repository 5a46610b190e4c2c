#pragma once
// Desktop stand-ins for the SDKs: each appends what it is given as JSON lines to its own log in the
// data directory ("sdk-analytics.jsonl", "sdk-social.jsonl", "sdk-attribution.jsonl"). A log that
// reaches its size cap is moved to "<name>.1" (replacing the older one) and started anew. Keys are
// never written: an init line only says whether a key was set.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "telemetry/AnalyticsSdks.h"

namespace telemetry {

// The file stays open between lines (each is flushed as it is written): the game logs events every
// frame, and opening the file for each one cost more than the rest of the frame's telemetry.
class JsonLinesLog {
 public:
  JsonLinesLog(std::filesystem::path file, std::uintmax_t maxBytes);
  ~JsonLinesLog();
  JsonLinesLog(const JsonLinesLog&) = delete;
  JsonLinesLog& operator=(const JsonLinesLog&) = delete;
  // Writes `{"call":..., <members>}` with `members` already JSON ("" for none).
  void Write(std::string_view call, const std::string& members);
  const std::filesystem::path& file() const { return _file; }

 private:
  void Close();

  std::filesystem::path _file;
  std::uintmax_t _maxBytes;
  std::FILE* _out = nullptr;  // opened at the first line, and again after moving a full log aside
  std::uintmax_t _size = 0;   // bytes in the file while it is open
};

inline constexpr std::uintmax_t SdkLogMaxBytes = 1'000'000;

std::unique_ptr<ProductAnalyticsSdk> CreateProductAnalyticsStandIn(
    const std::filesystem::path& dataDirectory);
std::unique_ptr<SocialNetworkSdk> CreateSocialNetworkStandIn(const std::filesystem::path& dataDirectory);
std::unique_ptr<InstallAttributionSdk> CreateInstallAttributionStandIn(
    const std::filesystem::path& dataDirectory);

}  // namespace telemetry
