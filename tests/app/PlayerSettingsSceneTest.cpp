// The player's settings in the real market scene, headless: the number notation reaches every amount
// on screen (HUD, coins, construction site, each panel), live while a panel is open; a language
// switch redraws the construction site's texts as well.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/PlayerSettings.h"
#include "app/Scenes.h"
#include "economy/BalancingBuilding.h"
#include "economy/CashDisplay.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "market/EmptyBuilding.h"
#include "market/MoneyCoin.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Instance.h"
#include "platform/core/Settings.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "presentation/MainCamera.h"
#include "state/BuildingData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "telemetry/TelemetryRuntime.h"
#include "telemetry/TrackingFanOut.h"
#include "ui/DialogRouter.h"
#include "ui/ModalStack.h"
#include "ui/PreferenceRows.h"
#include "ui/SettingsModal.h"
#include "ui/TrackedButton.h"

namespace {

// Loads the market scene with a real settings file in a temporary directory and checks that a
// changed setting reaches the screen, the running services and the file. The constructor declares
// the settings and subscribes their followers before the scene loads, so each test starts with a
// running market. Tests change a setting directly or through the dialog's buttons, step the world
// so that the texts are redrawn, then read the texts back. The number notation is shared by the
// whole process, so the destructor has to put it back.
constexpr float kFrame = 1.0f / 30.0f;

// An amount in the game's letters ("12.34K", "1.00ak") or in scientific notation ("1.23e45").
const std::regex LetterAmount(R"((^|[^A-Za-z0-9.])\d{1,3}(\.\d{1,2})?([KMBT]|[a-z]{2})(?![A-Za-z]))");
// Needs exactly two decimals and a digit after the e: "1.23e6" matches, "1e6" does not. The letter
// pattern does not take "1.23e6" for its own, since it wants two lower-case letters after the
// number.
const std::regex ScientificAmount(R"(\d\.\d\de\d+)");

class PlayerSettingsSceneTest : public ::testing::Test {
 protected:
  // The order matters: the settings get their file, the locales are made from the settings, and
  // the declaration needs both. Telemetry and the followers come next, and the scene last, so that
  // it finds everything installed.
  PlayerSettingsSceneTest()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-prefs-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(&shared);
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::AudioMixer>::Install(&mixer);
    // The file lies in the test's own directory, so a test can load it a second time and see what
    // was really written.
    settings.SetFile(_dir / engine::Settings::FileName);
    engine::InstanceSlot<engine::Settings>::Install(&settings);
    locales = LocaleLibrary::FromSettings(&settings);
    engine::InstanceSlot<LocaleLibrary>::Install(&locales);
    app::PlayerSettings::Declare(settings, locales);
    telemetryRuntime = std::make_unique<telemetry::TelemetryRuntime>(settings, storage);
    engine::InstanceSlot<telemetry::TelemetryRuntime>::Install(telemetryRuntime.get());
    app::PlayerSettings::Targets targets;
    targets.channels = &shared.channels;
    targets.telemetry = telemetryRuntime.get();
    targets.locales = &locales;
    // A function instead of a pointer: the manager is looked up when it is called, not here, where
    // the scene is not loaded yet.
    targets.localization = [] { return LocalizationManager::Instance(); };
    _follow = app::PlayerSettings::Follow(settings, targets);
    app::SceneOptions options;
    options.tutorial = false;
    app::RegisterScenes(world, options);
    world.LoadScene(app::StartScenePath);
    // EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(world.RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    world.Step(10, kFrame);
  }
  // The followers are released first, so that no change reaches targets that are being taken down.
  // The world shuts down while telemetry still exists.
  ~PlayerSettingsSceneTest() override {
    _follow.Reset();
    world.Shutdown();
    telemetryRuntime.reset();
    // The notation is static state; without this, a test that ended in scientific notation would
    // pass it on to the next one.
    CashDisplay::SetNotation(CashNotation::letters);
    engine::InstanceRegistry::ResetAll();
    std::filesystem::remove_all(_dir);
  }

