/*
 * Builds four hidden dialogs and, where there is a HUD, the boost bar: the object trees, the
 * pointers from components to their widgets, and the click handlers. A dialog builder makes the
 * object under the modals node, adds its component, has PanelKit frame it, fills the board and
 * switches the object off. Build runs these builders, then hands the results to the root
 * reference, the router and the returned struct. The boost dialog has to exist before the bar,
 * which keeps a pointer to it.
 */
#include "ui/DialogScene.h"

#include <initializer_list>
#include <string>

#include "economy/GlobalConstants.h"
#include "market/MarketText.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "state/GlobalState.h"
#include "ui/DialogRouter.h"
#include "ui/IdleModal.h"
#include "ui/ManagerItemRow.h"
#include "ui/ManagerModal.h"
#include "ui/MegaBoostBar.h"
#include "ui/MegaBoostModal.h"
#include "ui/PanelKit.h"
#include "ui/TrackedButton.h"
#include "ui/UiLayout.h"
#include "ui/UiScene.h"

namespace L = UiLayout;
using engine::Vector2;
using PanelKit::DialogObject;
using PanelKit::Label;

namespace {

// Anchors are fractions of the parent, with y running from 0 at the bottom to 1 at the top.
// Offsets from a top anchor are therefore negative to go down, and offsets from a bottom anchor
// positive to go up.
constexpr Vector2 TopLeft{0.0f, 1.0f};
constexpr Vector2 Top{0.5f, 1.0f};
constexpr Vector2 Bottom{0.5f, 0.0f};
constexpr Vector2 Centre{0.5f, 0.5f};

// Layout of the dialogs (canvas units of the 1080 x 1920 reference).
constexpr float SmallWidth = 960.0f;
constexpr float IdleHeight = 980.0f;
constexpr float BoostHeight = 1000.0f;
// The viewport height in BuildManagerModal is worked out from the same 1640, written there as a
// literal, so the two have to change together.
constexpr float ManagerHeight = 1640.0f;
constexpr float RowWidth = 820.0f;
constexpr float RowHeight = 270.0f;
// Distance from one row's top to the next: the 270 of the row plus a gap of 12.
constexpr float RowStep = 282.0f;
constexpr float RowIcon = 150.0f;
constexpr float RowButtonWidth = 230.0f;
constexpr float RowButtonHeight = 80.0f;
constexpr float BarWidth = 300.0f;
constexpr float BarHeight = 100.0f;

// Creates a label whose wording is fixed. The text is not set here: the label and its key go on
// the dialog's staticLabels, so the label must live as long as the dialog.
engine::RichText& Caption(ModalDialog& dialog, engine::GameObject& parent, const std::string& name,
                          const std::string& key, float size, Vector2 anchor, Vector2 position, Vector2 box,
                          engine::Color color, int alignment, bool bold) {
  engine::RichText& text = Label(parent, name, size, anchor, position, box, color, alignment, bold);
  dialog.staticLabels.push_back({&text, key});
  return text;
}

// A reward button: the video mark left of the label, and the loading text in its place.
struct VideoButton {
  // The video mark and the loading text are children of this button's image, so they move and hide
  // with it.
  PanelKit::LabelledButton button;
  engine::Image* video = nullptr;
  engine::RichText* loading = nullptr;
};
// Creates both looks of the button, ready and loading, without choosing between them. The choice
// is the dialog's: IdleModal::RefreshAdButton, for one, shows the label and mark when a video is
// ready and the loading text otherwise.
VideoButton CreateVideoButton(engine::GameObject& board, Vector2 position, Vector2 size) {
  VideoButton v;
  v.button = PanelKit::CreateButton(board, "AdButton", "button_wide.svg", Bottom, position, size, 40.0f);
  auto& rect = *v.button.label->rectTransform();
  // Makes room for the mark at the left edge: on a button 640 wide the label becomes 500 wide and
  // moves 50 to the right.
  rect.anchoredPosition.x = 50;
  rect.sizeDelta.x = size.x - 140;
  v.video = &engine::Ui::CreateImage(v.button.image->gameObject(), "VideoImage",
                                     PanelKit::Sprite("video.svg"), {0.0f, 0.5f}, {40, 4}, {100, 80});
  // Takes nearly the whole button, since label and mark are hidden while it shows.
  v.loading = &Label(v.button.image->gameObject(), "AdTextLoading", 40.0f, Centre, {0, 4},
                     {size.x - 40, size.y - 12}, PanelKit::TextMuted, engine::AlignCenter, true);
  v.loading->wordWrap = false;
  return v;
}

// The returned reference stays valid as long as the dialog object under `modals` does.
IdleModal& BuildIdleModal(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "IdleModal");
  auto& modal = object.AddComponent<IdleModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {SmallWidth, IdleHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  modal.staticLabels.push_back({frame.title, "idleDialog.title"});
  engine::Image& icon = engine::Ui::CreateImage(
      board, "CoinIcon", engine::Assets::LoadSprite("hud/item_coin.svg"), Top, {0, -120}, {200, 200});
  icon.preserveAspect = true;
  // Not a static label: IdleModal::BuildContent writes the time away and the amount into it for
  // each showing.
  modal.dialogContent = &Label(board, "DialogContent", L::FontBody + 4, Top, {0, -350}, {L::InnerWidth, 300},
                               PanelKit::TextDark, engine::AlignTop);
  const VideoButton video = CreateVideoButton(board, {0, 230}, {640, 130});
  // The ad button's label is left out of staticLabels too, because RefreshAdButton sets its text
  // together with its colour.
  modal.adButton = video.button;
  modal.videoImage = video.video;
  modal.adTextLoading = video.loading;
  modal.activeTextColor = GlobalConstants::TextColorButtonEnabled;
  modal.inactiveTextColor = GlobalConstants::TextColorGreenButtonDisabled;
  // The handler keeps a reference to the component. That holds because the button sits in the
  // dialog's own tree and goes when the dialog goes.
  modal.adButton.button->onClick.AddListener([&modal] { modal.TriggerAd(); });
  modal.collectButton =
      PanelKit::CreateButton(board, "CollectButton", "button_green.svg", Bottom, {0, 80}, {400, 110}, 40.0f);
  modal.staticLabels.push_back({modal.collectButton.label, "idleDialog.collectButton"});
  // Pays the single amount and closes. The hiding that follows asks for payment again, but by then
  // nothing is pending, so the player is paid once.
  modal.collectButton.button->onClick.AddListener([&modal] { modal.Collect(false); });
  // Switched off last, with all pointers and handlers in place, so the first showing finds a
  // complete dialog.
  object.SetActive(false);
  return modal;
}

// Same pattern as the idle dialog, but the reward button is the one action built on the board;
// there is no plain collect button.
MegaBoostModal& BuildMegaBoostModal(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "MegaBoostModal");
  auto& modal = object.AddComponent<MegaBoostModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {SmallWidth, BoostHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  modal.staticLabels.push_back({frame.title, "general.megaboostDialogTitle"});
  engine::Image& badge = engine::Ui::CreateImage(board, "BoostPanel", PanelKit::Sprite("boost_badge.svg"),
                                                 Top, {0, -120}, {300, 300});
  engine::RichText& times = Label(badge.gameObject(), "Times", 96.0f, Centre, {0, -6}, {240, 140},
                                  engine::Color::FromRgb(0xd2462e), engine::AlignCenter, true);
  // The two bytes are the UTF-8 form of the multiplication sign, giving "2×". It is set directly,
  // without a text key, as it reads the same in every language. A hex digit typed straight after
  // the last escape would become part of it.
  times.SetText("2\xC3\x97");
  // Sits on the badge object itself, so it can animate the badge together with the text inside it.
  modal.megaBoostActivationPanelAnimator = &badge.gameObject().AddComponent<engine::Animator>();
  Caption(modal, board, "Claim", "general.megaboostDialogClaim", L::FontBody + 6, Top, {0, -450},
          {L::InnerWidth, 180}, PanelKit::TextDark, engine::AlignTop, true);
  const VideoButton video = CreateVideoButton(board, {0, 110}, {640, 130});
  modal.adButton = video.button;
  modal.videoImage = video.video;
  modal.adTextLoading = video.loading;
  modal.adButton.button->onClick.AddListener([&modal] { modal.TriggerAd(); });
  object.SetActive(false);
  return modal;
}

// One row of the manager dialogs: potion, name, bonus pairs, time texts and the three buttons.
ManagerItemRow& BuildManagerRow(engine::GameObject& parent) {
  // Placed at the parent's origin; moving the row to its place in a list is left to the caller.
  engine::Image& back = engine::Ui::CreateImage(parent, "ManagerItemRow", PanelKit::Sprite("row_back.svg"),
                                                Top, {0, 0}, {RowWidth, RowHeight});
  engine::GameObject& r = back.gameObject();
  auto& row = r.AddComponent<ManagerItemRow>();
  engine::Image& slot = engine::Ui::CreateImage(r, "IconWrapper", PanelKit::Sprite("icon_slot.svg"),
                                                {0.0f, 0.5f}, {20, 0}, {RowIcon + 20, RowIcon + 20});
  row.iconWrapper = &slot.gameObject();
  // Has no sprite yet, as the template does not know which manager the row will show.
  row.managerIcon = &engine::Ui::CreateImage(slot.gameObject(), "ManagerIcon", nullptr, Centre, {0, 0},
                                             {RowIcon - 20, RowIcon - 20});
  row.managerIcon->preserveAspect = true;
  // Has the icon's size and centre, so that given the same sprite it darkens exactly the icon's
  // shape.
  row.cooldownOverlay =
      &engine::Ui::CreateImage(slot.gameObject(), "CooldownOverlay", nullptr, Centre, {0, 0},
                               {RowIcon - 20, RowIcon - 20}, engine::Color{0.1f, 0.1f, 0.1f, 0.6f});
  row.cooldownOverlay->preserveAspect = true;
  row.cooldownOverlay->type = engine::ImageFilled;
  row.cooldownOverlay->fillMethod = engine::FillRadial360;
  // Nothing of the overlay is drawn at 0; a value of 0.25 would cover a quarter of the circle.
  row.cooldownOverlay->fillAmount = 0.0f;
  engine::GameObject& times = slot.gameObject().CreateChild("TimeDisplayWrapper");
  // Fills the slot, so the tag below can be anchored to the slot's lower edge.
  times.AddComponent<engine::RectTransform>().Stretch();
  row.timeDisplayWrapper = &times;
  // The time left on a dark tag across the lower part of the potion, so the light digits stay readable
  // on any potion's colours.
  engine::Image& tag = engine::Ui::CreateImage(times, "TimeTag", PanelKit::Sprite("tooltip.svg"),
                                               {0.5f, 0.0f}, {0, 6}, {RowIcon + 8, 58});
  // Decoration must not catch presses meant for what lies under it.
  tag.raycastTarget = false;
  // This text and the cooldown text share one rectangle, so showing both at once would print them
  // over each other.
  row.activeTimeText = &Label(tag.gameObject(), "ActiveTimeText", 38.0f, Centre, {0, 0}, {RowIcon, 58},
                              engine::Color::FromRgb(0xfff6cf), engine::AlignCenter, true);
  row.cooldownTimeText = &Label(tag.gameObject(), "CooldownTimeText", 38.0f, Centre, {0, 0}, {RowIcon, 58},
                                engine::Color::FromRgb(0xfff6cf), engine::AlignCenter, true);
  // Text starts at 20 + 150 + 40 = 210, which is 20 to the right of the slot's edge at 190.
  const float textX = 20 + RowIcon + 40;
  // 820 - 210 - 230 - 30 = 350, so the text column ends at 560, 10 before the buttons begin at
  // 570.
  const float textWidth = RowWidth - textX - RowButtonWidth - 30;
  // Wider than the text column (590): it runs on above the buttons, which therefore have to start
  // lower than its bottom edge at 62.
  row.title = &Label(r, "Title", L::FontBody, TopLeft, {textX, -14}, {RowWidth - textX - 20, 48},
                     PanelKit::TextDark, engine::AlignLeft, true);
  row.title->wordWrap = false;
  for (int i = 0; i < ManagerItemRow::BonusTextCount; ++i) {
    const bool value = i % 2 == 1;
    const int line = i / 2;  // label and value share a line
    const float y = -72.0f - 56.0f * static_cast<float>(line);
    // The label reads from the left and the value ends at the right, so a long label ("Upgradekosten:")
    // and a short value ("-30%") share the line without running into each other.
    row.bonusTexts[static_cast<std::size_t>(i)] =
        &Label(r, "BonusText" + std::to_string(i), L::FontSmall, TopLeft,
               {value ? textX + textWidth * 0.5f - 10 : textX, y},
               {value ? textWidth * 0.5f : textWidth * 0.75f, 44},
               value ? engine::Color::FromRgb(0x007114) : PanelKit::TextMuted,
               value ? engine::AlignRight : engine::AlignLeft, value);
    row.bonusTexts[static_cast<std::size_t>(i)]->wordWrap = false;
  }
  // Creates a button at the row's right edge, `y` being measured from the row's middle. Its text
  // is looked up once, here, and is not registered anywhere for a later redraw.
  const auto button = [&r](const std::string& name, const std::string& key, float y) {
    PanelKit::LabelledButton b = PanelKit::CreateButton(r, name, "button_green.svg", {1.0f, 0.5f}, {-20, y},
                                                        {RowButtonWidth, RowButtonHeight}, 32.0f);
    b.label->SetText(MarketText(key, {}));
    return b;
  };
  // Below the title, which spans the row.
  row.assignButton = button("AssignButton", "manager.dialogButtonAssign", -40);
  // Activate covers 100 to 180 from the row's top and unassign 187 to 267, so they fit together.
  // Assign covers 135 to 215 and overlaps both, so it cannot be shown beside them.
  row.activateButton = button("ActivateButton", "manager.dialogButtonActivate", -5);
  row.unassignButton = button("UnassignButton", "manager.dialogButtonUnassign", -92);
  row.assignButton.button->onClick.AddListener([&row] { row.OnAssign(); });
  row.activateButton.button->onClick.AddListener([&row] { row.OnActivate(); });
  row.unassignButton.button->onClick.AddListener([&row] { row.OnUnassign(); });
  return row;
}

// Shared by the market and the pier manager dialogs. `Modal` needs no common base for the fields
// and OnBuy used here: a type lacking one of them fails to compile.
template <class Modal>
Modal& BuildManagerModal(engine::GameObject& modals, const std::string& name) {
  engine::GameObject& object = DialogObject(modals, name);
  auto& modal = object.AddComponent<Modal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {L::PanelWidth, ManagerHeight}, "panel_frame.svg");
  engine::GameObject& board = *frame.board;
  // The manager dialogs keep the frame's close button; the idle and boost builders do not take it
  // over.
  modal.closeButton = frame.closeButton;
  modal.staticLabels.push_back({frame.title, "manager.dialogTitle"});
  // No row is built here. The dialog receives the function that builds one and can call it for as
  // many managers as it has to show, under whichever wrapper it passes.
  modal.rowTemplate = [](engine::GameObject& parent) -> ManagerItemRow& { return BuildManagerRow(parent); };
  modal.rowStep = RowStep;
  Caption(modal, board, "AssignedTitle", "manager.dialogSubTitleAssigned", L::FontHeading, TopLeft,
          {L::Inset, -110}, {L::InnerWidth, 56}, PanelKit::TextDark, engine::AlignLeft, true);
  // Empty holder for the assigned manager's row, exactly one row in size.
  engine::RectTransform& assigned =
      engine::Ui::CreatePanel(board, "AssignedItemRowWrapper", Top, {0, -176}, {RowWidth, RowHeight});
  modal.assignedItemRowWrapper = &assigned.gameObject();
  Caption(modal, board, "AvailableTitle", "manager.dialogSubTitleAvailable", L::FontHeading, TopLeft,
          {L::Inset, -440}, {L::InnerWidth, 56}, PanelKit::TextDark, engine::AlignLeft, true);
  // The available list scrolls inside its viewport.
  const float viewportHeight = 1640.0f - 506.0f - 260.0f;
  // The height comes to 874, so the list ends at 1380 and leaves 260 free at the bottom. The buy
  // button reaches up to 240 there.
  engine::RectTransform& viewport =
      engine::Ui::CreatePanel(board, "Viewport", Top, {0, -506}, {RowWidth + 20, viewportHeight});
  // Rows scrolled out of it are clipped: they never draw over the titles or below the frame.
  viewport.gameObject().AddComponent<engine::RectMask>();
  auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  // One row high to begin with. For n rows the content needs n * 282 - 12: three rows take 834 and
  // fit the viewport, four take 1116 and have to scroll.
  engine::RectTransform& content = engine::Ui::CreatePanel(viewport.gameObject(), "AvailableItemRowsWrapper",
                                                           Top, {0, 0}, {RowWidth, RowHeight});
  // With the pivot at the top, a change of height extends the content downwards and leaves the
  // first row in place.
  content.pivot = {0.5f, 1.0f};
  scroll.content = &content;
  scroll.viewport = &viewport;
  modal.scrollRect = &scroll;
  modal.availableItemRowsWrapper = &content.gameObject();
  modal.buyButton = PanelKit::CreateButton(board, "BuyButton", "button_wide.svg", Bottom, {0, 90}, {600, 150},
                                           L::FontButton);
  // Moves the label into the button's upper half, as the value text takes the lower half.
  auto& labelRect = *modal.buyButton.label->rectTransform();
  labelRect.anchoredPosition.y = 30;
  labelRect.sizeDelta.y = 60;
  modal.staticLabels.push_back({modal.buyButton.label, "manager.dialogBuy"});
  // Kept out of staticLabels because it shows a value, not a fixed wording.
  modal.buyValueText = &Label(modal.buyButton.image->gameObject(), "BuyValueText", 44.0f, Centre, {0, -28},
                              {560, 60}, GlobalConstants::TextColorButtonEnabled, engine::AlignCenter, true);
  modal.buyValueText->wordWrap = false;
  modal.buyButton.button->onClick.AddListener([&modal] { modal.OnBuy(); });
  object.SetActive(false);
  return modal;
}

