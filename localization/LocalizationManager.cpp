/*
 * Keeps one flat map from full key to entry for the chosen locale and answers lookups from it.
 * ChosenTable picks the table, LoadLocalizedText copies its entries into the map, and Find serves
 * the Get methods. SetCurrentLocale rebuilds the map before it tells listeners. The static Text
 * methods go through the installed manager, or use a map of the built-in defaults when there is
 * none.
 */
#include "localization/LocalizationManager.h"

#include <cctype>

#include "economy/CashDisplay.h"
#include "localization/TextFormat.h"
#include "platform/core/Log.h"

namespace {

const LocalizationData& BuiltInDefaults() {
  // Built on the first call and kept until the program ends, so ChosenTable can return a reference
  // to it.
  static const LocalizationData table = [] {
    LocalizationData data;
    data.Load();
    return data;
  }();
  return table;
}

// The built-in table flattened, for lookups while no manager is installed.
const LocalizationManager::TextMap& BuiltInTexts() {
  static const LocalizationManager::TextMap texts = [] {
    LocalizationManager::TextMap map;
    for (const LocalizationData::Scope& scope : BuiltInDefaults().scopes())
      for (const TranslationEntry& entry : *scope.entries)
        map.try_emplace(std::string(scope.name).append(".").append(entry.Key), entry);
    return map;
  }();
  return texts;
}

}  // namespace

LocalizationManager::LocalizationManager()
    : log([](const std::string& line) { engine::Log::Warning("[Localization] " + line); }) {}

void LocalizationManager::Awake() {
  // Installed before loading, because LoadLocalizedText sets the decimal separator only for the
  // installed manager.
  engine::InstanceSlot<LocalizationManager>::Install(this);
  LoadLocalizedText();
  if (startLocale) SetCurrentLocale(startLocale);
}

void LocalizationManager::OnDestroy() {
  engine::InstanceSlot<LocalizationManager>::Uninstall(this);
  // The separator is state outside this class, so the locale's choice would otherwise outlast the
  // manager.
  CashDisplay::SetDecimalSeparator(".");
}

void LocalizationManager::AddLocale(std::string code, LocalizationData table) {
  // Completes the table while it can still be changed; it is shared as const afterwards. The
  // active map is not rebuilt here.
  table.Load();
  locales.push_back(Locale{std::move(code), std::make_shared<const LocalizationData>(std::move(table))});
}

void LocalizationManager::SetCurrentLocale(std::optional<std::string> locale) {
  if (locale == _currentLocale) return;
  // The code is stored even if no locale has it; the default table is then used and the channel
  // still raised. The map is rebuilt first, so listeners that call Get see the new texts.
  _currentLocale = std::move(locale);
  LoadLocalizedText();
  if (onLocaleChanged != nullptr) onLocaleChanged->Raise();
}

const LocalizationData& LocalizationManager::ChosenTable() const {
  if (_currentLocale) {
    for (const Locale& entry : locales) {
      // The first match with a table wins; a matching locale without one is passed over.
      if (entry.locale == *_currentLocale && entry.localizationData) return *entry.localizationData;
    }
  }
  return defaultLocale ? *defaultLocale : BuiltInDefaults();
}

void LocalizationManager::LoadLocalizedText() {
  // Emptied first, since try_emplace would otherwise keep the previous locale's entries. Pointers
  // from Find end here.
  localizedText = TextMap{};
  const LocalizationData& table = ChosenTable();
  for (const LocalizationData::Scope& scope : table.scopes()) {
    for (const TranslationEntry& entry : *scope.entries) {
      std::string fullKey;
      fullKey.reserve(scope.name.size() + 1 + entry.Key.size());
      fullKey.append(scope.name).append(".").append(entry.Key);
      auto [it, inserted] = localizedText.try_emplace(std::move(fullKey), entry);
      if (!inserted && log) {
        // A failed try_emplace leaves the earlier entry in place, and `it` points to it.
        log("key " + it->first + " appears twice in the table of locale " +
            _currentLocale.value_or("(default)") + "; the first entry is kept");
      }
    }
  }
  // The run's manager decides how displayed numbers write their decimals; tools that load tables
  // for themselves leave it alone.
  if (engine::InstanceSlot<LocalizationManager>::Get() == this) {
    // Looked up only once the map is filled, so it comes from the new table.
    const TranslationEntry* separator = Find(DecimalSeparatorKey);
    CashDisplay::SetDecimalSeparator(separator != nullptr ? separator->Value : ".");
  }
}

const TranslationEntry* LocalizationManager::Find(std::string_view key) const {
  auto it = localizedText.find(key);
  return it == localizedText.end() ? nullptr : &it->second;
}

std::string LocalizationManager::Get(std::string_view key) const {
  const TranslationEntry* entry = Find(key);
  if (entry == nullptr) return MissingText(key);
  return TextFormat::Format(entry->Value, entry->defaultArgs);
}

std::string LocalizationManager::Get(std::string_view key, const std::vector<std::string>& args) const {
  const TranslationEntry* entry = Find(key);
  if (entry == nullptr) return MissingText(key);
  // An empty `args` does not fall back to the default arguments; the placeholders then stay as
  // written.
  return TextFormat::Format(entry->Value, args);
}

std::string LocalizationManager::Get(std::string_view key, bool newSeller) const {
  // There is no fallback to the plain key: a missing variant yields the missing text with the
  // rewritten key.
  return newSeller ? Get(NewSellerKey(key)) : Get(key);
}

std::string LocalizationManager::Get(std::string_view key, bool newSeller,
                                     const std::vector<std::string>& args) const {
  return newSeller ? Get(NewSellerKey(key), args) : Get(key, args);
}

std::string LocalizationManager::Text(std::string_view key, const std::vector<std::string>& args) {
  // An installed manager answers alone; a key it lacks is not searched in the built-in texts.
  if (const LocalizationManager* manager = Instance()) return manager->Get(key, args);
  const TextMap& texts = BuiltInTexts();
  const auto it = texts.find(key);
  if (it == texts.end()) return MissingText(key);
  return TextFormat::Format(it->second.Value, args);
}

std::string LocalizationManager::Text(std::string_view key) {
  if (const LocalizationManager* manager = Instance()) return manager->Get(key);
  const TextMap& texts = BuiltInTexts();
  const auto it = texts.find(key);
  if (it == texts.end()) return MissingText(key);
  return TextFormat::Format(it->second.Value, it->second.defaultArgs);
}

std::string LocalizationManager::NewSellerKey(std::string_view key) {
  std::string rewritten = "newSeller";
  rewritten.append(key);
  if (!key.empty()) {
    // Index 9 is the first character after the nine letters of "newSeller": "hud.x" becomes
    // "newSellerHud.x". An empty key has no such character. The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    char& first = rewritten[9];
    first = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
  }
  return rewritten;
}

std::string LocalizationManager::MissingText(std::string_view key) {
  std::string text = "No localization for <";
  text.append(key).append(">");
  return text;
}