  // A market far into the game: five workshops at high levels, so that its prices, revenues and its
  // balance are all large amounts; the construction site in slot 5 waits for its bridge.
  void BuildRichMarket() {
    GlobalState* root = GlobalState::Instance();
    // Slots 0 to 4 get the building types with the values 1 to 5, which leaves slot 5 as the first
    // free one.
    for (int slot = 0; slot < 5; ++slot)
      ASSERT_TRUE(root->AddBuilding(
          BuildingData(slot, static_cast<BuildingType>(slot + 1), 400, {120, 8, 60, 260, 8}, 0, 0), false));
    // 1234 followed by 42 zeros has 46 digits, so it is 1.234e45, large enough for a suffix or an
    // exponent in either notation.
    model::ModelOf(*root).wallet().Credit(PseudoCash(std::string_view("1234" + std::string(42, '0'))),
                                          model::MoneyReason::developer);
    shared.gameData.SetSupplierUpgradeLevel(300);
    // The supplier's level was written straight into the record, so the idle balance is brought up
    // to date by hand.
    root->UpdateIdleBalance();
    world.Step(5, kFrame);
    // The search includes inactive objects, because a coin without money may be hidden until
    // something is added to it.
    for (MoneyCoin* coin : world.FindObjectsOfType<MoneyCoin>(true))
      coin->Add(Balancing::Building::BuildCosts(12));
    world.Step(5, kFrame);
  }

