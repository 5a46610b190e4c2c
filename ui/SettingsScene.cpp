/*
 * Builds the statistics, imprint, feedback and settings dialogs under the modals object, and the
 * HUD gear that opens the settings. Each builder adds the modal component, frames it, registers
 * its fixed texts in staticLabels, wires its buttons and leaves the object inactive. The settings
 * dialog comes last because it keeps pointers to the other three. Button callbacks hold references
 * to the modals, so these must live as long as their buttons.
 */
#include "ui/SettingsScene.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "state/GlobalState.h"
#include "ui/DialogRouter.h"
#include "ui/FeedbackModal.h"
#include "ui/ImprintModal.h"
#include "ui/PanelKit.h"
#include "ui/SettingsModal.h"
#include "ui/SettingsRows.h"
#include "ui/StatisticsModal.h"
#include "ui/TrackedButton.h"
#include "ui/UiLayout.h"
#include "ui/UiScene.h"

namespace L = UiLayout;
using engine::Vector2;
using PanelKit::DialogObject;
using PanelKit::Label;

namespace {

constexpr Vector2 Top{0.5f, 1.0f};
constexpr Vector2 Bottom{0.5f, 0.0f};
constexpr Vector2 Right{1.0f, 0.5f};

// Layout (canvas units of the 1080 x 1920 reference).
constexpr float StatisticsWidth = 1040.0f;  // six columns want the whole width
constexpr float StatisticsHeight = 1500.0f;
constexpr float TableFont = 26.0f;
constexpr float TableTitleFont = 24.0f;
constexpr float TableLine = 52.0f;  // one row of the table
constexpr float ImprintHeight = 1100.0f;
constexpr float FeedbackHeight = 1000.0f;
constexpr float HudButtonSize = 124.0f;

// The text is left to the dialog's staticLabels pass, so a caption made here follows a change of
// language without code of its own.
engine::RichText& Caption(ModalDialog& dialog, engine::GameObject& parent, const std::string& name,
                          const std::string& key, float size, Vector2 position, Vector2 box, bool bold) {
  engine::RichText& text =
      Label(parent, name, size, Top, position, box, PanelKit::TextDark, engine::AlignTop, bold);
  dialog.staticLabels.push_back({&text, key});
  return text;
}

// Positions count up from the board's bottom edge, so these buttons keep their place there if the
// board's height changes.
PanelKit::LabelledButton DialogButton(ModalDialog& dialog, engine::GameObject& board, const std::string& name,
                                      const std::string& sprite, Vector2 position, Vector2 size,
                                      const std::string& key) {
  PanelKit::LabelledButton b =
      PanelKit::CreateButton(board, name, sprite, Bottom, position, size, L::FontButton + 4);
  dialog.staticLabels.push_back({b.label, key});
  return b;
}

StatisticsModal& BuildStatistics(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "StatisticsModal");
  auto& modal = object.AddComponent<StatisticsModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {StatisticsWidth, StatisticsHeight}, "panel_frame.svg");
  engine::GameObject& board = *frame.board;
  modal.staticLabels.push_back({frame.title, "general.statisticsDialogTitle"});
  // A header row over the table, whose rows scroll inside a clipped viewport on a pale sheet; the
  // viewport takes the drags.
  constexpr float sheetWidth = StatisticsWidth - 80.0f;
  constexpr float headerHeight = 64.0f;
  // 140 units stay free above for the title ribbon and 230 below for the copy button, which
  // reaches from 70 to 200 and so leaves a gap of 30. The sheet is 1500 - 140 - 230 = 1130 high.
  constexpr float sheetHeight = StatisticsHeight - 140.0f - 230.0f;
  engine::Image& sheet =
      engine::Ui::CreateImage(board, "Sheet", nullptr, Top, {0, -140}, {sheetWidth, sheetHeight},
                              engine::Color{1.0f, 0.97f, 0.88f, 0.55f});
  engine::Image& header =
      engine::Ui::CreateImage(sheet.gameObject(), "Header", nullptr, Top, {0, -10},
                              {sheetWidth - 20, headerHeight}, engine::Color{0.55f, 0.40f, 0.22f, 0.30f});
  // Must follow the order of StatisticsModal::Columns. If ColumnCount grew without a new key here,
  // the last entry would be a null pointer.
  const char* const titles[StatisticsModal::ColumnCount] = {
      "bazaar.statistics.type",  "bazaar.statistics.name",   "bazaar.statistics.time",
      "bazaar.statistics.delta", "bazaar.statistics.seller", "bazaar.statistics.boat"};
  for (int c = 0; c < StatisticsModal::ColumnCount; ++c) {
    const StatisticsModal::Column& column = StatisticsModal::Columns[static_cast<std::size_t>(c)];
    // Position, width and alignment come from the shared column table, so a column is moved there
    // and not here.
    engine::RichText& title =
        Label(header.gameObject(), std::string("Title") + std::to_string(c), TableTitleFont, {0.0f, 0.5f},
              {column.x, 0}, {column.width, headerHeight}, PanelKit::TextDark,
              column.right ? engine::AlignRight : engine::AlignLeft, true);
    // A long translated title stays on one line instead of breaking out of the 64 unit header.
    title.wordWrap = false;
    modal.staticLabels.push_back({&title, titles[c]});
  }
  // The zero size is a placeholder; Stretch on the next line sets the real rectangle. The image is
  // fully transparent and serves to receive drags.
  engine::Image& viewport = engine::Ui::CreateImage(sheet.gameObject(), "Viewport", nullptr, Top, {0, 0},
                                                    {0, 0}, engine::Color{0, 0, 0, 0});
  // The 84 units at the header's side are its 10 unit offset, its height of 64 and a gap of 10.
  viewport.rectTransform()->Stretch(10, 10, 10, 20 + headerHeight);
  viewport.raycastTarget = true;
  // Clips the rows to the viewport, so scrolled rows do not run over the header or the copy
  // button.
  viewport.gameObject().AddComponent<engine::RectMask>();
  auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  engine::GameObject& rows = viewport.gameObject().CreateChild("Content");
  auto& rowsRect = rows.AddComponent<engine::RectTransform>();
  // Anchor and pivot both sit at the top centre, so the content keeps its top edge and extends
  // downwards when its height grows from zero.
  rowsRect.anchorMin = rowsRect.anchorMax = Top;
  rowsRect.pivot = Top;
  // 960 - 20 = 940, the width of both the header and the viewport. The same value goes to
  // modal.rowWidth below, and the three have to stay equal for titles and cells to line up.
  rowsRect.sizeDelta = {sheetWidth - 20, 0};
  scroll.content = &rowsRect;
  scroll.viewport = viewport.rectTransform();
  // The table starts without rows; the modal receives the content rectangle, the scroller and the
  // row measures to work with.
  modal.rows = &rowsRect;
  modal.scrollRect = &scroll;
  modal.rowWidth = sheetWidth - 20;
  modal.rowHeight = TableLine;
  modal.fontSize = TableFont;
  const PanelKit::LabelledButton copy = DialogButton(modal, board, "CopyButton", "button_wide.svg", {0, 70},
                                                     {780, 130}, "general.statisticsDialogCopyToClipboard");
  copy.button->onClick.AddListener([&modal] { modal.CopyToClipboard(); });
  object.SetActive(false);
  return modal;
}