// The bar stores the addresses of `modal` and `dialogs`, so both must outlive it.
MegaBoostBar& BuildMegaBoostBar(engine::GameObject& hud, MegaBoostModal& modal,
                                const DialogRequests& dialogs) {
  engine::GameObject& object = hud.CreateChild("MegaBoostBar");
  object.AddComponent<engine::RectTransform>();
  auto& rect = *object.GetComponent<engine::RectTransform>();
  // With both anchors on one point the rectangle does not stretch with the HUD, and sizeDelta is
  // its actual size.
  rect.anchorMin = rect.anchorMax = TopLeft;
  rect.pivot = TopLeft;
  // Directly under the top bar: its margin and height plus a gap of 8.
  rect.anchoredPosition = {L::TopBarMargin, -L::TopBarMargin - L::TopBarHeight - 8};
  rect.sizeDelta = {BarWidth, BarHeight};
  auto& bar = object.AddComponent<MegaBoostBar>();
  bar.megaBoostModal = &modal;
  bar.dialogs = &dialogs;
  bar.activateButton = PanelKit::CreateButton(object, "ActivateButton", "button_green.svg", Centre, {0, 0},
                                              {BarWidth, BarHeight}, 40.0f);
  bar.activateButton.button->onClick.AddListener([&bar] { bar.OnActivate(); });
  // Covers the same rectangle as the activate button, so the two take turns in one place.
  engine::Image& display = engine::Ui::CreateImage(object, "CooldownDisplay", PanelKit::Sprite("tooltip.svg"),
                                                   Centre, {0, 0}, {BarWidth, BarHeight});
  engine::Ui::CreateImage(display.gameObject(), "Badge", PanelKit::Sprite("boost_badge.svg"), {0.0f, 0.5f},
                          {4, 0}, {88, 88});
  // Shifted right and narrowed by 100 to keep clear of the badge at the left end.
  bar.timerText =
      &Label(display.gameObject(), "TimerText", 44.0f, Centre, {40, 2}, {BarWidth - 100, BarHeight},
             engine::Color::FromRgb(0xf2c94c), engine::AlignCenter, true);
  bar.timerText->wordWrap = false;
  bar.cooldownDisplay = &display.gameObject();
  // The bar starts with the button visible and no cooldown.
  display.gameObject().SetActive(false);
  return bar;
}

}  // namespace

