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
  manager.startLocale.reset();
  if (!requestedLocale) {
    // English is the built-in catalogue completed by en.json (the game's own player texts).
    if (Has(DefaultLocale)) manager.startLocale = std::string(DefaultLocale);
    return;
  }
  if (Has(*requestedLocale)) {
    manager.startLocale = requestedLocale;
    engine::Log::Info("[Localization] locale '" + *requestedLocale + "'");
  } else {
    engine::Log::Warning("[Localization] locale '" + *requestedLocale +
                         "' is not available (available: " + Codes() + "); using the default texts");
  }
}
