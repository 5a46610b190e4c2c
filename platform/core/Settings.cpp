#include "platform/core/Settings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Storage.h"

namespace engine {

Settings Settings::LoadFile(const std::filesystem::path& file) {
  Settings s;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return s;  // all defaults
  std::string text;
  try {
    text = ReadRegularFile(file, MaxDataFileBytes);
  } catch (const StorageError& e) {
    throw SettingsError(std::string("settings file: ") + e.what());
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Only the position: the parser's own message quotes the text it last read, which may be a
    // secret such as the telemetry key.
    const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw SettingsError("settings file '" + file.string() + "' is not valid JSON (line " +
                        std::to_string(line) + ", column " + std::to_string(column) + ")");
  }
  if (!j.is_object()) throw SettingsError("settings file '" + file.string() + "' must hold a JSON object");
  for (auto& [key, value] : j.items()) {
    if (value.is_string())
      s._values[key] = value.get<std::string>();
    else if (value.is_boolean() || value.is_number())
      s._values[key] = value.dump();
    else
      throw SettingsError("setting '" + key + "' in '" + file.string() +
                          "' must be a string, number or boolean");
  }
  return s;
}

std::optional<std::string> Settings::Get(std::string_view key) const {
  auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

std::string Settings::GetOr(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  auto v = Get(key);
  if (!v) return fallback;
  return *v == "true" || *v == "1" || *v == "yes";
}

void Settings::SetFromAssignment(std::string_view assignment) {
  const auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw SettingsError("expected KEY=VALUE, got '" + std::string(assignment) + "'");
  Set(std::string(assignment.substr(0, eq)), std::string(assignment.substr(eq + 1)));
}

}  // namespace engine