ImprintModal& BuildImprint(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "ImprintModal");
  auto& modal = object.AddComponent<ImprintModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {L::PanelWidth, ImprintHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  modal.staticLabels.push_back({frame.title, "general.imprintDialogTitle"});
  // Offsets count down from the board's top, and each box has to end before the next begins: this
  // one spans 140 to 320 and the version line starts at 330. A taller text means moving the ones
  // below.
  Caption(modal, board, "Studio", "bazaar.imprint.studio", L::FontHeading + 4, {0, -140},
          {L::InnerWidth, 180}, false);
  // Not registered in staticLabels, as it has no fixed text key; the modal gets the pointer
  // instead.
  modal.versionText = &Label(board, "Version", L::FontBody, Top, {0, -330}, {L::InnerWidth, 50},
                             PanelKit::TextMuted, engine::AlignTop);
  Caption(modal, board, "Credits", "bazaar.imprint.credits", L::FontBody, {0, -410}, {L::InnerWidth, 250},
          false);
  Caption(modal, board, "Contact", "bazaar.imprint.contact", L::FontBody, {0, -680}, {L::InnerWidth, 130},
          false);
  const PanelKit::LabelledButton ok = DialogButton(modal, board, "CloseButtonBottom", "button_green.svg",
                                                   {0, 70}, {400, 120}, "bazaar.imprint.close");
  ok.button->onClick.AddListener([&modal] { modal.Close(); });
  object.SetActive(false);
  return modal;
}

FeedbackModal& BuildFeedback(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "FeedbackModal");
  auto& modal = object.AddComponent<FeedbackModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {L::PanelWidth, FeedbackHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  modal.staticLabels.push_back({frame.title, "general.feedbackDialog.title"});
  // Handed to the modal without a text key, so unlike the title and the buttons it is not covered
  // by staticLabels.
  modal.content = &Label(board, "Content", L::FontBody + 4, Top, {0, -140}, {L::InnerWidth, 520},
                         PanelKit::TextDark, engine::AlignTop);
  const PanelKit::LabelledButton give =
      DialogButton(modal, board, "GiveFeedbackButton", "button_wide.svg", {0, 230}, {640, 130},
                   "general.feedbackDialog.giveFeedback");
  give.button->onClick.AddListener([&modal] { modal.GiveFeedback(); });
  const PanelKit::LabelledButton later = DialogButton(modal, board, "LaterButton", "button_green.svg",
                                                      {0, 80}, {400, 110}, "general.feedbackDialog.later");
  // Only closes the dialog, while the button above goes through GiveFeedback.
  later.button->onClick.AddListener([&modal] { modal.Close(); });
  object.SetActive(false);
  return modal;
}

