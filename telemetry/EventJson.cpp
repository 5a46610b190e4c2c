#include "telemetry/EventJson.h"

#include <charconv>
#include <cmath>
#include "platform/core/NumberText.h"

namespace telemetry {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test
    // below; unsigned, UTF-8 text passes through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xf];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

namespace {

void AppendValue(std::string& out, const TrackingValue& value) {
  char buffer[64];
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *i).ptr);
  } else if (const auto* l = std::get_if<std::int64_t>(&value)) {
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *l).ptr);
  } else if (const auto* f = std::get_if<float>(&value)) {
    if (!std::isfinite(*f)) {
      out += "null";  // JSON has no infinities or NaN
    } else {
      out.append(buffer, engine::ShortestToChars(buffer, buffer + sizeof buffer, *f));
    }
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out += *b ? "true" : "false";
  } else {
    AppendJsonString(out, std::get<std::string>(value));
  }
}

}  // namespace

std::string ToJson(const TrackingParameters& parameters) {
  std::string out;
  out.reserve(16 + parameters.size() * 24);
  out += '{';
  bool first = true;
  for (const TrackingParameter& p : parameters) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, p.key);
    out += ':';
    AppendValue(out, p.value);
  }
  out += '}';
  return out;
}

}  // namespace telemetry
