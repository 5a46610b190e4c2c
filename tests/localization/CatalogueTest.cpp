// The built-in default catalogue and how loading completes a table with it.

#include <gtest/gtest.h>

#include <set>

#include "localization/LocalizationData.h"
#include "localization/TextFormat.h"

namespace {

// Scans from the front, so the first of several equal keys wins, and returns null when none
// matches. The pointer leads into the caller's list and is valid only while that list lives
// unchanged.
const TranslationEntry* FindEntry(const LocalizationData::EntryList& list, const std::string& key) {
  for (const TranslationEntry& entry : list) {
    if (entry.Key == key) return &entry;
  }
  return nullptr;
}

// Keeps list order and repeats, which the order and duplicate checks below depend on.
std::vector<std::string> Keys(const LocalizationData::EntryList& list) {
  std::vector<std::string> keys;
  for (const TranslationEntry& entry : list)
    keys.push_back(entry.Key);
  return keys;
}

TEST(CatalogueTest, EmptyTableLoadsEveryDefaultInScopeOrder) {
  LocalizationData table;
  table.Load();
  // Order matters as well as size, since row i is compared with scope i. The sizes add up to the
  // total checked below: 5 + 67 + 2 + 12 + 10 + 30 + 48 + 26 + 30 = 230.
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"idleDialog", 5}, {"building", 67}, {"hud", 2},          {"newBuilding", 12},         {"supplier", 10},
      {"general", 30},   {"manager", 48},  {"storyTeller", 26}, {"newSellerStoryTeller", 30}};
  auto scopes = table.scopes();
  // The catalogue's nine scopes, then our own.
  ASSERT_EQ(scopes.size(), expected.size() + 1);
  EXPECT_EQ(scopes.back().name, "bazaar");
  EXPECT_EQ(*scopes.back().entries, LocalizationData::BazaarDefaultEntries());
  std::size_t total = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(scopes[i].name, expected[i].first);
    EXPECT_EQ(scopes[i].entries->size(), expected[i].second) << scopes[i].name;
    std::vector<std::string> keys = Keys(*scopes[i].entries);
    // A set drops repeats, so equal sizes mean unique keys.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size())
        << "repeated key in " << scopes[i].name;
    total += scopes[i].entries->size();
  }
  EXPECT_EQ(total, 230u);
}

TEST(CatalogueTest, TextsKeepTheirExactCharacters) {
  struct Case {
    LocalizationData::EntryList (*builder)();
    std::string key;
    std::string text;
    std::vector<std::string> args;
  };
  // Some non-ASCII characters are written as their UTF-8 bytes. A hex escape takes in every hex
  // digit that follows, so the next letter matters: "l" and "r" end the escapes here, while a
  // digit or "a" to "f" would need a split literal.
  const Case cases[] = {
      {&LocalizationData::BuildingDefaultEntries,
       "ark_of_the_covenant_subtitle",
       "The Ark of the Covenant ",
       {}},
      {&LocalizationData::BuildingDefaultEntries,
       "beans_description",
       "Oh, silly boy!  How could you give away our milking cow for three measly beans. A great gift for "
       "every "
       "hobby gardener!",
       {}},
      {&LocalizationData::BuildingDefaultEntries, "mjorn_subtitle", "Mj\xC3\xB6lnir - Thor's Hammer", {}},
      {&LocalizationData::BuildingDefaultEntries,
       "love_potion_description",
       "Elixir of love! You\xE2\x80\x99re mine now, rarest of treasures. How great must be your power, how "
       "strong "
       "your force! Perfect for Valentine's day.",
       {}},
      {&LocalizationData::BuildingDefaultEntries,
       "dialogUnitPriceDelta",
       "Increase price per item to <sprite=\"item_coin\" name=\"item_coin\"><color=#007114>{0}</color>",
       {"AMOUNT"}},
      {&LocalizationData::IdleDialogDefaultEntries,
       "content",
       "You have been away for {0} days, {1} hours, {2} minutes and {3} seconds.\nThat earned you "
       "<sprite=\"item_coin\" name=\"item_coin\"> {4} in cash.",
       {"DAYS", "HOURS", "MINUTES", "SECONDS", "AMOUNT"}},
      {&LocalizationData::NewBuildingDefaultEntries,
       "buyButton",
       "Buy    <sprite=\"item_coin\" name=\"item_coin\"> {0}",
       {"AMOUNT"}},
      {&LocalizationData::NewBuildingDefaultEntries,
       "durationPanelValue",
       "{0}h {1}m {2}s",
       {"HOURS", "MINUTES", "SECONDS"}},
      {&LocalizationData::SupplierDefaultEntries, "levelButton", "Level\n{0}", {"LEVEL"}},
      {&LocalizationData::SupplierDefaultEntries, "dialogUpgradeLevel", "Level {0}", {}},
      {&LocalizationData::GeneralDefaultEntries,
       "settingsDialogAnalysisPrivacyPolicy",
       "AnalysisPrivacy Policy:",
       {}},
      {&LocalizationData::ManagerDefaultEntries, "bonusDurationValue", "{0}:{1} min", {"MINUTES", "SECONDS"}},
      {&LocalizationData::NewSellerStoryTellerDefaultEntries,
       "tutorial_step04_01_01",
       "(Variant MoneyCollect) Waiting for money coin to be collected",
       {}},
  };
  for (const Case& c : cases) {
    // Held in a local because entry points into it; a temporary would be gone before the checks.
    const LocalizationData::EntryList list = c.builder();
    const TranslationEntry* entry = FindEntry(list, c.key);
    ASSERT_NE(entry, nullptr) << c.key;
    EXPECT_EQ(entry->Value, c.text) << c.key;
    EXPECT_EQ(entry->defaultArgs, c.args) << c.key;
  }
  // Copies the text out while the temporary list still lives, that is, until the end of this
  // statement.
  const std::string variantChanged =
      FindEntry(LocalizationData::GeneralDefaultEntries(), "variantChanged.content")->Value;
  // The blank after the two line breaks belongs to the text and must survive.
  EXPECT_NE(variantChanged.find("progress.</b>\n\n We are"), std::string::npos);
}