SettingsModal& BuildSettings(engine::GameObject& modals, GlobalState& root, StatisticsModal& statistics,
                             ImprintModal& imprint, FeedbackModal& feedback) {
  engine::GameObject& object = DialogObject(modals, "SettingsModal");
  auto& modal = object.AddComponent<SettingsModal>();
  // The height for one row is just a start: every row added below resizes the board, which reaches
  // 942 with the six rows built here.
  const PanelKit::Frame frame = PanelKit::BuildFrame(
      object, modal, {L::PanelWidth, SettingsRows::BoardHeightFor(1)}, "panel_frame.svg");
  modal.staticLabels.push_back({frame.title, "general.settingsDialogTitle"});
  modal.checkboxChecked = PanelKit::Sprite("checkbox_checked.svg");
  modal.checkboxUnchecked = PanelKit::Sprite("checkbox_unchecked.svg");
  // The pointers are copied once, so the root's audio sources must be set before this runs; a
  // later replacement would not reach the dialog. If one is null, the dialog falls back on the
  // choice in the game record.
  modal.musicAudioSource = root.musicAudioSource;
  modal.sfxAudioSource = root.sfxAudioSource;
  modal.statisticsModal = &statistics;
  modal.imprintModal = &imprint;
  modal.feedbackModal = &feedback;
  // The modal owns the list, which refers back to the modal and its board. Keeping it there lets
  // PreferenceRows::Build append further rows later.
  modal.rows = std::make_unique<SettingsRows>(modal, *frame.board);
  SettingsRows& rows = *modal.rows;
  // The rows appear in the order of these calls, so moving a call moves its row.
  modal.musicCheckbox =
      rows.AddCheckbox("Music", "general.settingsDialogMusic", [&modal] { modal.ToggleMusic(); }).checkbox;
  modal.sfxCheckbox =
      rows.AddCheckbox("SFX", "general.settingsDialogSFX", [&modal] { modal.ToggleSFX(); }).checkbox;
  rows.AddButton("PrivacyPolicy", "general.settingsDialogPrivacyPolicy",
                 "general.settingsDialogPrivacyPolicyOpen", [&modal] { modal.OpenPrivacyPolicy(); });
  rows.AddButton("Statistics", "general.settingsDialogStatistics", "general.settingsDialogStatisticsOpen",
                 [&modal] { modal.OpenStatistics(); });
  rows.AddButton("Imprint", "general.settingsDialogImprint", "general.settingsDialogImprintOpen",
                 [&modal] { modal.OpenImprint(); });
  // Shares its button text with the imprint row, so changing that text changes both buttons.
  rows.AddButton("Feedback", "bazaar.settings.feedback", "general.settingsDialogImprintOpen",
                 [&modal] { modal.OpenFeedback(); });
  object.SetActive(false);
  return modal;
}

// The gear at the right end of the HUD's top bar.
TrackedButton* BuildSettingsButton(engine::GameObject& hud, SettingsModal& settings,
                                   const DialogRequests& dialogs) {
  // Without a top bar the gear is attached to the HUD itself, at the middle of its right edge.
  engine::GameObject* bar = hud.Find("TopBar");
  engine::GameObject& parent = bar ? *bar : hud;
  engine::Image& gear =
      engine::Ui::CreateImage(parent, "SettingsButton", PanelKit::Sprite("settings_button.svg"), Right,
                              {-22, 0}, {HudButtonSize, HudButtonSize});
  auto& button = gear.gameObject().AddComponent<TrackedButton>();
  // Links the button to the gear image as its graphic, as AddCheckbox does for its box.
  button.targetGraphic = &gear;
  // Settings and dialogs are captured by reference, so both must outlive the gear; isModalOpen is
  // read at the press, not at build time.
  button.onClick.AddListener([&settings, &dialogs] {
    // Dialogs cover the HUD with their backdrop; this only guards a press in the frame one opened.
    if (dialogs.isModalOpen) return;
    settings.Show();
  });
  return &button;
}

}  // namespace

// Needs ui.modals and ui.dialogs to be set, while ui.hud may be null, in which case no gear is
// built.
SettingsSceneObjects SettingsScene::Build(const UiSceneObjects& ui, GlobalState& root) {
  SettingsSceneObjects o;
  engine::GameObject& modals = *ui.modals;
  o.statisticsModal = &BuildStatistics(modals);
  o.imprintModal = &BuildImprint(modals);
  o.feedbackModal = &BuildFeedback(modals);
  o.settingsModal = &BuildSettings(modals, root, *o.statisticsModal, *o.imprintModal, *o.feedbackModal);
  if (ui.hud) o.settingsButton = BuildSettingsButton(*ui.hud, *o.settingsModal, *ui.dialogs);
  // Gives the router the same feedback dialog that the settings row opens, so both ways lead to
  // one instance.
  ui.dialogs->feedbackModal = o.feedbackModal;
  return o;
}
