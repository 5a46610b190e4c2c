/*
 * Builds the notice about a changed variant, the bottleneck hint and the developer panel, and on
 * debug devices also a DEV button and a log window. The dialog builders follow one pattern: add
 * the component to a new object under the modals, frame it, register its captions, wire its
 * buttons and return it hidden. Build then connects the results to the router and the root, which
 * has to happen before a dialog is first opened.
 */
#include "ui/NoticeScene.h"

#include <string>

#include "economy/GlobalConstants.h"
#include "economy/PseudoCash.h"
#include "localization/LocalizedTextComponent.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "ui/BottleneckWorkshopsHintModal.h"
#include "ui/DevModal.h"
#include "ui/DialogRouter.h"
#include "ui/LogScreen.h"
#include "ui/PanelKit.h"
#include "ui/TrackedButton.h"
#include "ui/UiLayout.h"
#include "ui/UiScene.h"
#include "ui/VariantChangedModal.h"

namespace L = UiLayout;
using engine::Vector2;
using PanelKit::DialogObject;
using PanelKit::Label;

namespace {

// Anchor points as fractions of the parent, x from the left and y from the bottom. An offset from
// Top therefore needs a negative y to lie inside the parent, and one from Bottom a positive y.
constexpr Vector2 Top{0.5f, 1.0f};
constexpr Vector2 Bottom{0.5f, 0.0f};
constexpr Vector2 Centre{0.5f, 0.5f};
constexpr Vector2 BottomLeft{0.0f, 0.0f};

// Layout (canvas units of the 1080 x 1920 reference).
constexpr float NoticeWidth = 960.0f;
// The board heights are fixed and do not follow the text, so a longer caption or another row of
// buttons needs a larger value here.
constexpr float VariantHeight = 1100.0f;
constexpr float NoticeButtonWidth = 360.0f;
constexpr float NoticeButtonHeight = 120.0f;
constexpr float HintHeight = 900.0f;
constexpr float DevHeight = 980.0f;
constexpr float DevButtonWidth = 390.0f;
constexpr float DevButtonHeight = 110.0f;
// A button's height of 110 plus a gap of 30; it must stay above DevButtonHeight or the rows
// overlap.
constexpr float DevRowStep = 140.0f;
constexpr float DevCornerX =
    100.0f;  // the DEV button's middle from the bottom left; the log's button beside it
constexpr float DevCornerY = 130.0f;
constexpr int LogCanvasSortingOrder = 200;  // over everything, the story overlay included

VariantChangedModal& BuildVariantChangedModal(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "VariantChangedModal");
  auto& modal = object.AddComponent<VariantChangedModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {NoticeWidth, VariantHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  // Only the key is stored here. ModalDialog writes the text at each opening, so the caption
  // follows a locale changed in between.
  modal.staticLabels.push_back({frame.title, "general.variantChanged.title"});
  // The gift: the coin and its amount, side by side.
  engine::Image& icon = engine::Ui::CreateImage(
      board, "GiftIcon", engine::Assets::LoadSprite("hud/item_coin.svg"), Top, {-110, -110}, {150, 150});
  icon.preserveAspect = true;
  engine::RichText& gift = Label(board, "GiftAmount", 72.0f, Top, {110, -122}, {300, 130},
                                 engine::Color::FromRgb(0x007114), engine::AlignLeft, true);
  // Keeps a long amount on one line beside the coin.
  gift.wordWrap = false;
  modal.giftText = &gift;  // written when shown, in the run's number notation
  engine::RichText& content = Label(board, "Content", L::FontBody, Top, {0, -290}, {L::InnerWidth, 640},
                                    PanelKit::TextDark, engine::AlignTop);
  modal.staticLabels.push_back({&content, "general.variantChanged.content"});
  // The two buttons mirror each other about the middle: 360 / 2 + 30 puts them at 210 and -210,
  // which leaves 60 between them.
  const PanelKit::LabelledButton ok = modal.okButton =
      PanelKit::CreateButton(board, "OkButton", "button_green.svg", Bottom, {NoticeButtonWidth / 2 + 30, 80},
                             {NoticeButtonWidth, NoticeButtonHeight}, L::FontButton);
  modal.staticLabels.push_back({ok.label, "general.variantChanged.ok"});
  // The lambda refers to the component itself, not to this function's local name for it, so it
  // stays valid after the return for as long as the component lives.
  ok.button->onClick.AddListener([&modal] { modal.Close(); });
  const PanelKit::LabelledButton feedback = modal.feedbackButton = PanelKit::CreateButton(
      board, "FeedbackButton", "button_wide.svg", Bottom, {-NoticeButtonWidth / 2 - 30, 80},
      {NoticeButtonWidth, NoticeButtonHeight}, L::FontButton);
  modal.staticLabels.push_back({feedback.label, "general.variantChanged.giveFeedback"});
  feedback.button->onClick.AddListener([&modal] { modal.GiveFeedback(); });
  // Handed over hidden; activating the object later is what opens the dialog, with its sound, log
  // entry and place in the stack.
  object.SetActive(false);
  return modal;
}

BottleneckWorkshopsHintModal& BuildBottleneckModal(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "BottleneckWorkshopsHintModal");
  auto& modal = object.AddComponent<BottleneckWorkshopsHintModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {NoticeWidth, HintHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  modal.staticLabels.push_back({frame.title, "general.tutorialBottleNeckTipTitle"});
  engine::Image& icon =
      engine::Ui::CreateImage(board, "UpgradeIcon", engine::Assets::LoadSprite("market/upgrade_arrow.svg"),
                              Top, {0, -110}, {170, 170});
  icon.preserveAspect = true;
  engine::RichText& content = Label(board, "Content", L::FontBody + 4, Top, {0, -320}, {L::InnerWidth, 340},
                                    PanelKit::TextDark, engine::AlignTop);
  modal.staticLabels.push_back({&content, "general.tutorialBottleNeckTipContent"});
  // The only button, so it sits in the middle and can be wider, 400 instead of 360.
  const PanelKit::LabelledButton ok =
      PanelKit::CreateButton(board, "SubmitButton", "button_green.svg", Bottom, {0, 80},
                             {NoticeButtonWidth + 40, NoticeButtonHeight}, L::FontButton);
  modal.staticLabels.push_back({ok.label, "general.tutorialBottleNeckTipSubmitButton"});
  ok.button->onClick.AddListener([&modal] { modal.Close(); });
  object.SetActive(false);
  return modal;
}

DevModal& BuildDevModal(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "DevModal");
  auto& modal = object.AddComponent<DevModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {NoticeWidth, DevHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  // This dialog's captions are localized like the others; only the version line is left for
  // DevModal to fill.
  modal.staticLabels.push_back({frame.title, "bazaar.dev.title"});
  // The variant makes it long: one line in a smaller font.
  modal.versionText = &Label(board, "VersionText", 25.0f, Top, {0, -120}, {900, 50}, PanelKit::TextMuted,
                             engine::AlignCenter);
  modal.versionText->wordWrap = false;
  // One button of the panel: its object's name, its caption's key and the DevModal method that a
  // tap calls.
  struct Entry {
    const char* name;
    const char* key;
    void (DevModal::*action)();
  };
  // The order here is the order on the board, left to right and then down. Ten entries fill five
  // rows, with y running from -230 to -790; a further pair would land at -930 on a board 980 high,
  // so DevHeight would have to grow with it.
  const Entry entries[] = {
      {"CashHalf", "bazaar.dev.cashHalf", &DevModal::CheatCashHalf},
      {"CashDouble", "bazaar.dev.cashDouble", &DevModal::CheatCashDouble},
      {"Fps10", "bazaar.dev.fps10", &DevModal::FPS10},
      {"Fps20", "bazaar.dev.fps20", &DevModal::FPS20},
      {"Fps30", "bazaar.dev.fps30", &DevModal::FPS30},
      {"FpsInfinite", "bazaar.dev.fpsUnlimited", &DevModal::FPSInfinite},
      {"SkipSessionBlocker", "bazaar.dev.skipBridge", &DevModal::SkipSessionBlockerCooldown},
      {"SkipMegaBoost", "bazaar.dev.skipBoost", &DevModal::SkipMegaBoostCooldown},
      {"LogWindow", "bazaar.dev.log", &DevModal::ToggleLogWindow},
      {"BottleneckHint", "bazaar.dev.bottleneckHint", &DevModal::ShowBottleneckHint},
  };
  int i = 0;
  for (const Entry& e : entries) {
    // Entry 3 (FPS20) gets column 1 and row 1, so x = 390 / 2 + 15 = 210 and y = -230 - 140 =
    // -370.
    const int column = i % 2, row = i / 2;
    const float x = column == 0 ? -(DevButtonWidth / 2 + 15) : DevButtonWidth / 2 + 15;
    const PanelKit::LabelledButton b = PanelKit::CreateButton(
        board, e.name, "button_green.svg", Top, {x, -230 - DevRowStep * static_cast<float>(row)},
        {DevButtonWidth, DevButtonHeight}, L::FontButton - 4);
    modal.staticLabels.push_back({b.label, e.key});
    // The action is copied into the lambda because the entries array is gone once this function
    // returns, while the modal lives on and is held by reference.
    b.button->onClick.AddListener([&modal, action = e.action] { (modal.*action)(); });
    ++i;
  }
  object.SetActive(false);
  return modal;
}

// The "DEV" button at the bottom left, over the river, above the frame-rate counter.
TrackedButton& BuildDevButton(engine::GameObject& hud, DevModal& dev, const DialogRequests& dialogs) {
  const PanelKit::LabelledButton b = PanelKit::CreateButton(hud, "DevButton", "button_green.svg", BottomLeft,
                                                            {DevCornerX, DevCornerY}, {160, 84}, 34.0f);
  // Written once and directly, so this caption does not follow the locale.
  b.label->SetText("DEV");
  engine::GameObject& devObject = dev.gameObject();
  b.button->onClick.AddListener([&devObject, &dialogs] {
    // The panel's object is activated directly and not through a request to the router, so the
    // rule against opening it over another dialog has to be checked here. The router is held by
    // reference and must outlive the button.
    if (!dialogs.isModalOpen) devObject.SetActive(true);
  });
  return *b.button;
}

// A label outside the dialogs that follows the locale.
void Localized(engine::RichText& label, const char* key) {
  // These labels belong to no dialog that would redraw them at its opening, so each carries its
  // own component with the key. Without a SharedState the component is still added, but gets no
  // channel to listen to.
  SharedState* shared = SharedState::Instance();
  label.gameObject().AddComponent<LocalizedTextComponent>(
      shared ? &shared->channels.onLocaleChanged : nullptr, key);
}

// The log window over everything: the faded lines behind the game, shown on a dark board with its copy
// button while open; its small button (bottom right) shows and hides it.
LogScreen& BuildLogScreen(engine::World& world) {
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "LogCanvas", LogCanvasSortingOrder);
  canvas.fitReference = true;  // scaled like the main interface: the full width on narrow screens
  engine::GameObject& o = canvas.gameObject();
  // Starts with alpha 0, so nothing covers the game until the colour is changed.
  engine::Image& background = engine::Ui::CreateImage(o, "LogBackground", nullptr, Centre, {0, 0},
                                                      {1080, 1920}, engine::Color{0.95f, 0.93f, 0.86f, 0.0f});
  background.gameObject().GetComponent<engine::RectTransform>()->Stretch();
  engine::RectTransform& viewport = engine::Ui::CreatePanel(o, "LogViewport", Top, {0, -230}, {1020, 1460});
  auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  // The content is 6000 units high in a viewport of 1460, so only about a quarter of it is in view
  // at a time.
  engine::RectTransform& content =
      engine::Ui::CreatePanel(viewport.gameObject(), "LogContent", Top, {0, 0}, {1020, 6000});
  // With the pivot on the top edge and the anchor at the viewport's top, position 0 shows the
  // first lines, and the content extends downwards from there.
  content.pivot = {0.5f, 1.0f};
  scroll.content = &content;
  scroll.viewport = &viewport;
  engine::Text& text = engine::Ui::CreateText(content.gameObject(), "LogText", "", 24.0f, Top, {0, 0},
                                              {1000, 6000}, engine::Color{0, 0, 0, 0.4f});
  text.face = engine::FaceMono;
  text.alignment = engine::AlignTopLeft;
  // The text lies above the whole game, so it must not catch the taps meant for what is below it.
  text.raycastTarget = false;
  auto& screen = o.AddComponent<LogScreen>();
  screen.followEngineLog = true;
  screen.logText = &text;
  screen.scrollView = &scroll;
  // One image fills both roles, so a change made through either field shows on the same
  // background.
  screen.image = &background;
  screen.backgroundImage = &background;
  // The middles of the DEV, log and copy buttons lie at x = 100, 280 and 560. With widths of 160,
  // 160 and 360 this leaves 20 between neighbours, so a change of one width means moving the
  // buttons to its right.
  const PanelKit::LabelledButton toggle = PanelKit::CreateButton(
      o, "LogButton", "button_green.svg", BottomLeft, {DevCornerX + 180, DevCornerY}, {160, 84}, 34.0f);
  Localized(*toggle.label, "bazaar.logScreen.button");
  toggle.button->onClick.AddListener([&screen] { screen.OnLogScreenButton(); });
  screen.button = toggle.image;
  const PanelKit::LabelledButton copy = PanelKit::CreateButton(
      o, "ClipboardButton", "button_wide.svg", BottomLeft, {DevCornerX + 460, DevCornerY}, {360, 84}, 34.0f);
  Localized(*copy.label, "bazaar.logScreen.copy");
  copy.button->onClick.AddListener([&screen] { screen.CopyToClipboard(); });
  // The screen gets the button's whole object, not just its image, so image and caption can be
  // shown and hidden together.
  screen.clipboardButton = &copy.image->gameObject();
  return screen;
}

}  // namespace

