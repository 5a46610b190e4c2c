// Text lookup, locale switching and the locale channel.

#include "economy/CashDisplay.h"
#include "localization/LocalizationData.h"
#include "localization/LocalizationManager.h"

#include <gtest/gtest.h>

namespace {

// Counts raises and records what a text read at the time of the raise was.
struct RecordingListener : LocaleChangeEventListenerInterface {
  const LocalizationManager* manager = nullptr;
  int raises = 0;
  std::string seenText;
  void OnEventRaised() override {
    ++raises;
    if (manager) seenText = manager->Get("manager.buttonsDefault");
  }
};

LocalizationData GermanTable() {
  LocalizationData table;
  table.managerEntries = {{"buttonsDefault", "LOS", {}}};
  table.generalEntries = {{"megaBoostButton", "Boost!!", {}}};
  return table;
}

class LocalizationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.onLocaleChanged = &channel;
    manager.log = [this](const std::string& line) { logged.push_back(line); };
    manager.AddLocale("de", GermanTable());
    manager.LoadLocalizedText();
  }
  LocaleChangeEvent channel;
  LocalizationManager manager;
  std::vector<std::string> logged;
};

TEST_F(LocalizationManagerTest, UnsetLocaleUsesTheDefaults) {
  EXPECT_FALSE(manager.currentLocale().has_value());
  // the catalogue's 230 and our own
  EXPECT_EQ(manager.localizedText.size(), 230u + LocalizationData::BazaarDefaultEntries().size());
  EXPECT_EQ(manager.Get("manager.buttonsDefault"), "BOOST");
  EXPECT_EQ(manager.Get("general.feedbackDialog.title"), "Feedback");
}

TEST_F(LocalizationManagerTest, MissingKeysGiveTheMissingText) {
  EXPECT_EQ(manager.Get("newBuilding.sessionBlockerAdWatched"),
            "No localization for <newBuilding.sessionBlockerAdWatched>");
  EXPECT_EQ(manager.Get("", std::vector<std::string>{"a"}), "No localization for <>");
  // Keys are never split or trimmed.
  EXPECT_EQ(manager.Get("Manager.buttonsDefault"), "No localization for <Manager.buttonsDefault>");
  EXPECT_EQ(manager.Get("manager.buttonsDefault "), "No localization for <manager.buttonsDefault >");
  EXPECT_TRUE(logged.empty());
}

// The game's one lookup: the installed manager's table, else (tests, tools) the built-in texts; never
// a text of the caller's own.
TEST_F(LocalizationManagerTest, TextAsksTheInstalledManagerElseTheBuiltInTexts) {
  ASSERT_EQ(LocalizationManager::Instance(), nullptr);
  EXPECT_EQ(LocalizationManager::Text("manager.buttonsDefault"), "BOOST");
  EXPECT_EQ(LocalizationManager::Text("bazaar.timeToAfford.label", {"5s"}), "in 5s");
  EXPECT_NE(LocalizationManager::Text("idleDialog.content").find("DAYS"), std::string::npos);
  EXPECT_EQ(LocalizationManager::Text("newBuilding.sessionBlockerAdWatched", {}),
            "No localization for <newBuilding.sessionBlockerAdWatched>");

  manager.startLocale = "de";
  manager.Awake();
  EXPECT_EQ(LocalizationManager::Text("manager.buttonsDefault"), "LOS");
  EXPECT_EQ(LocalizationManager::Text("general.feedbackDialog.title", {}), "Feedback");
  manager.OnDestroy();
  EXPECT_EQ(LocalizationManager::Text("manager.buttonsDefault", {}), "BOOST");
}

