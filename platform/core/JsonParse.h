#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Every file the game writes nests a handful of levels; 64 leaves room for hand edits.
inline constexpr int JsonMaxDepth = 64;

// Thrown for text that is not JSON or nests deeper than the limit; the message names the input.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses JSON text from outside the process (files, server replies). Input nested deeper than
// `maxDepth` is refused while it is read, so no deep value is ever built, copied or destroyed.
// `what` names the input in the error message ("settings.json", "the server's reply").
nlohmann::json ParseJson(std::string_view text, std::string_view what, int maxDepth = JsonMaxDepth);

// The same, keeping the objects' keys in the order they were written.
nlohmann::ordered_json ParseOrderedJson(std::string_view text, std::string_view what,
                                        int maxDepth = JsonMaxDepth);

}  // namespace engine
