#pragma once
// The single owner of the active text table: picks the table of the current locale (or the default
// one), flattens its scopes into full keys ("idleDialog.content") and answers Get by filling the
// entry's placeholders. Changing the locale rebuilds the map, then raises the locale channel.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localization/LocalizationData.h"
#include "localization/TranslationEntry.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "state/Channels.h"

class LocalizationManager : public engine::Component {
 public:
  // An available locale: its code (compared exactly) and its loaded table.
  struct Locale {
    std::string locale;
    std::shared_ptr<const LocalizationData> localizationData;
  };

  // Hashes std::string and std::string_view alike, so lookups by view do not allocate.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using TextMap = std::unordered_map<std::string, TranslationEntry, KeyHash, std::equal_to<>>;

  // Full key -> entry of the active table; rebuilt on every load.
  TextMap localizedText;
  // The available locales in order; their tables are loaded (completed with the defaults).
  std::vector<Locale> locales;
  // The table used when no locale matches; when unset, the built-in defaults.
  std::shared_ptr<const LocalizationData> defaultLocale;
  // Raised after every locale change (the shared onLocaleChanged channel).
  LocaleChangeEvent* onLocaleChanged = nullptr;
  // Locale chosen when the component is created (from the run's settings); unset: the default table.
  std::optional<std::string> startLocale;
  // Where problems of a table (a key repeated within a scope) are reported; the engine log by default.
  std::function<void(const std::string&)> log;

  LocalizationManager();

  // The entry that gives a locale's decimal separator of displayed numbers ("," in German); the
  // installed manager hands it to CashDisplay whenever it loads a table.
  static constexpr const char* DecimalSeparatorKey = "bazaar.number.decimalSeparator";

  // The manager registered when the component was created.
  static LocalizationManager* Instance() { return engine::InstanceSlot<LocalizationManager>::Get(); }

  // Registers as Instance and loads the default table, then switches to startLocale if one is set.
  void Awake() override;
  void OnDestroy() override;

  // Loads a table and appends it as locale `code`.
  void AddLocale(std::string code, LocalizationData table);

  const std::optional<std::string>& currentLocale() const { return _currentLocale; }
  // Stores a different code (unset counts as a value), reloads the map and raises the channel.
  // Writing the current code again does nothing.
  void SetCurrentLocale(std::optional<std::string> locale);

  // Rebuilds localizedText from the table of the current locale. A key repeated within one scope
  // keeps its first entry; the repeat is logged.
  void LoadLocalizedText();
  // The locale is never taken from the device.
  void UpdateDeviceLocale() {}

  // The text of `key` with its default arguments, or "No localization for <key>".
  std::string Get(std::string_view key) const;
  // The text of `key` with `args` in its placeholders.
  std::string Get(std::string_view key, const std::vector<std::string>& args) const;
  // With newSeller, `key` is first rewritten to "newSeller" + key with its first letter upper-cased
  // (storyTeller.x -> newSellerStoryTeller.x).
  std::string Get(std::string_view key, bool newSeller) const;
  std::string Get(std::string_view key, bool newSeller, const std::vector<std::string>& args) const;

  // The text of `key` with `args` from the installed manager; without one (tests, tools) from the
  // built-in catalogue and the game's own scope. Callers pass no text of their own: each text has
  // one source.
  static std::string Text(std::string_view key, const std::vector<std::string>& args);
  // The same with the entry's default arguments.
  static std::string Text(std::string_view key);

  static std::string NewSellerKey(std::string_view key);
  static std::string MissingText(std::string_view key);

 private:
  const LocalizationData& ChosenTable() const;
  const TranslationEntry* Find(std::string_view key) const;

  std::optional<std::string> _currentLocale;  // unset until a locale is chosen
};
