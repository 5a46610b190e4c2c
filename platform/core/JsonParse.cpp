#include "platform/core/JsonParse.h"

namespace engine {

namespace {

template <class Json>
Json ParseLimited(std::string_view text, std::string_view what, int maxDepth) {
  // The parser itself keeps its nesting on a heap stack; the callback sees each container open with
  // the number of containers around it and stops the parse before the limit is passed.
  const typename Json::parser_callback_t limit = [&](int depth, typename Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw JsonError(std::string(what) + " nests deeper than " + std::to_string(maxDepth) + " levels");
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), limit);
  } catch (const typename Json::exception& e) {
    throw JsonError(std::string(what) + " is not valid JSON: " + e.what());
  }
}

}  // namespace

nlohmann::json ParseJson(std::string_view text, std::string_view what, int maxDepth) {
  return ParseLimited<nlohmann::json>(text, what, maxDepth);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, std::string_view what, int maxDepth) {
  return ParseLimited<nlohmann::ordered_json>(text, what, maxDepth);
}

}  // namespace engine
