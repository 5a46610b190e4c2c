// The settings dialog and the dialogs it leads to, in the real market scene: the audio switches
// (at once, in the record, after a restart), statistics on top of the settings, the links it opens
// (recorded, never opened), the clipboard copy and the feedback request after the third workshop.

#include <memory>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "PanelsFixture.h"
#include "market/Building.h"
#include "platform/core/Settings.h"
#include "platform/core/UrlOpener.h"
#include "platform/render/Clipboard.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "ui/BuildingInfo.h"
#include "ui/DialogFormats.h"
#include "ui/ExternalLinks.h"
#include "ui/FeedbackModal.h"
#include "ui/ImprintModal.h"
#include "ui/Inventory.h"
#include "ui/ModalStack.h"
#include "ui/SettingsModal.h"
#include "ui/StatisticsModal.h"
#include "ui/TrackedButton.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A market that can be quit and started again on the same data directory.
class SettingsDialogTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's data. The comma
  // expression deletes leftovers of an earlier run before the storage receives the path, and it
  // relies on `_dir` being declared ahead of `storage`, as members initialise in declaration
  // order.
  SettingsDialogTest()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-settings-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {}
  ~SettingsDialogTest() override {
    // Stopping comes first because the shutdown still saves; with the directory removed before it,
    // that save would meet a deleted path or leave files behind.
    Stop();
    std::filesystem::remove_all(_dir);
  }
  // Clears the registry before replacing `shared`, so no slot points at a destroyed state, and
  // fills the slots before the world exists, so scene code finds its services from the first
  // frame. Loading may take up to 300 frames, 10 s of game time, until the main camera appears;
  // ten more frames let the scene settle. A failed assertion leaves only this helper, and the
  // calling test runs on.
  void Start() {
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(shared.get());
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::AudioMixer>::Install(&mixer);
    engine::InstanceSlot<engine::UrlOpener>::Install(&opener);
    engine::InstanceSlot<engine::Clipboard>::Install(&clipboard);
    engine::InstanceSlot<engine::Settings>::Install(&settingValues);
    world = std::make_unique<engine::World>(wall);
    app::RegisterScenes(*world, NoTutorial());
    world->LoadScene(app::StartScenePath);
    ASSERT_TRUE(world->RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    world->Step(10, kFrame);
  }
  // Does nothing without a world, so the destructor may call it after a test has already stopped.
  // The registry is reset last, as the save during shutdown still needs the installed services.
  void Stop() {
    if (!world) return;
    world->Shutdown();  // saves, as quitting does
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }

  GlobalState& root() { return *GlobalState::Instance(); }
  DialogRouter& dialogs() { return *world->FindObjectOfType<DialogRouter>(); }
  GameData& data() { return *root().gameData(); }
  // Also finds dialogs that are not shown, which lets a test take its reference before opening
  // one. The reference belongs to the current world: after `Stop` and `Start` it has to be fetched
  // again.
  template <class T>
  T& Dialog() {
    return *world->FindObjectOfType<T>(true);
  }
  SettingsModal& settings() { return Dialog<SettingsModal>(); }
  // Returns the button's graphic rather than the button, so that the test has to hit it by touch.
  // It throws when the name is not found, since a reference cannot stand for nothing.
  engine::Graphic& Gear() {
    for (TrackedButton* b : world->FindObjectsOfType<TrackedButton>(true))
      if (b->gameObject().name() == "SettingsButton") return *b->targetGraphic;
    throw std::runtime_error("no settings button on the HUD");
  }
  // The "Open" button of a settings row.
  engine::Image& RowButton(const std::string& row) {
    // The row name is spliced into the path: "Statistics" looks up
    // "Board/RowStatistics/Control/Button".
    engine::GameObject* button = settings().gameObject().Find("Board/Row" + row + "/Control/Button");
    if (!button) throw std::runtime_error("no settings row " + row);
    return *button->GetComponent<engine::Image>();
  }
  engine::Image& CloseControl(ModalDialog& dialog) {
    return *dialog.gameObject().Find("Board/CloseButton")->GetComponent<engine::Image>();
  }
  engine::Image& Button(ModalDialog& dialog, const std::string& name) {
    return *dialog.gameObject().Find("Board/" + name)->GetComponent<engine::Image>();
  }
  // The result is a collider in the world and not a canvas graphic, so it goes to the `Tap`
  // overload that projects through the camera.
  engine::BoxCollider2D& Sign(int slot) {
    for (Building* b : world->FindObjectsOfType<Building>())
      if (b->slot() == slot) return *b->sellerLevelButton->GetComponent<engine::BoxCollider2D>();
    throw std::runtime_error("no workshop in slot " + std::to_string(slot));
  }

  // Runs the script to its end, then begins an input frame stamped two frames past the script's
  // last one, so input time keeps moving forward: a tap at frame 0 is followed by 2/30 s. The two
  // steps after it give the scene time to react before the test looks.
  void Play(const engine::TouchScript& script) {
    script.Run(*world, input, kFrame, 1);
    input.BeginFrame((script.lastFrame() + 2) * static_cast<double>(kFrame));
    world->Step(2, kFrame);
  }
  void TapAt(engine::Vector2 screen) {
    engine::TouchScript tap;
    tap.Tap(0, 0, screen);
    Play(tap);
  }
  // Canvas units times the scale factor give screen pixels: a graphic at x = 100 and 40 wide, on a
  // canvas scaled by 2, is tapped at x = 240.
  void Tap(const engine::Graphic& g) {
    const engine::Canvas* canvas = engine::Canvas::Of(g.gameObject());
    const engine::Rect r = g.canvasRect();
    const float s = canvas->scaleFactor();
    TapAt({(r.x + r.width / 2) * s, (r.y + r.height / 2) * s});
  }
  // Averages the box's corners to get its centre and projects that to the screen. The camera must
  // already show the box, or the tap lands outside the screen.
  void Tap(const engine::BoxCollider2D& box) {
    const engine::Box2D b = box.worldBox();
    const engine::Camera* camera = engine::Camera::Main(*world);
    TapAt(camera->WorldToScreenPoint({(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, 0}).xy());
  }
  void PressBack() {
    engine::TouchScript back;
    back.Key(0, engine::Input::KeyBack);
    Play(back);
  }
  // The assertion ends only this helper; a test whose settings failed to open is marked failed but
  // continues.
  void OpenSettings() {
    Tap(Gear());
    ASSERT_TRUE(settings().isShown());
  }

  // Declared before `storage`, whose initialiser reads it.
  std::filesystem::path _dir;
  engine::Storage storage;
  // Replaced by each `Start`, so what a restarted market knows of the last run has to come from
  // `storage`.
  std::unique_ptr<SharedState> shared;
  engine::Input input;
  RecordingMixer mixer;
  engine::RecordingUrlOpener opener;
  engine::MemoryClipboard clipboard;
  engine::Settings settingValues;
  engine::FakeWallClock wall;
  // Declared last and therefore destroyed first, ahead of the clock it was built with and the
  // services the scene uses.
  std::unique_ptr<engine::World> world;
};

// The name becomes the suffix of the generated test's name, where GoogleTest accepts only letters,
// digits and underscores; hence "soundEffects" without a space.
struct ChannelCase {
  const char* name;
  bool music;
};

class AudioSwitchTest : public SettingsDialogTest, public ::testing::WithParamInterface<ChannelCase> {
 protected:
  // Takes the channel as an argument instead of reading the parameter, so a test can also look at
  // the channel it did not switch.
  AudioSourceInterface& Output(bool music) {
    return music ? *root().musicAudioSource : *root().sfxAudioSource;
  }
  engine::Image& Checkbox() { return GetParam().music ? *settings().musicCheckbox : *settings().sfxCheckbox; }
  bool Stored() { return GetParam().music ? data().musicEnabled : data().sfxEnabled; }
};

TEST_P(AudioSwitchTest, TurningAChannelOffMutesItAtOnceAndHoldsAfterARestart) {
  const bool music = GetParam().music;
  Start();
  OpenSettings();
  EXPECT_EQ(Checkbox().sprite, settings().checkboxChecked);
  Tap(Checkbox());
  EXPECT_TRUE(Output(music).mute());
  EXPECT_FALSE(Output(!music).mute()) << "the other channel was switched too";
  EXPECT_EQ(Checkbox().sprite, settings().checkboxUnchecked);
  EXPECT_FALSE(Stored());

  // The second run has a new state and a new world, so the switch can only have survived through
  // the saved data.
  Stop();
  Start();
  EXPECT_FALSE(Stored());
  EXPECT_TRUE(Output(music).mute()) << "muted from the start of the next run";
  EXPECT_FALSE(Output(!music).mute());
  OpenSettings();
  EXPECT_EQ(Checkbox().sprite, settings().checkboxUnchecked);
  // Switching back on from a loaded "off" shows that the checkbox follows the restored value and
  // not just taps of the same run.
  Tap(Checkbox());
  EXPECT_FALSE(Output(music).mute());
  EXPECT_EQ(Checkbox().sprite, settings().checkboxChecked);
  EXPECT_TRUE(Stored());
}

INSTANTIATE_TEST_SUITE_P(Channels, AudioSwitchTest,
                         ::testing::Values(ChannelCase{"music", true}, ChannelCase{"soundEffects", false}),
                         [](const ::testing::TestParamInfo<ChannelCase>& param) { return param.param.name; });

TEST_F(SettingsDialogTest, StatisticsOverTheSettingsCloseBackToTheSettingsWhichStillHoldTheScene) {
  Start();
  ASSERT_TRUE(root().AddBuilding(BuildingData(0, BuildingType::magicLamp, 1, {1, 1, 1, 1, 1}, 0, 0), false));
  // The sign is tapped through the camera later on, so slot 0 has to be scrolled into view first.
  if (MainCamera* camera = MainCamera::Instance())
    camera->SetScrollPosition(root().BuildingPosition(0).y + 2.0f);
  world->Step(5, kFrame);
  ModalStack& stack = *ModalStack::Instance();
  auto& statistics = Dialog<StatisticsModal>();
  auto& workshopPanel = Dialog<BuildingInfo>();
  // Created after the market is up, so that the exact event lists below hold only what the dialogs
  // cause.
  EventRecorder events;

  OpenSettings();
  Tap(RowButton("Statistics"));
  ASSERT_TRUE(statistics.isShown());
  EXPECT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.Top(), &statistics);

  Tap(CloseControl(statistics));
  EXPECT_FALSE(statistics.isShown());
  EXPECT_TRUE(settings().isShown());
  EXPECT_TRUE(dialogs().isModalOpen);
  EXPECT_EQ(stack.Top(), &settings());
  // The settings still hold the scene: no tap reaches a workshop, the root opens nothing.
  Tap(Sign(0));
  EXPECT_FALSE(workshopPanel.isShown());
  // The second way in: this asks the router directly, past the touch input, and must be turned
  // down as well.
  dialogs().ShowSellerInfo(0);
  EXPECT_FALSE(workshopPanel.isShown());

  PressBack();
  EXPECT_FALSE(settings().isShown());
  EXPECT_FALSE(dialogs().isModalOpen);
  // Opening and closing nest: the statistics opened last and close first, and the settings are not
  // reported as opened again when they come back on top.
  EXPECT_EQ(events.Named("DialogOpened"), (std::vector<std::string>{"DialogOpened dialog_id=settings",
                                                                    "DialogOpened dialog_id=statistics"}));
  EXPECT_EQ(events.Named("DialogClosed"), (std::vector<std::string>{"DialogClosed dialog_id=statistics",
                                                                    "DialogClosed dialog_id=settings"}));
  // Repeats the earlier tap as a control, proving that it was the open settings and not a missed
  // sign that kept the panel shut.
  Tap(Sign(0));
  EXPECT_TRUE(workshopPanel.isShown()) << "the same tap reaches the workshop once the settings are gone";
}

