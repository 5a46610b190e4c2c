/*
 * Holds the locales read at start and maps language choices onto a LocalizationManager.
 * FromSettings fills the library, Configure hands a manager the list and its start locale, and
 * Select switches that manager later. The code "en" is special throughout: it is valid even
 * without a file, and then means the manager's default table, expressed as an unset locale.
 */
#include "localization/LocaleLibrary.h"

#include "localization/LocaleDirectory.h"
#include "platform/core/InstallPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

std::filesystem::path LocaleLibrary::DefaultDirectory() {
  return engine::InstallPaths::AssetDirectory() / "locales";
}

LocaleLibrary LocaleLibrary::FromSettings(const engine::Settings* settings) {
  LocaleLibrary library;
  std::filesystem::path directory = DefaultDirectory();
  if (settings != nullptr) {
    if (auto configured = settings->Get(DirectorySetting)) directory = *configured;
    // An empty setting counts as no request, so the start falls back to the default choice.
    if (auto locale = settings->Get(LocaleSetting); locale && !locale->empty())
      library.requestedLocale = *locale;
  }
  library.locales = LocaleDirectory::Load(
      directory, [](const std::string& line) { engine::Log::Warning("[Localization] " + line); });
  return library;
}

bool LocaleLibrary::Has(std::string_view code) const {
  for (const auto& locale : locales) {
    if (locale.locale == code) return true;
  }
  return false;
}

std::string LocaleLibrary::Codes() const {
  std::string codes = LocaleDirectory::Codes(locales);
  return codes.empty() ? "none" : codes;
}

void LocaleLibrary::Configure(LocalizationManager& manager) const {
  manager.locales = locales;
  // Clears an earlier choice, since some paths below return without setting one.
  manager.startLocale.reset();
  if (!requestedLocale) {
    // English is the built-in catalogue completed by en.json (the game's own player texts).
    if (Has(DefaultLocale)) manager.startLocale = std::string(DefaultLocale);
    return;
  }
  if (*requestedLocale == DefaultLocale && !Has(DefaultLocale)) return;  // the built-in English table
  if (Has(*requestedLocale)) {
    manager.startLocale = requestedLocale;
    engine::Log::Info("[Localization] locale '" + *requestedLocale + "'");
  } else {
    engine::Log::Warning("[Localization] locale '" + *requestedLocale +
                         "' is not available (available: " + Codes() + "); using the default texts");
  }
}

// "en" is put in front and skipped in the loop, so files de, en, fr give en, de, fr without a
// double.
std::vector<std::string> LocaleLibrary::SelectableCodes() const {
  std::vector<std::string> codes{DefaultLocale};
  for (const auto& locale : locales) {
    if (locale.locale != DefaultLocale) codes.push_back(locale.locale);
  }
  return codes;
}

std::string LocaleLibrary::LanguageName(std::string_view code) const {
  for (const auto& locale : locales) {
    if (locale.locale != code || !locale.localizationData) continue;
    for (const TranslationEntry& entry : locale.localizationData->bazaarEntries) {
      if (entry.Key != LanguageNameKey) continue;
      // A file without its own entry was completed with the English default, which is no name of
      // another language.
      if (entry.Value.empty() || (entry.Value == DefaultLanguageName && code != DefaultLocale)) break;
      return entry.Value;
    }
    // Only the first table with this code is asked; if it has no usable name, the fallback below
    // applies, such as "fr" for code "fr".
    break;
  }
  return code == DefaultLocale ? std::string(DefaultLanguageName) : std::string(code);
}

bool LocaleLibrary::Select(LocalizationManager& manager, std::string_view code) const {
  // Has checks this library's list, while the manager searches its own, so the manager should have
  // been through Configure first. A file for "en" takes precedence over the built-in table.
  if (Has(code)) {
    manager.SetCurrentLocale(std::string(code));
    return true;
  }
  if (code == DefaultLocale) {
    manager.SetCurrentLocale(std::nullopt);
    return true;
  }
  return false;
}