// Every placeholder of a default text has a default argument, so a text shown without arguments
// never shows a bare placeholder. The supplier's upgrade level is the one text without them.
TEST(CatalogueTest, DefaultArgumentsCoverThePlaceholders) {
  LocalizationData table;
  table.Load();
  for (const LocalizationData::Scope& scope : table.scopes()) {
    for (const TranslationEntry& entry : *scope.entries) {
      std::set<int> used = TextFormat::PlaceholderIndices(entry.Value);
      std::string fullKey = std::string(scope.name) + "." + entry.Key;
      if (fullKey == "supplier.dialogUpgradeLevel") {
        // Asserted rather than just skipped, so the exemption fails as soon as this entry gains
        // arguments.
        EXPECT_TRUE(entry.defaultArgs.empty());
        continue;
      }
      // Arguments are matched by position, so the highest index plus one is the number needed. A
      // text with {0} and {2} gives 3 here but only two used indices, and the second check below
      // reports the gap.
      int expectedCount = used.empty() ? 0 : *used.rbegin() + 1;
      EXPECT_EQ(static_cast<int>(entry.defaultArgs.size()), expectedCount) << fullKey;
      EXPECT_EQ(static_cast<int>(used.size()), expectedCount) << fullKey << " skips a placeholder number";
    }
  }
}

TEST(CatalogueTest, BuildersReturnAFreshListEachCall) {
  LocalizationData::EntryList first = LocalizationData::HudDefaultEntries();
  // Changes a returned list and then empties it. If the builder handed out shared storage, the
  // next call would return the damaged list.
  first[0].Value = "changed";
  first.clear();
  EXPECT_EQ(LocalizationData::HudDefaultEntries(),
            (LocalizationData::EntryList{{"idleCash", "Idle Cash", {}}, {"cash", "Cash", {}}}));
}

TEST(CatalogueTest, StoredEntriesStayAheadOfAppendedDefaults) {
  LocalizationData table;
  table.generalEntries = {{"megaBoostButton", "Los!", {}}};
  // One key without a default and one with an empty text. Only the second covers a default, so the
  // 12 defaults lead to 1 + 12 = 13 entries after loading.
  table.newBuildingEntries = {{"sessionBlockerAdWatched", "Video angesehen", {}}, {"build", "", {}}};
  table.Load();

  ASSERT_EQ(table.generalEntries.size(), 30u);
  EXPECT_EQ(table.generalEntries[0], (TranslationEntry{"megaBoostButton", "Los!", {}}));
  // The other 29 follow in catalogue order.
  LocalizationData::EntryList defaults = LocalizationData::GeneralDefaultEntries();
  std::vector<std::string> expectedKeys;
  for (const TranslationEntry& entry : defaults) {
    if (entry.Key != "megaBoostButton") expectedKeys.push_back(entry.Key);
  }
  std::vector<std::string> keys = Keys(table.generalEntries);
  // Steps over the stored entry; what remains must be the defaults without its key.
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 1, keys.end()), expectedKeys);

  // A key without a default stays; an empty stored text wins over the default text.
  ASSERT_EQ(table.newBuildingEntries.size(), 13u);
  EXPECT_EQ(table.newBuildingEntries[0].Key, "sessionBlockerAdWatched");
  EXPECT_EQ(table.newBuildingEntries[1], (TranslationEntry{"build", "", {}}));
  // Compares addresses: the lookup must land on the stored entry itself, not on an equal one
  // elsewhere.
  EXPECT_EQ(FindEntry(table.newBuildingEntries, "build"), &table.newBuildingEntries[1]);

  // Loading again adds nothing.
  LocalizationData again = table;
  // Loads a copy so that the first result stays available for comparison.
  again.Load();
  EXPECT_EQ(again.generalEntries, table.generalEntries);
  EXPECT_EQ(again.newBuildingEntries, table.newBuildingEntries);
}

TEST(CatalogueTest, KeysCompareExactly) {
  LocalizationData table;
  // "Cash" differs from the default "cash" only in case, so it does not stand in for it: both
  // defaults are still appended.
  table.hudEntries = {{"Cash", "Geld", {}}};
  table.Load();
  EXPECT_EQ(Keys(table.hudEntries), (std::vector<std::string>{"Cash", "idleCash", "cash"}));
}

}  // namespace
