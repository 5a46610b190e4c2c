/*
 * Builds the request bodies and the signed header for the uploads, and reads the server's replies.
 * An event body is EventBatchHead, one EventBatchEntry per row and then FinishEventBatch, which
 * relies on head and entries both ending in two characters it may cut. A screenshot body has no
 * closing step: its JSON pieces and pictures are each preceded by AppendLength. The functions keep
 * no state, so the caller holds the drifts and the time difference.
 */
#include "telemetry/UploadFormat.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/core/JsonParse.h"

namespace telemetry {

std::string TimezoneText(std::int64_t offsetSeconds) {
  const char sign = offsetSeconds < 0 ? '-' : '+';
  // The sign is split off first, so that hours and minutes do not each carry a minus: -19800 s
  // gives 330 minutes and "-05:30". Seconds beyond a whole minute are dropped.
  const std::int64_t minutes = std::llabs(offsetSeconds) / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%c%02lld:%02lld", sign, static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

std::string DriftArray(const std::vector<std::int32_t>& drifts) {
  std::string out = "[";
  for (std::size_t i = 0; i < drifts.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(drifts[i]);
  }
  return out + "]";
}

std::string EventBatchHead(std::int64_t sendTimeMs, std::string_view timezone,
                           const std::vector<std::int32_t>& drifts) {
  std::string out = "{\"send_time\":" + std::to_string(sendTimeMs) + ",\"timezone\":\"";
  out += timezone;
  // The two blanks after the bracket stand where an entry's comma and blank would be, so
  // FinishEventBatch can cut two characters even when no entry follows.
  out += "\",\"recent_drifts\": " + DriftArray(drifts) + ",\"events\":[  ";
  return out;
}

std::string EventBatchEntry(std::int64_t ts, std::string_view sessionId, std::string_view appId,
                            bool debugDevice, std::string_view name, std::string_view parameters) {
  std::string out;
  out.reserve(120 + sessionId.size() + name.size() + parameters.size());
  out += "{\"local_event_time\":";
  out += std::to_string(ts);
  out += ",\"session_id\":\"";
  out += sessionId;
  out += "\",\"app_id\":\"";
  out += appId;
  out += "\",\"debug_device\":";
  out += debugDevice ? "true" : "false";
  out += ",\"name\":\"";
  out += name;
  out += "\",\"params\":";
  // Inserted without quotes, so it must already be a JSON value.
  out += parameters;
  out += "}, ";
  return out;
}

void FinishEventBatch(std::string& body) {
  if (body.size() >= 2) body.resize(body.size() - 2);
  body += "]}";
}

std::string ScreenshotBatchHead(std::int64_t sendTimeMs, std::string_view timezone,
                                const std::vector<std::int32_t>& drifts) {
  std::string out = "{\"send_time\":" + std::to_string(sendTimeMs) + ",\"timezone\":\"";
  out += timezone;
  // The object is closed here, because the screenshot entries follow as separate pieces outside
  // it.
  out += "\", \"recent_drifts\": " + DriftArray(drifts) + "}";
  return out;
}

std::string ScreenshotBatchEntry(std::int64_t ts, std::string_view sessionId, std::string_view appId,
                                 bool debugDevice) {
  std::string out = "{\"local_event_time\":" + std::to_string(ts) + ",\"session_id\":\"";
  out += sessionId;
  out += "\",\"app_id\":\"";
  out += appId;
  out += "\",\"debug_device\":";
  out += debugDevice ? "true" : "false";
  out += "}";
  return out;
}

void AppendLength(std::string& data, std::size_t length) {
  // High byte first: a length of 300 becomes the bytes 1 and 44. Bits above the sixteenth are
  // lost.
  data += static_cast<char>((length >> 8) & 0xff);
  data += static_cast<char>(length & 0xff);
}

std::string SignedText(std::string_view method, std::string_view path, std::int64_t timestamp) {
  std::string text(method);
  text += '+';
  text += path;
  text += '+';
  text += std::to_string(timestamp);
  return text;
}

std::string AuthorizationHeader(const engine::crypto::HmacSha256& signer, std::string_view authId,
                                std::string_view deviceId, std::string_view method, std::string_view path,
                                std::int64_t timestamp) {
  std::string out = "HMAC ";
  out += authId;
  out += '#';
  out += deviceId;
  out += ':';
  out += std::to_string(timestamp);
  out += ':';
  // The signed text uses the same timestamp as the header's readable part, for instance
  // "POST+/events+1000"; the two must agree.
  out += signer.SignHex(SignedText(method, path, timestamp));
  return out;
}

namespace {

std::string_view Trim(std::string_view s, std::string_view chars) {
  const auto first = s.find_first_not_of(chars);
  // Without this, text made up only of trimmed characters would make substr throw.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(chars);
  return s.substr(first, last - first + 1);
}

constexpr std::string_view Space = " \t\r\n\f\v";

}  // namespace

// For example, {"x": +42} loses its braces, then everything up to the colon, then the blank and
// the plus sign, and gives 42. A bare 42 passes through the same steps unchanged.
std::optional<std::int64_t> ParseTimeDifference(std::string_view reply) {
  std::string_view s = Trim(reply, Space);
  s = Trim(s, "{}");
  if (const auto colon = s.rfind(':'); colon != std::string_view::npos) s = s.substr(colon + 1);
  s = Trim(s, Space);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t value = 0;
  // from_chars accepts neither a leading plus nor blanks, hence the steps above. It stops at the
  // first foreign character, so the end is compared too, and "42s" is refused.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (value < -MaxTimeDifferenceSeconds || value > MaxTimeDifferenceSeconds) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ReadDrift(std::string_view reply) {
  const nlohmann::json doc = engine::ParseJsonOrDiscarded(reply);
  if (!doc.is_object()) return std::nullopt;
  const auto it = doc.find("drift");
  if (it == doc.end() || !it->is_number()) return std::nullopt;
  const double d = it->get<double>();
  // Converting a double outside the 32-bit range would be undefined, so the range is tested first.
  // A fraction is cut toward zero: 12.9 becomes 12.
  if (!(d >= -2147483648.0 && d <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(d);
}

void PushDrift(std::vector<std::int32_t>& drifts, std::int32_t drift) {
  drifts.push_back(drift);
  // The oldest entry is at the front: 1 to 5 followed by 6 leaves 2 to 6.
  if (drifts.size() > 5) drifts.erase(drifts.begin());
}

}  // namespace telemetry