// Needs ui.modals and ui.dialogs, which are dereferenced unchecked; ui.hud may be null, and then
// there is no DEV button.
NoticeSceneObjects NoticeScene::Build(const UiSceneObjects& ui, GlobalState& root) {
  NoticeSceneObjects o;
  engine::GameObject& modals = *ui.modals;
  o.variantChangedModal = &BuildVariantChangedModal(modals);
  DialogRouter& dialogs = *ui.dialogs;
  // The router holds plain pointers to the two notices, so it can show them on request but does
  // not own them.
  dialogs.variantChangedModal = o.variantChangedModal;
  o.variantChangedModal->root = &root;
  o.bottleneckModal = &BuildBottleneckModal(modals);
  dialogs.bottleneckWorkshopsHintModal = o.bottleneckModal;
  // The developer panel exists everywhere (it closes itself on other devices); its ways in only on
  // debug devices.
  o.devModal = &BuildDevModal(modals);
  // Unlike the two notices, the panel is not registered with the router here; it gets the router
  // instead, and the DEV button activates it directly.
  o.devModal->dialogs = &dialogs;
  o.devModal->root = &root;
  // On other devices devButton and logScreen are left as NoticeSceneObjects initialises them, so
  // users of the result must not count on them.
  if (GlobalConstants::DebugDevice()) {
    if (ui.hud) o.devButton = &BuildDevButton(*ui.hud, *o.devModal, dialogs);
    // The log window gets a canvas of its own in the world instead of a place under the modals, so
    // it is no dialog: it does not join the ModalStack, and the back key does not close it.
    o.logScreen = &BuildLogScreen(root.world());
  }
  return o;
}
