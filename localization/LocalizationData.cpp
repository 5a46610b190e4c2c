/*
 * Describes the scopes of a text table in one place and completes a table from the built-in
 * defaults. ScopeFields ties each scope's name to its stored list and its default builder;
 * AddMissingDefaults and scopes both walk it, as does the locale file code, so the row order
 * decides the order everywhere.
 */
#include "localization/LocalizationData.h"

#include <algorithm>

const std::array<LocalizationData::ScopeField, LocalizationData::kScopeCount>&
LocalizationData::ScopeFields() {
  // A new scope needs a row here and a matching kScopeCount: with too few rows the rest would be
  // zero-filled, with null pointers that the loops would use.
  static const std::array<ScopeField, kScopeCount> fields{{
      {"idleDialog", "idleDialogEntries", &LocalizationData::idleDialogEntries, &IdleDialogDefaultEntries},
      {"building", "buildingEntries", &LocalizationData::buildingEntries, &BuildingDefaultEntries},
      {"hud", "hudEntries", &LocalizationData::hudEntries, &HudDefaultEntries},
      {"newBuilding", "newBuildingEntries", &LocalizationData::newBuildingEntries,
       &NewBuildingDefaultEntries},
      {"supplier", "supplierEntries", &LocalizationData::supplierEntries, &SupplierDefaultEntries},
      {"general", "generalEntries", &LocalizationData::generalEntries, &GeneralDefaultEntries},
      {"manager", "managerEntries", &LocalizationData::managerEntries, &ManagerDefaultEntries},
      {"storyTeller", "storyTellerEntries", &LocalizationData::storyTellerEntries,
       &StoryTellerDefaultEntries},
      {"newSellerStoryTeller", "newSellerStoryTellerEntries", &LocalizationData::newSellerStoryTellerEntries,
       &NewSellerStoryTellerDefaultEntries},
      {"bazaar", "bazaarEntries", &LocalizationData::bazaarEntries, &BazaarDefaultEntries},
  }};
  return fields;
}

void LocalizationData::AddMissingDefaults() {
  for (const ScopeField& field : ScopeFields()) {
    EntryList& list = this->*field.entries;
    // Only the stored entries are searched: the catalogue itself has unique keys per scope.
    const std::size_t stored = list.size();
    for (TranslationEntry& entry : field.defaultEntries()) {
      // Computed anew for each default, because push_back may reallocate the list and invalidate
      // iterators. Stored "b" with defaults a, b, c gives b, a, c.
      auto end = list.begin() + static_cast<std::ptrdiff_t>(stored);
      bool present =
          std::any_of(list.begin(), end, [&](const TranslationEntry& e) { return e.Key == entry.Key; });
      // Moving is fine here, as the builder returned a fresh list. Calling the method again adds
      // nothing, because the keys are then present.
      if (!present) list.push_back(std::move(entry));
    }
  }
}

// The returned scopes point into this object's own lists, so they must not outlive the table.
std::array<LocalizationData::Scope, LocalizationData::kScopeCount> LocalizationData::scopes() const {
  std::array<Scope, kScopeCount> result{};
  for (std::size_t i = 0; i < kScopeCount; ++i) {
    result[i] = Scope{ScopeFields()[i].name, &(this->*ScopeFields()[i].entries)};
  }
  return result;
}

TranslationEntry LocalizationData::t(std::string key, std::string value, std::vector<std::string> args) {
  return TranslationEntry{std::move(key), std::move(value), std::move(args)};
}