// `ui.modals` and `ui.dialogs` must be set, as both are used unchecked. `ui.hud` may be null;
// megaBoostBar then stays null in the result.
DialogSceneObjects DialogScene::Build(const UiSceneObjects& ui) {
  DialogSceneObjects o;
  engine::GameObject& modals = *ui.modals;
  o.idleModal = &BuildIdleModal(modals);
  o.megaBoostModal = &BuildMegaBoostModal(modals);
  o.marketManagerModal = &BuildManagerModal<MarketManagerModal>(modals, "MarketManagerModal");
  o.pierManagerModal = &BuildManagerModal<PierManagerModal>(modals, "PierManagerModal");
  if (ui.hud) o.megaBoostBar = &BuildMegaBoostBar(*ui.hud, *o.megaBoostModal, *ui.dialogs);
  // The element type is spelled out because the pointers are of different classes, from which no
  // common type would be deduced. Without a root, IdleModal::Pay refuses and the money stays
  // pending.
  for (ModalDialog* dialog : std::initializer_list<ModalDialog*>{o.idleModal, o.megaBoostModal,
                                                                 o.marketManagerModal, o.pierManagerModal})
    dialog->root = ui.root;
  DialogRouter& dialogs = *ui.dialogs;
  // One idle dialog serves both of the router's idle entries. The boost dialog gets no entry here;
  // the bar reaches it through its own pointer.
  dialogs.idleModal = o.idleModal;
  dialogs.idleCashDialog = o.idleModal;
  dialogs.marketManagerModal = o.marketManagerModal;
  dialogs.pierManagerModal = o.pierManagerModal;
  return o;
}