TEST_F(SettingsDialogTest, StatisticsShowTheRecordsAsATableAndCopyThemToTheClipboard) {
  Start();
  auto& statistics = Dialog<StatisticsModal>();
  // Starts from an empty table whatever the market recorded while loading.
  data().statsEntries.clear();
  OpenSettings();
  Tap(RowButton("Statistics"));
  // Without entries: the header row and no row; the copy is the plain table's frame and header.
  EXPECT_EQ(statistics.shownRows(), 0u);
  const engine::GameObject* header = statistics.scrollRect->gameObject().parent()->Find("Header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Find("Title2")->GetComponent<engine::RichText>()->text(), "Time (UTC)");
  Tap(Button(statistics, "CopyButton"));
  EXPECT_EQ(clipboard.GetText(), DialogFormats::FormatStats({}));

  // Shown again, the table holds what was recorded meanwhile, one cell per column: 125 s is "2m 5s";
  // the clipboard gets the same entry as a line of the plain table.
  statistics.Close();
  // The seconds stand for 1 January 2026, 00:00 UTC, and 125 s split into 2 * 60 + 5.
  data().statsEntries.push_back(
      {"W.Built", "Slot 3", engine::FileTime::FromUnixSeconds(1'767'225'600), 125, 12, 4});
  // Two entries go in but one row comes out, since an entry without a valid time is left out.
  data().statsEntries.push_back({"W.Level", "Slot 1", engine::FileTime{-5}, 60, 1, 1});  // no valid time
  statistics.Show();
  ASSERT_EQ(statistics.shownRows(), 1u);
  EXPECT_EQ(statistics.RowCells(0),
            (std::vector<std::string>{"Stall built", "Slot 3", "01.01. 00:00:00", "2m 5s", "12", "4"}));
  Tap(Button(statistics, "CopyButton"));
  // The copy keeps the recorded key "W.Built" where the dialog shows "Stall built", and pads its
  // cells to the column widths, so the spaces are part of the check.
  EXPECT_NE(clipboard.GetText().find("| W.Built | Slot 3  | 01.01. 00:00:00 |    2m  5s |   12 |    4 |\n"),
            std::string::npos)
      << clipboard.GetText();
  // Each cell lies in its column, the columns left to right and apart.
  world->Step(1, kFrame);
  const engine::GameObject* row = statistics.rows->gameObject().Find("Row0");
  ASSERT_NE(row, nullptr);
  // Starts far to the left so that the first column passes; from then on each cell must begin
  // strictly right of where the previous one ended.
  float right = -1e9f;
  for (int c = 0; c < StatisticsModal::ColumnCount; ++c) {
    const engine::Rect cell =
        row->Find("Cell" + std::to_string(c))->GetComponent<engine::Text>()->canvasRect();
    EXPECT_GT(cell.x, right) << c;
    right = cell.x + cell.width;
  }

  // A long table opens at its first row and scrolls down to its last one.
  statistics.Close();
  data().statsEntries.clear();
  for (int i = 0; i < 80; ++i)
    data().statsEntries.push_back(
        {"W.Level", "Slot 1", engine::FileTime::FromUnixSeconds(1'767'225'600), 60, i, 1});
  statistics.Show();
  world->Step(2, kFrame);
  ASSERT_EQ(statistics.shownRows(), 80u);
  const engine::Graphic& viewport = *statistics.scrollRect->gameObject().GetComponent<engine::Image>();
  const engine::Rect view = viewport.canvasRect();
  // Measures afresh on each call, because the rows move when the table scrolls.
  auto rowRect = [&](int i) {
    return statistics.rows->gameObject()
        .Find("Row" + std::to_string(i))
        ->GetComponent<engine::Image>()
        ->canvasRect();
  };
  // With y growing upwards, the top of row 0 minus the bottom of row 79 is the table's height.
  // Above two viewports, the table cannot fit and the scrolling below means something.
  EXPECT_GT(rowRect(0).y + rowRect(0).height - rowRect(79).y, 2 * view.height);
  // Position 1 is the top of the table and 0 its bottom.
  EXPECT_FLOAT_EQ(statistics.scrollRect->verticalNormalizedPosition(), 1.0f);
  engine::TouchScript drag;
  const engine::Canvas* canvas = engine::Canvas::Of(viewport.gameObject());
  const float scale = canvas->scaleFactor();
  const engine::Vector2 low{(view.x + view.width / 2) * scale, (view.y + 20) * scale};
  // Each drag pulls the content up by 0.95 of the viewport, 5.7 viewports over the six, starting
  // near the lower edge to have room. They begin 12 frames apart, and the 30 steps afterwards give
  // the scroll a second to come to rest.
  for (int i = 0; i < 6; ++i)
    drag.Drag(i * 12, 0, low, {low.x, low.y + view.height * scale * 0.95f}, 8);
  Play(drag);
  world->Step(30, kFrame);
  EXPECT_LT(statistics.scrollRect->verticalNormalizedPosition(), 0.01f);
  // The last row lies inside the viewport.
  EXPECT_GE(rowRect(79).y, view.y - 1.0f);
}

struct LinkCase {
  const char* name;
  const char* setting;  // nullptr: not set
  const char* opened;   // nullptr: refused
};

class PrivacyLinkTest : public SettingsDialogTest, public ::testing::WithParamInterface<LinkCase> {};

// The setting goes in before `Start`; a case with a null setting leaves it unset and expects the
// default address.
TEST_P(PrivacyLinkTest, ThePrivacyPolicyOpensTheSettingsAddressOnlyWhenItIsAWebAddress) {
  const LinkCase& c = GetParam();
  if (c.setting) settingValues.Set(ExternalLinks::PrivacyPolicySetting, c.setting);
  Start();
  OpenSettings();
  // Drops the sounds made by opening the dialog, so that what is found below comes from the tap on
  // the row.
  mixer.played.clear();
  Tap(RowButton("PrivacyPolicy"));
  if (c.opened) {
    EXPECT_EQ(opener.requests(), std::vector<std::string>{c.opened});
    EXPECT_FALSE(mixer.Played("notPossible"));
  } else {
    EXPECT_TRUE(opener.requests().empty());
    EXPECT_EQ(opener.refused().size(), 1u);
    EXPECT_TRUE(mixer.Played("notPossible"));
  }
  EXPECT_TRUE(settings().isShown()) << "the settings stay open behind the browser";
}

// One configured web address, the fallback, and two schemes other than web ones, which must be
// refused with the "not possible" sound.
INSTANTIATE_TEST_SUITE_P(Links, PrivacyLinkTest,
                         ::testing::Values(LinkCase{"setting", "https://bazaar.example.org/privacy",
                                                    "https://bazaar.example.org/privacy"},
                                           LinkCase{"default", nullptr, ExternalLinks::DefaultPrivacyPolicy},
                                           LinkCase{"script", "javascript:alert(1)", nullptr},
                                           LinkCase{"localFile", "file:///etc/passwd", nullptr}),
                         [](const ::testing::TestParamInfo<LinkCase>& param) { return param.param.name; });

// Two workshops are placed directly and the third is bought in the inventory, as the request
// belongs to that purchase.
TEST_F(SettingsDialogTest, TheThirdWorkshopAsksForFeedbackWhichOpensTheStorePage) {
  settingValues.Set(ExternalLinks::FeedbackSetting, "https://store.example.org/riverside-bazaar");
  Start();
  auto& feedback = Dialog<FeedbackModal>();
  auto& inventory = Dialog<Inventory>();
  ASSERT_TRUE(root().AddBuilding(BuildingData(0, BuildingType::magicLamp, 1, {1, 1, 1, 1, 1}, 0, 0), false));
  ASSERT_TRUE(root().AddBuilding(BuildingData(1, BuildingType::oneRing, 1, {1, 1, 1, 1, 1}, 0, 0), false));
  world->Step(3, kFrame);
  // Far more than the purchase should need, so the price cannot decide the outcome.
  data().SetBalance(PseudoCash::FromInt64(1'000'000'000'000));
  dialogs().ShowInventory();
  world->Step(1, kFrame);
  Tap(*inventory.buyButton.image);
  // Slots count from 0, so the third workshop stands in slot 2.
  ASSERT_NE(root().BuildingSlotToBuilding(2), nullptr);
  ASSERT_TRUE(feedback.isShown());
  EXPECT_NE(feedback.content->text().find("third"), std::string::npos);
  Tap(Button(feedback, "LaterButton"));
  EXPECT_FALSE(feedback.isShown());
  EXPECT_TRUE(opener.requests().empty());

  // While another dialog is open the root's request does nothing.
  OpenSettings();
  // Compare with the tap on the settings row below, which does open the request on top of the
  // settings.
  dialogs().ShowFeedbackModal();
  EXPECT_FALSE(feedback.isShown());
  // From the settings it asks without the praise, and the store page opens on "Give feedback".
  Tap(RowButton("Feedback"));
  ASSERT_TRUE(feedback.isShown());
  EXPECT_EQ(feedback.content->text().find("third"), std::string::npos) << feedback.content->text();
  Tap(Button(feedback, "GiveFeedbackButton"));
  EXPECT_FALSE(feedback.isShown());
  EXPECT_TRUE(settings().isShown());
  // The list covers the whole test, so this also shows that the page was asked for once.
  EXPECT_EQ(opener.requests(), std::vector<std::string>{"https://store.example.org/riverside-bazaar"});
}

TEST_F(SettingsDialogTest, TheImprintNamesTheVersionAndClosesBackToTheSettings) {
  Start();
  auto& imprint = Dialog<ImprintModal>();
  OpenSettings();
  Tap(RowButton("Imprint"));
  ASSERT_TRUE(imprint.isShown());
  // A literal on purpose: the expected text has to be changed together with the app's version.
  EXPECT_EQ(imprint.versionText->text(), "Version 1.8.9, build 108");
  // The imprint has a second close button at the bottom, apart from the one `CloseControl` finds.
  Tap(Button(imprint, "CloseButtonBottom"));
  EXPECT_FALSE(imprint.isShown());
  EXPECT_TRUE(settings().isShown());
}

}  // namespace