TEST_F(LocalizationManagerTest, AbsentArgumentsUseTheDefaultArguments) {
  EXPECT_EQ(
      manager.Get("idleDialog.content"),
      "You have been away for DAYS days, HOURS hours, MINUTES minutes and SECONDS seconds.\nThat earned you "
      "<sprite=\"item_coin\" name=\"item_coin\"> AMOUNT in cash.");
  EXPECT_EQ(manager.Get("idleDialog.content", std::vector<std::string>{"1", "2", "3", "4", "5K"}),
            "You have been away for 1 days, 2 hours, 3 minutes and 4 seconds.\nThat earned you "
            "<sprite=\"item_coin\" name=\"item_coin\"> 5K in cash.");
  // An empty list is a list: the placeholders have no argument.
  EXPECT_EQ(manager.Get("manager.bonusDurationValue", std::vector<std::string>{}), "{0}:{1} min");
  // The one text with a placeholder but no default argument keeps it visible.
  EXPECT_EQ(manager.Get("supplier.dialogUpgradeLevel"), "Level {0}");
}

TEST_F(LocalizationManagerTest, NewSellerRewritesTheScope) {
  EXPECT_EQ(LocalizationManager::NewSellerKey("storyTeller.tutorial_step01_01"),
            "newSellerStoryTeller.tutorial_step01_01");
  EXPECT_EQ(LocalizationManager::NewSellerKey(""), "newSeller");
  manager.AddLocale("x", [] {
    LocalizationData table;
    table.storyTellerEntries = {{"tutorial_welcome", "old story", {}}};
    table.newSellerStoryTellerEntries = {{"tutorial_welcome", "new story {0}", {"NAME"}}};
    return table;
  }());
  manager.SetCurrentLocale("x");
  EXPECT_EQ(manager.Get("storyTeller.tutorial_welcome", true), "new story NAME");
  EXPECT_EQ(manager.Get("storyTeller.tutorial_welcome", true, {"Bo"}), "new story Bo");
  EXPECT_EQ(manager.Get("storyTeller.tutorial_welcome", false), "old story");
  // A key with no counterpart in the new-seller scope is missing under its rewritten name.
  EXPECT_EQ(manager.Get("hud.cash", true), "No localization for <newSellerHud.cash>");
}

TEST_F(LocalizationManagerTest, LocaleChangeRebuildsBeforeRaisingOnce) {
  RecordingListener listener;
  listener.manager = &manager;
  channel.RegisterListener(&listener);

  manager.SetCurrentLocale("de");
  EXPECT_EQ(listener.raises, 1);
  EXPECT_EQ(listener.seenText, "LOS");
  EXPECT_EQ(manager.Get("manager.buttonsDefault"), "LOS");
  // The partial table still answers every default key, in English where it has no translation.
  // the catalogue's 230 and our own
  EXPECT_EQ(manager.localizedText.size(), 230u + LocalizationData::BazaarDefaultEntries().size());
  EXPECT_EQ(manager.Get("hud.cash"), "Cash");

  manager.SetCurrentLocale("de");  // same code: nothing happens
  EXPECT_EQ(listener.raises, 1);

  manager.SetCurrentLocale("DE");  // codes compare exactly: not listed, so the default table
  EXPECT_EQ(listener.raises, 2);
  EXPECT_EQ(listener.seenText, "BOOST");

  manager.SetCurrentLocale(std::nullopt);  // unset counts as a value of its own
  EXPECT_EQ(listener.raises, 3);
  manager.SetCurrentLocale(std::nullopt);
  EXPECT_EQ(listener.raises, 3);
  channel.UnregisterListener(&listener);
}

TEST_F(LocalizationManagerTest, FirstMatchingLocaleAndConfiguredDefaultWin) {
  LocalizationData second;
  second.managerEntries = {{"buttonsDefault", "SECOND", {}}};
  manager.AddLocale("de", second);
  LocalizationData fallback;
  fallback.managerEntries = {{"buttonsDefault", "FALLBACK", {}}};
  fallback.Load();
  manager.defaultLocale = std::make_shared<const LocalizationData>(fallback);

  manager.SetCurrentLocale("de");
  EXPECT_EQ(manager.Get("manager.buttonsDefault"), "LOS");
  manager.SetCurrentLocale("fr");
  EXPECT_EQ(manager.Get("manager.buttonsDefault"), "FALLBACK");
}

