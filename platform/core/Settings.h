#pragma once
// Run settings: deployment values (analytics address, keys, forced variant, locale, ...) read from
// "settings.json" in the data directory, a flat JSON object of strings, numbers and booleans,
// with command-line overrides on top. Unknown keys are kept, so later code can read them.

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Instance.h"

namespace engine {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Settings {
 public:
  // The run's instance, installed by the composition root (nullptr in tools and tests without one).
  static Settings* Instance() { return InstanceSlot<Settings>::Get(); }

  // Reads a settings file; a missing file gives empty settings; a malformed one throws SettingsError.
  static Settings LoadFile(const std::filesystem::path& file);

  std::optional<std::string> Get(std::string_view key) const;
  std::string GetOr(std::string_view key, std::string_view fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  void Set(std::string key, std::string value) { _values[std::move(key)] = std::move(value); }
  // Parses "key=value" (from --set); throws SettingsError when there is no '=' or no key.
  void SetFromAssignment(std::string_view assignment);
  const std::map<std::string, std::string, std::less<>>& values() const { return _values; }

  static constexpr const char* FileName = "settings.json";

 private:
  std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace engine
