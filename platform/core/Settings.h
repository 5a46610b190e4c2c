#pragma once
// Run settings: deployment values (analytics address, keys, forced variant, locale, ...) and the
// player's choices (notation, fullscreen, telemetry, language) read from "settings.json" in the data
// directory, a flat JSON object of strings, numbers and booleans, with command-line overrides on top.
// Unknown keys are kept, so later code can read them.
//
// Keys with a declared rule (a list of allowed values, or a boolean) refuse anything else: Validate
// checks what was read at start, Change what the game sets while running. Change writes the new value
// back to the settings file atomically, keeping every other key of the file as the user wrote it; a
// file that no longer reads as a JSON object is never overwritten.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Channel.h"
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

  Settings();

  // Reads a settings file and remembers it for Change; a missing file gives empty settings; a
  // malformed one throws SettingsError naming the file.
  static Settings LoadFile(const std::filesystem::path& file);

  std::optional<std::string> Get(std::string_view key) const;
  std::string GetOr(std::string_view key, std::string_view fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  // Sets a value for this run only, unchecked (start-up code, tests).
  void Set(std::string key, std::string value) { _values[std::move(key)] = std::move(value); }
  // Parses "key=value" (from --set); throws SettingsError when there is no '=' or no key. The value
  // holds for this run only and is never written to the file.
  void SetFromAssignment(std::string_view assignment);
  const std::map<std::string, std::string, std::less<>>& values() const { return _values; }

  // Declares the values `key` accepts (compared exactly). A boolean takes "true" or "false".
  void DeclareChoice(std::string key, std::vector<std::string> allowed);
  void DeclareBool(std::string key);
  // Why `value` is refused for `key`, naming the key, the value and the allowed values; "" when it
  // is allowed (or the key has no rule).
  std::string Problem(std::string_view key, std::string_view value) const;
  // Checks every present value against its rule; throws SettingsError for the first refused one,
  // saying whether it came from the file or from --set.
  void Validate() const;

  // A change made in the game: refuses a value the key's rule does not allow (SettingsError, nothing
  // changed); else sets it, writes it to the settings file (when the settings came from one) and
  // raises onChanged with the key. Returns "" when saved, else why the file was not written (the
  // value still holds for this run).
  std::string Change(const std::string& key, const std::string& value);
  std::string ChangeBool(const std::string& key, bool value) { return Change(key, value ? "true" : "false"); }

  // Raised with the key after every Change.
  Channel<const std::string&>& onChanged() { return *_onChanged; }
  // The file Change writes to; empty when the settings did not come from a file.
  const std::filesystem::path& file() const { return _file; }
  void SetFile(std::filesystem::path file) { _file = std::move(file); }

  static constexpr const char* FileName = "settings.json";

 private:
  struct Rule {
    std::vector<std::string> allowed;
    bool boolean = false;
  };
  void WriteBack(const std::string& key, const std::string& value) const;

  std::map<std::string, std::string, std::less<>> _values;
  std::map<std::string, Rule, std::less<>> _rules;
  std::set<std::string, std::less<>> _fromCommandLine;  // keys whose value came from --set
  std::filesystem::path _file;
  std::unique_ptr<Channel<const std::string&>> _onChanged;
};

}  // namespace engine