// A listener that leaves the channel while it is called must not make the channel skip another.
struct SelfRemovingListener : LocaleChangeEventListenerInterface {
  LocaleChangeEvent* channel = nullptr;
  int raises = 0;
  void OnEventRaised() override {
    ++raises;
    channel->UnregisterListener(this);
  }
};

TEST_F(LocalizationManagerTest, ListenerLeavingDuringTheRaiseSkipsNoOther) {
  RecordingListener first, last;
  SelfRemovingListener middle;
  middle.channel = &channel;
  channel.RegisterListener(&first);
  channel.RegisterListener(&middle);
  channel.RegisterListener(&last);

  manager.SetCurrentLocale("de");
  EXPECT_EQ(first.raises, 1);
  EXPECT_EQ(middle.raises, 1);
  EXPECT_EQ(last.raises, 1);
  EXPECT_EQ(channel.ListenerCount(), 2u);

  manager.SetCurrentLocale("en");
  EXPECT_EQ(first.raises, 2);
  EXPECT_EQ(middle.raises, 1);
  EXPECT_EQ(last.raises, 2);
}

TEST_F(LocalizationManagerTest, RepeatedKeyKeepsTheFirstEntryAndIsLogged) {
  LocalizationData table;
  table.hudEntries = {{"cash", "Geld", {}}, {"cash", "Bargeld", {}}};
  manager.AddLocale("dup", table);
  manager.SetCurrentLocale("dup");
  EXPECT_EQ(manager.Get("hud.cash"), "Geld");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("hud.cash"), std::string::npos);
  EXPECT_NE(logged[0].find("dup"), std::string::npos);
}

// A key may itself hold full stops; the full key is one map key.
TEST_F(LocalizationManagerTest, FullKeysJoinScopeAndKey) {
  EXPECT_EQ(manager.localizedText.count("general.variantChanged.ok"), 1u);
  EXPECT_EQ(manager.localizedText.at("general.variantChanged.ok").Key, "variantChanged.ok");
  EXPECT_EQ(manager.Get("storyTeller.tutorial_welcome"), "Welcome to this awesome game!!!");
}

}  // namespace

TEST(LocalizationManagerSeparatorTest, TheInstalledManagersLocaleDecidesTheDisplayedSeparator) {
  LocaleChangeEvent channel;
  LocalizationManager manager;
  manager.onLocaleChanged = &channel;
  LocalizationData german = GermanTable();
  german.bazaarEntries = {{"number.decimalSeparator", ",", {}}};
  manager.AddLocale("de", german);
  // Shown amounts are redrawn on the locale channel: the separator has changed before it is raised.
  std::string seen;
  struct Listener : LocaleChangeEventListenerInterface {
    std::string* seen;
    void OnEventRaised() override { *seen = CashDisplay::Format(PseudoCash(12345), CashNotation::letters); }
  } listener;
  listener.seen = &seen;
  channel.RegisterListener(&listener);

  LocalizationManager tool;  // a table loaded for itself (bazaar-l10n) leaves the display alone
  tool.AddLocale("de", german);
  tool.SetCurrentLocale("de");
  EXPECT_EQ(CashDisplay::DecimalSeparator(), ".");

  manager.Awake();
  manager.SetCurrentLocale("de");
  EXPECT_EQ(seen, "12,34K");
  manager.SetCurrentLocale(std::nullopt);
  EXPECT_EQ(seen, "12.34K");
  manager.SetCurrentLocale("de");
  manager.OnDestroy();  // the next run's manager starts from the point
  EXPECT_EQ(CashDisplay::DecimalSeparator(), ".");
  channel.UnregisterListener(&listener);
}
