#pragma once
// The run's available locales, read once at start from the locale folder, and the locale the run
// was asked for (setting "locale" or "--locale"). The scene's LocalizationManager is wired from it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationManager.h"
#include "platform/core/Instance.h"

namespace engine {
class Settings;
}

class LocaleLibrary {
 public:
  // The run's instance, installed by the composition root (nullptr in tools and tests without one).
  static LocaleLibrary* Instance() { return engine::InstanceSlot<LocaleLibrary>::Get(); }

  // Setting that names the locale to use, and the one that overrides the folder of locale files.
  static constexpr const char* LocaleSetting = "locale";
  static constexpr const char* DirectorySetting = "localeDirectory";

  // The folder of the game's locale files ("assets/locales").
  static std::filesystem::path DefaultDirectory();
  // The locale a run without a requested one starts with, when its file exists.
  static constexpr const char* DefaultLocale = "en";

  // Reads the locale folder named by the settings (or the default one) and takes the requested
  // locale from them. Problems of single files are logged; those files are left out.
  static LocaleLibrary FromSettings(const engine::Settings* settings);

  std::vector<LocalizationManager::Locale> locales;
  // The locale the run starts with; unset: the default table.
  std::optional<std::string> requestedLocale;
  bool Has(std::string_view code) const;
  // Codes of the available locales, joined by ", " ("none" when there are none).
  std::string Codes() const;

  // Wires a manager: the locales and the start locale. A requested locale that is not available is
  // logged, and the manager keeps the default table.
  void Configure(LocalizationManager& manager) const;

  // The locales a player can choose: the built-in English ("en") first, then every locale file's
  // code in file order. These are the allowed values of the setting "locale".
  std::vector<std::string> SelectableCodes() const;
  // A locale's name in its own language: the entry "bazaar.language.name" of its file (de.json says
  // "Deutsch"); the code itself when its file does not name its language.
  std::string LanguageName(std::string_view code) const;
  // Switches a running manager to `code` (one of SelectableCodes; "en" without an en.json is the
  // built-in table). Returns false, changing nothing, for any other code.
  bool Select(LocalizationManager& manager, std::string_view code) const;

  // The entry naming a locale's language, and its English default.
  static constexpr const char* LanguageNameKey = "language.name";
  static constexpr const char* DefaultLanguageName = "English";
};
