#include "platform/core/JsonParse.h"

namespace engine {

namespace {

// The parser's message without its "[json.exception...]" tag and without the text it last read,
// which may be a secret such as the telemetry key.
std::string Reason(const std::exception& e) {
  std::string text = e.what();
  if (text.rfind("[json.exception.", 0) == 0)
    if (const auto tagEnd = text.find("] "); tagEnd != std::string::npos) text.erase(0, tagEnd + 2);
  if (const auto quote = text.find("; last read:"); quote != std::string::npos) text.erase(quote);
  return text;
}

template <class Json>
Json ParseLimited(std::string_view text, std::string_view what, int maxDepth) {
  // The parser itself keeps its nesting on a heap stack; the callback sees each container open with
  // the number of containers around it and stops the parse before the limit is passed.
  const typename Json::parser_callback_t limit = [&](int depth, typename Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= maxDepth) {
      const std::string detail = "nests deeper than " + std::to_string(maxDepth) + " levels";
      throw JsonError(std::string(what) + " " + detail, 0, detail);
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), limit);
  } catch (const typename Json::parse_error& e) {
    const std::string reason = Reason(e);
    // "parse error at line 2, column 7: syntax error ..." -> the part after the position.
    const auto colon = reason.find(": ");
    throw JsonError(std::string(what) + " is not valid JSON: " + reason, e.byte,
                    colon == std::string::npos ? reason : reason.substr(colon + 2));
  } catch (const typename Json::exception& e) {
    throw JsonError(std::string(what) + " is not valid JSON: " + Reason(e));
  }
}

}  // namespace

nlohmann::json ParseJson(std::string_view text, std::string_view what, int maxDepth) {
  return ParseLimited<nlohmann::json>(text, what, maxDepth);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, std::string_view what, int maxDepth) {
  return ParseLimited<nlohmann::ordered_json>(text, what, maxDepth);
}

nlohmann::json ParseJsonOrDiscarded(std::string_view text, int maxDepth) {
  try {
    return ParseLimited<nlohmann::json>(text, "", maxDepth);
  } catch (const JsonError&) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace engine
