#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// Every file the game writes nests a handful of levels; 64 leaves room for hand edits.
inline constexpr int JsonMaxDepth = 64;

// Thrown for text that is not JSON or nests deeper than the limit. The message names the input and
// the position of the fault, never the text read there.
class JsonError : public std::runtime_error {
 public:
  explicit JsonError(const std::string& message, std::size_t byte = 0, std::string detail = {})
      : std::runtime_error(message), _byte(byte), _detail(std::move(detail)) {
    if (_detail.empty()) _detail = message;
  }
  // Where reading stopped, counted from 1; 0 when the fault has no position (too deep).
  std::size_t byte() const { return _byte; }
  // What is wrong, without the input's name and position ("syntax error while parsing ...").
  const std::string& detail() const { return _detail; }

 private:
  std::size_t _byte;
  std::string _detail;
};

// Parses JSON text from outside the process (files, server replies). Input nested deeper than
// `maxDepth` is refused while it is read, so no deep value is ever built, copied or destroyed.
// `what` names the input in the error message ("settings.json", "the server's reply").
nlohmann::json ParseJson(std::string_view text, std::string_view what, int maxDepth = JsonMaxDepth);

// The same, keeping the objects' keys in the order they were written.
nlohmann::ordered_json ParseOrderedJson(std::string_view text, std::string_view what,
                                        int maxDepth = JsonMaxDepth);

// The same without an error, for inputs whose fault means "nothing usable there" (a server's reply,
// a stored event's parameters): text that is not JSON or nests too deep gives a discarded value.
nlohmann::json ParseJsonOrDiscarded(std::string_view text, int maxDepth = JsonMaxDepth);

}  // namespace engine
