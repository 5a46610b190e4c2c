#pragma once
// A locale's text table: one stored list per scope, the nine scopes of the built-in catalogue and our
// own scope "bazaar" for the game's texts beyond it (see BazaarTexts.cpp). Loading completes every
// list with the built-in default entries whose keys it lacks, so an empty table is the complete
// default locale.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "localization/TranslationEntry.h"

class LocalizationData {
 public:
  using EntryList = std::vector<TranslationEntry>;

  // One scope: its name, the stored list's field name and the builder of its default entries.
  struct ScopeField {
    std::string_view name;
    std::string_view fieldName;
    EntryList LocalizationData::*entries;
    EntryList (*defaultEntries)();
  };
  static constexpr std::size_t kCatalogueScopeCount = 9;  // the catalogue's scopes come first
  static constexpr std::size_t kScopeCount = kCatalogueScopeCount + 1;
  // The scopes in table order (the order of loading, flattening and listing).
  static const std::array<ScopeField, kScopeCount>& ScopeFields();

  // A scope of the loaded table, in table order.
  struct Scope {
    std::string_view name;
    const EntryList* entries;
  };

  // Stored lists: the translator's data for this locale.
  EntryList idleDialogEntries;
  EntryList buildingEntries;
  EntryList hudEntries;
  EntryList newBuildingEntries;
  EntryList supplierEntries;
  EntryList generalEntries;
  EntryList managerEntries;
  EntryList storyTellerEntries;
  EntryList newSellerStoryTellerEntries;
  EntryList bazaarEntries;  // our own texts beyond the catalogue

  // Loads the table: completes the stored lists with the defaults.
  void Load() { AddMissingDefaults(); }
  // Appends a copy of each default entry whose key its scope's list lacks, in catalogue order,
  // behind the stored entries. A stored entry wins whatever its text.
  void AddMissingDefaults();

  // Scope name -> list, in table order.
  std::array<Scope, kScopeCount> scopes() const;

  // Makes one entry (used by the catalogue builders).
  static TranslationEntry t(std::string key, std::string value, std::vector<std::string> args);

  // The built-in default entries of each scope, in catalogue order (a new list on every call).
  static EntryList IdleDialogDefaultEntries();
  static EntryList BuildingDefaultEntries();
  static EntryList HudDefaultEntries();
  static EntryList NewBuildingDefaultEntries();
  static EntryList SupplierDefaultEntries();
  static EntryList GeneralDefaultEntries();
  static EntryList ManagerDefaultEntries();
  static EntryList StoryTellerDefaultEntries();
  static EntryList NewSellerStoryTellerDefaultEntries();
  // Our own texts beyond the catalogue (scope "bazaar"), listed in BazaarTexts.cpp.
  static EntryList BazaarDefaultEntries();
};