  // Every text of an active object: interface texts and the market's world texts.
  std::vector<std::string> ShownTexts() const {
    // Interface texts and world texts are separate types, so two searches are needed. Both leave
    // out inactive objects, so a closed panel adds nothing.
    std::vector<std::string> texts;
    for (const engine::Text* t : world.FindObjectsOfType<engine::Text>())
      if (!t->text().empty()) texts.push_back(t->text());
    for (const WorldText* t : world.FindObjectsOfType<WorldText>())
      if (!t->text().empty()) texts.push_back(t->text());
    return texts;
  }
  // The amounts shown in `notation`; fails on any amount shown in the other one.
  int CountAmounts(CashNotation notation) const {
    // Counts texts, not single amounts: one with two amounts counts once. A small number such as
    // "950" fits neither pattern and is passed over.
    int count = 0;
    for (const std::string& text : ShownTexts()) {
      const bool letters = std::regex_search(text, LetterAmount);
      const bool scientific = std::regex_search(text, ScientificAmount);
      if (notation == CashNotation::scientific) {
        EXPECT_FALSE(letters) << "letter suffix in scientific notation: " << text;
        count += scientific ? 1 : 0;
      } else {
        EXPECT_FALSE(scientific) << "scientific amount in letters: " << text;
        count += letters ? 1 : 0;
      }
    }
    return count;
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  SharedState shared;
  engine::Input input;
  engine::AudioMixer mixer;
  engine::Settings settings;
  LocaleLibrary locales;
  std::unique_ptr<telemetry::TelemetryRuntime> telemetryRuntime;
  engine::Subscription _follow;
  engine::FakeWallClock wall;
  // Takes the clock above it, so it must stay declared after it; being last, it is also destroyed
  // first.
  engine::World world{wall};
};

TEST_F(PlayerSettingsSceneTest, EveryAmountOnScreenFollowsTheNotationLiveInEachPanel) {
  BuildRichMarket();
  DialogRouter* root = world.FindObjectOfType<DialogRouter>();
  struct Screen {
    const char* name;
    std::function<void()> open;
    int ownAmounts;  // large amounts the screen shows beside the market's
  };
  // The bare market has to come first, because its count is the base the panels are measured
  // against.
  const std::vector<Screen> screens = {
      {"market", [] {}, 0},
      {"workshop panel", [root] { root->ShowSellerInfo(3); }, 3},
      {"supplier panel", [root] { root->ShowSupplierInfo(); }, 1},
      {"new workshop", [root] { root->ShowInventory(); }, 1},
      {"managers", [root] { root->ShowMarketManagerModal(2); }, 0},  // the first manager costs less than 1000
      {"pier managers", [root] { root->ShowPierManagerModal(); }, 1},
  };
  int marketAmounts = 0;
  for (const auto& [name, open, ownAmounts] : screens) {
    SCOPED_TRACE(name);
    open();
    world.Step(3, kFrame);
    const int letters = CountAmounts(CashNotation::letters);
    EXPECT_EQ(settings.Change(app::PlayerSettings::NotationSetting, "scientific"), "");
    world.Step(1, kFrame);
    const int scientific = CountAmounts(CashNotation::scientific);
    // Equal counts also show that each panel was redrawn while open, since nothing reopens it
    // between the two counts.
    EXPECT_EQ(scientific, letters);  // every amount changed its form, none disappeared
    EXPECT_EQ(settings.Change(app::PlayerSettings::NotationSetting, "letters"), "");
    world.Step(1, kFrame);
    EXPECT_EQ(CountAmounts(CashNotation::letters), letters);
    // Zero means not measured yet, so the first screen sets the base and later ones leave it
    // alone.
    if (marketAmounts == 0) marketAmounts = letters;  // HUD cash and rate, the coins, the bridge's price
    EXPECT_GE(letters, marketAmounts + ownAmounts);
    // Closes this round's panel so that its amounts do not count towards the next one.
    if (ModalStack* stack = ModalStack::Instance()) stack->CloseTop();
    world.Step(2, kFrame);
  }
  // Two amounts in the HUD, five coins for five workshops and the bridge's price make 8.
  EXPECT_GE(marketAmounts, 8);
}

TEST_F(PlayerSettingsSceneTest, ALanguageSwitchRedrawsTheConstructionSite) {
  BuildRichMarket();
  EmptyBuilding* site = world.FindObjectOfType<EmptyBuilding>(true);
  ASSERT_NE(site, nullptr);
  ASSERT_EQ(site->slot(), 5);
  // Reads the labels anew at each call and returns copies, so an earlier result can be compared
  // with a later one.
  const auto siteTexts = [site] {
    return std::vector<std::string>{
        site->buildCostsButtonLabel->text(), site->sessionBlockStartButtonLabel->text(),
        site->sessionBlockUnreachableText->text(), site->sessionBlockDurationPanelTitle->text()};
  };
  const std::vector<std::string> english = siteTexts();
  // Makes sure the run starts in English; otherwise the comparison after switching back would mean
  // little.
  EXPECT_EQ(english[1], "Build bridge");
  EXPECT_EQ(settings.Change(LocaleLibrary::LocaleSetting, "de"), "");
  world.Step(1, kFrame);
  EXPECT_EQ(siteTexts(), (std::vector<std::string>{"Neuer Marktstand", "Brücke bauen",
                                                   "Baustelle nicht erreichbar", "Brücke wird gebaut …"}));
  EXPECT_EQ(settings.Change(LocaleLibrary::LocaleSetting, "en"), "");
  world.Step(1, kFrame);
  EXPECT_EQ(siteTexts(), english);
  // The choice is the player's: it was stored.
  engine::Settings stored = engine::Settings::LoadFile(_dir / engine::Settings::FileName);
  // Read through a second Settings object loaded from the file, so the value cannot come from the
  // memory of the first.
  EXPECT_EQ(stored.Get(LocaleLibrary::LocaleSetting), "en");
  // A locale that is not on offer is refused with an exception instead of being stored.
  EXPECT_THROW(settings.Change(LocaleLibrary::LocaleSetting, "fr"), engine::SettingsError);
}

TEST_F(PlayerSettingsSceneTest, TheSettingsDialogsRowsSwitchAndShowThePlayersSettings) {
  // The dialog is still closed here, so the search has to include inactive objects.
  SettingsModal* dialog = world.FindObjectOfType<SettingsModal>(true);
  ASSERT_NE(dialog, nullptr);
  PreferenceRows* rows = dialog->gameObject().GetComponent<PreferenceRows>();
  ASSERT_NE(rows, nullptr);
  dialog->Show();
  world.Step(1, kFrame);
  // Finds a row by its object's name, "Language" becoming "RowLanguage". A missing row returns a
  // text that names it, which then shows up in the failed comparison.
  const auto caption = [dialog](const std::string& row) {
    for (const SettingsRows::Row& r : dialog->rows->rows())
      if (r.object->name() == "Row" + row) return r.caption->text();
    return std::string("no row ") + row;
  };
  // Calls the button's handler directly, without a touch, and gives the dialog one frame to
  // redraw.
  const auto press = [&](const PanelKit::LabelledButton& b) {
    b.button->onClick.Invoke();
    world.Step(1, kFrame);
  };
  EXPECT_EQ(rows->languageButton.label->text(), "English");
  // The button shows a sample number in the current notation instead of a name.
  EXPECT_EQ(rows->notationButton.label->text(), "1.23M");
  // The starting state: telemetry on, fullscreen off. The clicks further down turn both round.
  EXPECT_EQ(rows->telemetryCheckbox->sprite, dialog->checkboxChecked);
  EXPECT_EQ(rows->fullscreenCheckbox->sprite, dialog->checkboxUnchecked);

  // The language goes on to German at once: its own name, and every caption of the open dialog.
  press(rows->languageButton);
  EXPECT_EQ(settings.Get("locale"), "de");
  EXPECT_EQ(rows->languageButton.label->text(), "Deutsch");
  EXPECT_EQ(caption("Language"), "Sprache:");
  EXPECT_EQ(caption("Music"), "Musik:");
  press(rows->languageButton);  // the last language goes round to the first
  EXPECT_EQ(settings.Get("locale"), "en");
  EXPECT_EQ(caption("Notation"), "Numbers:");

  press(rows->notationButton);
  EXPECT_EQ(settings.Get("notation"), "scientific");
  EXPECT_EQ(rows->notationButton.label->text(), "1.23e6");
  // The choice has to reach the shared formatter as well, not just the stored value and the
  // button.
  EXPECT_EQ(CashDisplay::Notation(), CashNotation::scientific);

  for (engine::Image* box : {rows->fullscreenCheckbox, rows->telemetryCheckbox}) {
    // The click handler sits on the same object as the checkbox image.
    box->gameObject().GetComponent<TrackedButton>()->onClick.Invoke();
    world.Step(1, kFrame);
  }
  EXPECT_EQ(settings.Get("fullscreen"), "true");
  EXPECT_EQ(settings.Get("telemetryEnabled"), "false");
  EXPECT_EQ(rows->fullscreenCheckbox->sprite, dialog->checkboxChecked);
  EXPECT_EQ(rows->telemetryCheckbox->sprite, dialog->checkboxUnchecked);
  // The scene's telemetry stopped at once.
  const TrackingFanOut* fanOut = telemetryRuntime->fanOut.Get();
  ASSERT_NE(fanOut, nullptr);
  EXPECT_FALSE(fanOut->telemetryEnabled());

  // A change from elsewhere (F11) shows while the dialog is open.
  EXPECT_EQ(settings.ChangeBool("fullscreen", false), "");
  // The dialog stays open and is not shown again, so the new sprite must come from following the
  // setting.
  world.Step(1, kFrame);
  EXPECT_EQ(rows->fullscreenCheckbox->sprite, dialog->checkboxUnchecked);

  // Every choice was stored for the next start.
  engine::Settings stored = engine::Settings::LoadFile(_dir / engine::Settings::FileName);
  EXPECT_EQ(stored.Get("locale"), "en");
  EXPECT_EQ(stored.Get("notation"), "scientific");
  // The click stored "true", but the later change from outside replaced it, and the last value
  // counts.
  EXPECT_EQ(stored.Get("fullscreen"), "false");
  EXPECT_EQ(stored.Get("telemetryEnabled"), "false");
}

}  // namespace
