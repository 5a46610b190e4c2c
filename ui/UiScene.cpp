/*
 * Creates the market scene's interface objects in code and connects them. UiScene::Build goes top
 * down: event system, canvas, HUD, the dialogs under one modal root, then a separate loading
 * canvas. The helpers above it create widgets and store pointers to them in the dialog components,
 * whose own code fills in texts and sprites later. Button presses travel back through lambdas that
 * capture the dialog by reference. Dialogs are left inactive, and Build ends by giving them the
 * GlobalState and giving the router its panels. HudTopCover measures the finished HUD afterwards.
 */
#include "ui/UiScene.h"

#include <algorithm>
#include <string>

#include "market/VisitorFactory.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/InlineSprites.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/SafeAreaPanel.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "platform/widgets/UiEventSystem.h"
#include "state/GlobalState.h"
#include "ui/BuildingInfo.h"
#include "ui/BulkUpgradeSwitch.h"
#include "ui/DialogRouter.h"
#include "ui/ExactAmountTooltip.h"
#include "ui/Hud.h"
#include "ui/HudWidgets.h"
#include "ui/Inventory.h"
#include "ui/LoadingScreen.h"
#include "ui/ModalStack.h"
#include "ui/PanelKit.h"
#include "ui/StatFlash.h"
#include "ui/SupplierInfo.h"
#include "ui/TrackedButton.h"
#include "ui/UiLayout.h"

namespace L = UiLayout;
using engine::Vector2;
using PanelKit::DialogObject;
using PanelKit::Label;

namespace {

// Anchors are fractions of the parent with the origin at the bottom left, so y = 1 is the top
// edge. Offsets from a top anchor are therefore negative to go down, and offsets from a right
// anchor negative to go left.
constexpr Vector2 TopLeft{0.0f, 1.0f};
constexpr Vector2 TopRight{1.0f, 1.0f};
constexpr Vector2 Centre{0.5f, 0.5f};

// Creates a label whose text comes from a key. No text is set here: the pair of label and key goes
// into the dialog's staticLabels. The list keeps a plain pointer, so the label has to live as long
// as the dialog uses the list. The label is returned so that callers can still adjust it, as
// BuildRow does with wordWrap.
engine::RichText& Caption(ModalDialog& dialog, engine::GameObject& parent, const std::string& name,
                          const std::string& key, float size, Vector2 anchor, Vector2 position, Vector2 box,
                          engine::Color color, int alignment, bool bold) {
  engine::RichText& text = Label(parent, name, size, anchor, position, box, color, alignment, bold);
  dialog.staticLabels.push_back({&text, key});
  return text;
}

// A progress bar: the track with a horizontally filled bar inside; returns the fill.
engine::Image& ProgressBar(engine::GameObject& parent, const std::string& name, Vector2 position,
                           Vector2 size) {
  engine::Image& back = engine::Ui::CreateImage(
      parent, name, engine::Assets::LoadSprite("market/progress_back.svg"), TopLeft, position, size);
  // Centred and 12 units smaller both ways, so 6 units of the track stay visible on each side.
  engine::Image& fill = engine::Ui::CreateImage(back.gameObject(), "Fill",
                                                engine::Assets::LoadSprite("market/progress_fill.svg"),
                                                Centre, {0, 0}, {size.x - 12, size.y - 12});
  // As a filled image the bar keeps its full rectangle and shows only the share in fillAmount,
  // from 0 to 1. Progress is changed through fillAmount, not through the size.
  fill.type = engine::ImageFilled;
  fill.fillMethod = engine::FillHorizontal;
  fill.fillAmount = 0.0f;
  return fill;
}

// Builds the three-way bulk switch: a track, a sliding knob and three invisible buttons with
// captions. The index 0, 1 or 2 links a button, its label, its knob position and the value passed
// to OnBulkUpgradeChange, so the arrays must keep the same order.
BulkUpgradeSwitch& BuildSwitch(engine::GameObject& parent, Vector2 position) {
  engine::Image& track =
      engine::Ui::CreateImage(parent, "BulkUpgradeSwitch", PanelKit::Sprite("switch_back.svg"), TopLeft,
                              position, {L::SwitchWidth, L::SwitchHeight});
  auto& sw = track.gameObject().AddComponent<BulkUpgradeSwitch>();
  const float third = L::SwitchWidth / 3.0f;
  engine::Image& knob =
      engine::Ui::CreateImage(track.gameObject(), "Knob", PanelKit::Sprite("switch_knob.svg"), {0.0f, 0.5f},
                              {0, 0}, {third - 8, L::SwitchHeight - 14});
  // With the pivot in the middle, the knob's anchored x is its centre and can take the knobX
  // values directly.
  knob.rectTransform()->pivot = {0.5f, 0.5f};
  sw.knob = knob.rectTransform();
  // These become object names and so the last part of the scene path that TrackedButton logs; the
  // player reads the captions below instead.
  const char* names[3] = {"x1", "x10", "MAX"};
  // The two bytes are the multiplication sign in UTF-8. The literals are split because a hex
  // escape takes in all hex digits that follow: written together, the 1 would become part of the
  // second escape.
  const char* captions[3] = {
      "\xC3\x97"
      "1",
      "\xC3\x97"
      "10",
      "MAX"};
  for (int i = 0; i < 3; ++i) {
    // Centre of each third: with a width of 400 the values are about 66.7, 200 and 333.3, measured
    // from the track's left edge.
    const float x = third * (static_cast<float>(i) + 0.5f);
    sw.knobX[static_cast<std::size_t>(i)] = x;
    // A fully transparent image without a sprite, there to give the button a press area of a whole
    // third rather than just the text.
    engine::Image& hit = engine::Ui::CreateImage(track.gameObject(), names[i], nullptr, {0.0f, 0.5f}, {0, 0},
                                                 {third, L::SwitchHeight}, engine::Color{1, 1, 1, 0});
    // The pivot moves to the centre before the position is set, so that x means the middle of the
    // third, as it does for the knob.
    hit.rectTransform()->pivot = {0.5f, 0.5f};
    hit.rectTransform()->anchoredPosition = {x, 0};
    auto& button = hit.gameObject().AddComponent<TrackedButton>();
    button.targetGraphic = &hit;
    // The button's state colours are transparent too, otherwise a highlighted or pressed state
    // could tint the hit area and make it visible.
    button.colors.normalColor = button.colors.highlightedColor = button.colors.pressedColor =
        button.colors.selectedColor = engine::Color{1, 1, 1, 0};
    sw.positions[static_cast<std::size_t>(i)] = &button;
    engine::RichText& label = Label(hit.gameObject(), "Text", L::FontButton, Centre, {0, 2},
                                    {third, L::SwitchHeight}, PanelKit::TextLight, engine::AlignCenter, true);
    label.wordWrap = false;
    label.face = engine::FaceGame;
    label.SetText(captions[i]);
    sw.labels[static_cast<std::size_t>(i)] = &label;
    // The index is captured by value because the loop variable is gone when the press comes. The
    // switch is captured by reference and must outlive the button, which is a child of its own
    // object.
    button.onClick.AddListener([&sw, i] { sw.OnBulkUpgradeChange(i); });
  }
  // Shows x1 as the starting position. This comes last, when the knob, its three positions and the
  // labels are all assigned.
  sw.ShowPosition(0);
  return sw;
}

// An attribute row: the inset field with the caption, value, delta and (optionally) a button.
struct Row {
  // The pointers refer to widgets in the scene and own nothing.
  engine::RichText* value = nullptr;
  engine::RichText* delta = nullptr;
  // Left empty in a row built without a button; check how the row was built before using button or
  // afford.
  PanelKit::LabelledButton button;
  engine::RichText* afford = nullptr;
};

// Builds row number index, counted from 0 at the top, and returns its widgets for the dialog to
// keep. The caption is handled through staticLabels; value and delta stay blank for the panel to
// fill.
Row BuildRow(ModalDialog& dialog, engine::GameObject& board, int index, const std::string& key,
             bool withButton) {
  Row row;
  // Row 0 starts at -530 and row 2 at -530 - 2 * 176 = -882. A row is 166 high, which leaves a gap
  // of 10.
  const float top = L::RowsTop - L::RowStep * static_cast<float>(index);
  engine::Image& back =
      engine::Ui::CreateImage(board, "Row" + std::to_string(index), PanelKit::Sprite("row_back.svg"), TopLeft,
                              {L::Inset, top}, {L::InnerWidth, L::RowHeight});
  engine::GameObject& r = back.gameObject();
  // With a button the text is 510 wide and ends at 24 + 510 = 534, just before the button's left
  // edge at 820 - 20 - 260 = 540. Without one it may use 772.
  const float textWidth = withButton ? L::RowTextWidth : L::InnerWidth - 48;
  Caption(dialog, r, "Caption", key, L::FontBody, TopLeft, {24, -12}, {textWidth, 44}, PanelKit::TextDark,
          engine::AlignLeft, true)
      .wordWrap = false;
  row.value = &Label(r, "Value", L::FontValue - 2, TopLeft, {24, -60}, {L::RowValueWidth, 48},
                     PanelKit::TextDark, engine::AlignLeft, true);
  row.value->wordWrap = false;
  row.value->face = engine::FaceGame;
  // Stands right of the value, from 32 + 190 = 222. With a button it is 510 - 28 - 190 = 292 wide
  // and ends at 514. Word wrap is not switched off here, since next-level texts may need several
  // lines.
  row.delta = &Label(r, "Delta", L::FontDelta, TopLeft, {32 + L::RowValueWidth, -58},
                     {textWidth - 28 - L::RowValueWidth, 100}, PanelKit::TextMuted, engine::AlignTopLeft);
  if (withButton) {
    // Raised 12 units above the row's middle to leave room for the time-to-afford line beneath it.
    row.button = PanelKit::CreateButton(r, "UpgradeButton", "button_green.svg", {1.0f, 0.5f}, {-20, 12},
                                        {L::RowButtonWidth, L::RowButtonHeight}, L::FontButton);
    row.afford = &Label(r, "TimeToAfford", 24.0f, {1.0f, 0.0f}, {-20, 4}, {L::RowButtonWidth, 32},
                        PanelKit::TextMuted, engine::AlignCenter);
    row.afford->wordWrap = false;
  }
  return row;
}

// The upper part shared by the workshop and supplier panels. Like Row, it only carries pointers
// from the builder to the dialog.
struct Header {
  engine::Image* icon = nullptr;
  engine::RichText* subtitle = nullptr;
  engine::RichText* level = nullptr;
  engine::RichText* levelDelta = nullptr;
  // The track that contains fill; switching this object on or off affects both.
  engine::GameObject* bar = nullptr;
  engine::Image* fill = nullptr;
  engine::RichText* next = nullptr;
};

// Lays out the icon on the left and the texts and boost bar to its right. All text is left blank
// and the icon has no sprite, because both depend on what the dialog shows.
Header BuildHeader(engine::GameObject& board) {
  Header h;
  engine::Image& slot = engine::Ui::CreateImage(board, "IconSlot", PanelKit::Sprite("icon_slot.svg"), TopLeft,
                                                {L::Inset, L::HeaderTop}, {L::IconSize, L::IconSize});
  h.icon = &engine::Ui::CreateImage(slot.gameObject(), "Icon", nullptr, Centre, {0, 0},
                                    {L::IconSize - 50, L::IconSize - 50});
  h.icon->preserveAspect = true;
  h.subtitle = &Label(board, "Subtitle", L::FontHeading, TopLeft, {L::HeaderTextX, L::HeaderTop},
                      {L::HeaderTextWidth, 52}, PanelKit::TextDark, engine::AlignLeft, true);
  h.subtitle->wordWrap = false;
  h.subtitle->face = engine::FaceGame;
  h.level = &Label(board, "Level", L::FontValue, TopLeft, {L::HeaderTextX, L::HeaderTop - 60}, {300, 50},
                   PanelKit::TextDark, engine::AlignLeft, true);
  h.level->face = engine::FaceGame;
  // Starts where the 300 wide level text ends, so a longer level text would run into it.
  h.levelDelta = &Label(board, "LevelDelta", L::FontValue, TopLeft, {L::HeaderTextX + 300, L::HeaderTop - 60},
                        {200, 50}, PanelKit::TextDark, engine::AlignLeft, true);
  h.levelDelta->face = engine::FaceGame;
  h.fill = &ProgressBar(board, "BoostProgressBar", {L::HeaderTextX, L::HeaderTop - 122},
                        {L::HeaderTextWidth, L::ProgressHeight});
  // ProgressBar returns the inner fill, so the track is reached through its parent.
  h.bar = h.fill->gameObject().parent();
  h.next = &Label(board, "NextBonus", L::FontSmall, TopLeft, {L::HeaderTextX, L::HeaderTop - 166},
                  {L::HeaderTextWidth, 40}, PanelKit::TextMuted, engine::AlignLeft);
  return h;
}

// A combined upgrade button's second line, what the purchase gains: the price moves up to make room.
engine::RichText& EffectLine(const PanelKit::LabelledButton& button) {
  // Only y and the height change; the label keeps its horizontal placement and width.
  if (auto* rect = button.label->rectTransform()) {
    rect->anchoredPosition.y = 20;
    rect->sizeDelta.y = 52;
  }
  // Centred 26 below the button's middle and 36 high, it covers -44 to -8, inside the 110 high
  // button.
  engine::RichText& line = Label(button.image->gameObject(), "Effect", 24.0f, {0.5f, 0.5f}, {0, -26},
                                 {L::WideButtonWidth - 24, 36}, GlobalConstants::TextColorButtonEnabled,
                                 engine::AlignCenter, false);
  line.wordWrap = false;
  return line;
}

// Builds the workshop panel and returns its component. The frame comes first because the other
// widgets are placed on its board.
BuildingInfo& BuildBuildingInfo(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "BuildingInfo");
  auto& info = object.AddComponent<BuildingInfo>();
  info.dialogID = Tracking::DialogID::buildingInfo;
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, info, {L::PanelWidth, L::PanelHeight}, "panel_frame.svg");
  engine::GameObject& board = *frame.board;
  info.title = frame.title;
  info.closeButton = frame.closeButton;
  const Header h = BuildHeader(board);
  info.iconSprite = h.icon;
  info.subtitle = h.subtitle;
  info.currentLevelText = h.level;
  info.levelDeltaText = h.levelDelta;
  info.boostProgressBar = h.bar;
  info.boostFill = h.fill;
  info.nextBonusText = h.next;
  // A badge on the icon's lower right corner, shifted outwards by 20 and down by 10. Its text is
  // fixed; the dialog gets the object itself, so it can show or hide the badge as a whole.
  engine::RichText& boost = Label(h.icon->gameObject(), "MegaBoost", L::FontHeading, {1.0f, 0.0f}, {20, -10},
                                  {90, 56}, engine::Color::FromRgb(0xd2462e), engine::AlignCenter, true);
  boost.SetText("2\xC3\x97");
  info.boostValueIndicator = &boost.gameObject();
  info.description = &Label(board, "Description", L::FontSmall, TopLeft, {L::Inset, L::DescriptionTop},
                            {L::InnerWidth, L::DescriptionHeight}, PanelKit::TextMuted, engine::AlignTopLeft);
  Caption(info, board, "PerformanceLabel", "building.dialogTotalPerformance", L::FontBody, TopLeft,
          {L::Inset, L::PerformanceTop}, {L::InnerWidth / 2, L::PerformanceHeight}, PanelKit::TextDark,
          engine::AlignLeft, true);
  info._performanceText =
      &Label(board, "Performance", L::FontValue, TopRight, {-L::Inset, L::PerformanceTop},
             {L::InnerWidth / 2, L::PerformanceHeight}, PanelKit::TextDark, engine::AlignRight, true);
  info._performanceText->wordWrap = false;
  info._performanceText->face = engine::FaceGame;
  for (int i = 0; i < BuildingInfo::AttributeCount; ++i) {
    // The loop index picks the row's caption from the model and is also cast to
    // BuildingInfo::Attribute below. The order of WorkshopFigureRows must therefore match the
    // enum, or a button would upgrade a different figure than its row names.
    const model::UpgradeKindRow& kind = model::WorkshopFigureRows()[static_cast<std::size_t>(i)];
    const Row row = BuildRow(info, board, i, std::string(kind.captionKey), true);
    info.valueTexts[static_cast<std::size_t>(i)] = row.value;
    info.deltaTexts[static_cast<std::size_t>(i)] = row.delta;
    info.upgradeButtons[static_cast<std::size_t>(i)] = row.button;
    info.affordTexts[static_cast<std::size_t>(i)] = row.afford;
    row.button.button->onClick.AddListener(
        [&info, i] { info.OnClickAttribute(static_cast<BuildingInfo::Attribute>(i)); });
  }
  info.bulkSwitch = &BuildSwitch(board, {L::Inset, L::BottomTop});
  // Set only after BuildSwitch has returned, so its initial ShowPosition(0) cannot call into the
  // half-built panel.
  info.bulkSwitch->BulkUpgradeChanged = [&info](int upgrades) { info.OnBulkUpgradeChanged(upgrades); };
  info.upgradeButton =
      PanelKit::CreateButton(board, "UpgradeButton", "button_wide.svg", TopRight, {-L::Inset, L::BottomTop},
                             {L::WideButtonWidth, L::WideButtonHeight}, L::FontButton);
  info.upgradeButton.button->onClick.AddListener([&info] { info.OnClickUpgrade(); });
  // Needs the button from the lines above, since it moves that button's label and adds a child to
  // its image.
  info.upgradeEffectText = &EffectLine(info.upgradeButton);
  info.statFlash = &object.AddComponent<StatFlash>();
  // Directly under the button: its top is at -1430 - 110 - 2 = -1542, and with a height of 34 it
  // ends at -1576, within the 1640 high panel.
  info.upgradeAffordText = &Label(board, "UpgradeTimeToAfford", 26.0f, TopRight,
                                  {-L::Inset, L::BottomTop - L::WideButtonHeight - 2},
                                  {L::WideButtonWidth, 34}, PanelKit::TextMuted, engine::AlignCenter);
  // Switched off only after all children exist; the panel stays hidden until it is opened.
  object.SetActive(false);
  return info;
}

// Builds one of two supplier layouts. With advanced each row has its own upgrade button; otherwise
// the rows only show figures, and a bulk switch with one combined button stands below them. The
// dialog's advanced flag records the choice, and the members of the other layout keep their
// defaults.
SupplierInfo& BuildSupplierInfo(engine::GameObject& modals, bool advanced) {
  engine::GameObject& object =
      DialogObject(modals, advanced ? "SupplierInfo_IndividualUpdates" : "SupplierInfo");
  auto& info = object.AddComponent<SupplierInfo>();
  info.advanced = advanced;
  info.dialogID = Tracking::DialogID::supplierInfo;
  // The combined layout is taller because of the switch and button under the rows.
  const float height = advanced ? 1110.0f : 1270.0f;
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, info, {L::PanelWidth, height}, "panel_frame.svg");
  engine::GameObject& board = *frame.board;
  info.title = frame.title;
  const Header h = BuildHeader(board);
  info.infoButtonIconImage = h.icon;
  info.packageIconSprite = engine::Assets::LoadSprite("market/package.svg");
  // Takes the place of the header's subtitle, at the same position and size, because this title is
  // a fixed text that belongs in staticLabels. The header's own label is hidden below so that the
  // two don't overlap.
  Caption(info, board, "Subtitle", "supplier.dialogTitle", L::FontHeading, TopLeft,
          {L::HeaderTextX, L::HeaderTop}, {L::HeaderTextWidth, 52}, PanelKit::TextDark, engine::AlignLeft,
          true);
  h.subtitle->gameObject().SetActive(false);
  info.levelValue = h.level;
  info.levelDelta = h.levelDelta;
  info.boostProgressBar = h.bar;
  info.boostFill = h.fill;
  info.nextBoost = h.next;
  // Rows start higher: the supplier has no description.
  for (int i = 0; i < SupplierInfo::AttributeCount; ++i) {
    // As in the workshop panel, the model's row order must match the SupplierInfo::Attribute enum
    // the index is cast to.
    const model::UpgradeKindRow& kind = model::BoatFigureRows()[static_cast<std::size_t>(i)];
    Row row = BuildRow(info, board, i, std::string(kind.captionKey), advanced);
    // BuildRow places rows for the workshop panel; the value's parent is the row's background, and
    // raising it by 200 moves the whole row. Row 0 goes from -530 to -330. The same 200 appears in
    // the bottom offset below, and the two must change together.
    if (engine::GameObject* cell = row.value ? row.value->gameObject().parent() : nullptr)
      if (auto* rect = cell->GetComponent<engine::RectTransform>()) rect->anchoredPosition.y += 200.0f;
    info.values[static_cast<std::size_t>(i)] = row.value;
    info.deltas[static_cast<std::size_t>(i)] = row.delta;
    // Only these rows have a button; in the combined layout row.button is empty and must not be
    // dereferenced.
    if (advanced) {
      info.attributeButtons[static_cast<std::size_t>(i)] = row.button;
      info.affordTexts[static_cast<std::size_t>(i)] = row.afford;
      row.button.button->onClick.AddListener(
          [&info, i] { info.OnClickAttribute(static_cast<SupplierInfo::Attribute>(i)); });
    }
  }
  if (!advanced) {
    // Counts on four rows: -530 + 200 - 4 * 176 - 30 = -1064. The button then reaches -1174 and
    // the line under it -1210, within the height of 1270. Another row means changing both the 4
    // and the panel height.
    const float bottom = L::RowsTop + 200.0f - L::RowStep * 4 - 30.0f;
    info.bulkSwitch = &BuildSwitch(board, {L::Inset, bottom});
    info.bulkSwitch->BulkUpgradeChanged = [&info](int upgrades) { info.OnBulkUpgradeChanged(upgrades); };
    info.upgradeButton =
        PanelKit::CreateButton(board, "UpgradeButton", "button_wide.svg", TopRight, {-L::Inset, bottom},
                               {L::WideButtonWidth, L::WideButtonHeight}, L::FontButton);
    info.upgradeButton.button->onClick.AddListener([&info] { info.OnClickUpgrade(); });
    info.upgradeEffectText = &EffectLine(info.upgradeButton);
    info.upgradeAffordText =
        &Label(board, "UpgradeTimeToAfford", 26.0f, TopRight, {-L::Inset, bottom - L::WideButtonHeight - 2},
               {L::WideButtonWidth, 34}, PanelKit::TextMuted, engine::AlignCenter);
  }
  info.statFlash = &object.AddComponent<StatFlash>();
  object.SetActive(false);
  return info;
}

// Builds the panel for buying a new market building. Texts hang from the top edge and the buy
// button from the bottom edge, so changing the panel height alters the gap between them: the
// description ends 800 below the top and the button begins at 810.
Inventory& BuildInventory(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "Inventory");
  auto& inventory = object.AddComponent<Inventory>();
  inventory.dialogID = Tracking::DialogID::inventory;
  const PanelKit::Frame frame = PanelKit::BuildFrame(
      object, inventory, {L::InventoryWidth, L::InventoryHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  // The frame's heading is a fixed text and goes through staticLabels; inventory.title further
  // down is a separate label, left blank for the dialog.
  inventory.staticLabels.push_back({frame.title, "building.newBuildingButtonLabel"});
  engine::Image& slot =
      engine::Ui::CreateImage(board, "Icon", PanelKit::Sprite("icon_slot.svg"), {0.5f, 1.0f}, {0, -110},
                              {L::InventoryIconSize, L::InventoryIconSize});
  // The slot's object, which includes the picture; iconSprite is the inner image whose sprite can
  // be exchanged.
  inventory.icon = &slot.gameObject();
  inventory.iconSprite = &engine::Ui::CreateImage(slot.gameObject(), "IconSprite", nullptr, Centre, {0, 0},
                                                  {L::InventoryIconSize - 60, L::InventoryIconSize - 60});
  inventory.iconSprite->preserveAspect = true;
  inventory.title = &Label(board, "Title", 48.0f, {0.5f, 1.0f}, {0, -370}, {L::InnerWidth, 120},
                           PanelKit::TextDark, engine::AlignCenter, true);
  inventory.title->face = engine::FaceGame;
  inventory.description = &Label(board, "Description", L::FontBody, {0.5f, 1.0f}, {0, -500},
                                 {L::InnerWidth, 300}, PanelKit::TextMuted, engine::AlignTop);
  inventory.buyButton = PanelKit::CreateButton(board, "BuyButton", "button_wide.svg", {0.5f, 0.0f}, {0, 110},
                                               {560, 120}, 40.0f);
  inventory.buyButton.button->onClick.AddListener([&inventory] { inventory.OnNewMarket(); });
  // Covers 64 to 104 above the bottom edge, just under the button that starts at 110.
  inventory.affordText = &Label(board, "TimeToAfford", 28.0f, {0.5f, 0.0f}, {0, 64}, {560, 40},
                                PanelKit::TextMuted, engine::AlignCenter);
  object.SetActive(false);
  return inventory;
}

// Builds the cash and income counters with their shared exact-amount bubble. Returns the HUD
// object and hands the Hud component back through counters, which is assigned only near the end.
engine::GameObject& BuildHud(engine::GameObject& canvas, Hud*& counters) {
  engine::GameObject& safe = canvas.CreateChild("SafeArea");
  safe.AddComponent<engine::RectTransform>();
  safe.AddComponent<engine::SafeAreaPanel>();
  engine::GameObject& hud = safe.CreateChild("Hud");
  hud.AddComponent<engine::RectTransform>().Stretch();
  const Vector2 top{0.5f, 1.0f};
  engine::Image& bar = engine::Ui::CreateImage(hud, "TopBar", engine::Assets::LoadSprite("hud/top_bar.svg"),
                                               top, {0, -L::TopBarMargin},
                                               {L::ReferenceWidth - 2 * L::TopBarMargin, L::TopBarHeight});
  engine::Image& panel =
      engine::Ui::CreateImage(bar.gameObject(), "CashPanel", engine::Assets::LoadSprite("hud/cash_panel.svg"),
                              Centre, {0, 0}, {L::CashPanelWidth, L::CashPanelHeight});
  // The panel has to receive presses because its tooltip component sits on it. The coin icon lets
  // them through, so a press on the coin still counts for the panel.
  panel.raycastTarget = true;
  engine::Ui::CreateImage(panel.gameObject(), "CashIcon", engine::Assets::LoadSprite("hud/item_coin.svg"),
                          {0.0f, 0.5f}, {12, 0}, {L::CashIconSize, L::CashIconSize})
      .raycastTarget = false;
  // Shifted right by half the icon's width to centre the text in the space the coin leaves. It is
  // 520 - 96 - 40 = 384 wide and spans -144 to 240 around the panel's middle, while the coin ends
  // at -152.
  engine::RichText& cash = engine::Ui::CreateRichText(
      panel.gameObject(), "CashText", "", L::CashFontSize, Centre, {L::CashIconSize / 2, 0},
      {L::CashPanelWidth - L::CashIconSize - 40, L::CashPanelHeight}, PanelKit::TextLight);
  cash.bold = true;
  cash.wordWrap = false;
  cash.face = engine::FaceGame;
  // The income counter starts right of the boost bar, so that narrower screens (a 390 x 844 phone) keep
  // the two apart; at 1080 wide it sits about centred under the cash.
  engine::Image& idle = engine::Ui::CreateImage(
      hud, "IdlePanel", PanelKit::Sprite("tooltip.svg"), {0.0f, 1.0f},
      {L::IdlePanelLeft, -L::TopBarMargin - L::TopBarHeight + 6}, {L::IdlePanelWidth, L::IdlePanelHeight});
  idle.raycastTarget = true;
  engine::RichText& idleText = engine::Ui::CreateRichText(
      idle.gameObject(), "IdleBalanceText", "", L::IdleFontSize, Centre, {0, 2},
      {L::IdlePanelWidth - 30, L::IdlePanelHeight}, engine::Color::FromRgb(0xf2c94c));
  idleText.bold = true;
  idleText.wordWrap = false;
  idleText.face = engine::FaceGame;

  // The exact-amount bubble under the counters.
  engine::Image& bubble = engine::Ui::CreateImage(
      hud, "ExactAmount", PanelKit::Sprite("tooltip.svg"), top,
      {0, -L::TopBarMargin - L::TopBarHeight - L::IdlePanelHeight - 10}, {L::TooltipWidth, L::TooltipHeight});
  // The bubble must not take presses meant for what lies under it.
  bubble.raycastTarget = false;
  engine::RichText& bubbleText =
      engine::Ui::CreateRichText(bubble.gameObject(), "Text", "", 40.0f, Centre, {0, 2},
                                 {L::TooltipWidth - 30, L::TooltipHeight}, PanelKit::TextLight);
  bubbleText.bold = true;
  bubbleText.face = engine::FaceMono;  // digits line up
  bubble.gameObject().SetActive(false);
  // Both tooltips write to the same bubble, so it can show only one amount at a time; the suffix
  // marks the income as a rate per second.
  auto& cashTip = panel.gameObject().AddComponent<ExactAmountTooltip>();
  cashTip.bubble = &bubble.gameObject();
  cashTip.bubbleText = &bubbleText;
  auto& idleTip = idle.gameObject().AddComponent<ExactAmountTooltip>();
  idleTip.bubble = &bubble.gameObject();
  idleTip.bubbleText = &bubbleText;
  idleTip.suffix = "/s";

  counters = &hud.AddComponent<Hud>();
  counters->cashText = &cash;
  counters->idleBalanceText = &idleText;
  counters->cashTooltip = &cashTip;
  counters->idleTooltip = &idleTip;
  hud.AddComponent<engine::Animator>();  // the coin's collect fires "MoneyCollect" on it
  return hud;
}

// Builds the cover on a canvas of its own, outside the main canvas, so that neither the safe area
// nor the modal root affects it. The factory may be null.
LoadingScreen& BuildLoadingScreen(engine::World& world, VisitorFactory* factory) {
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "LoadingCanvas", 100);
  canvas.referenceResolution = {L::ReferenceWidth, L::ReferenceHeight};
  canvas.fitReference = true;  // the full width of the layout stays on screens narrower than 9:16
  canvas.opaqueCover = true;   // its river at dusk hides the market until the visitors are back
  engine::GameObject& screen = canvas.gameObject();
  engine::Image& back =
      engine::Ui::CreateImage(screen, "Screen", PanelKit::Sprite("loading_back.svg"), Centre, {0, 0}, {0, 0});
  // Replaces the zero size from creation. The negative margins make the picture overhang the
  // canvas by 200 units, so no edge of the market shows.
  back.rectTransform()->Stretch(-200, -200, -200, -200);
  // Takes the presses while loading, so they don't reach the interface behind.
  back.raycastTarget = true;
  engine::RichText& text = engine::Ui::CreateRichText(screen, "LoadingText", "Loading", 72.0f, {0.5f, 0.5f},
                                                      {0, -160}, {700, 120}, PanelKit::TextLight);
  text.bold = true;
  text.face = engine::FaceGame;
  text.alignment = engine::AlignLeft;
  // The 700 wide box is centred and then moved by 120, so the left-aligned text starts 230 left of
  // the middle. With centred text the word would shift with each added dot.
  text.rectTransform()->anchoredPosition.x = 120;  // the dots grow to the right of a fixed start
  auto& loading = screen.AddComponent<LoadingScreen>();
  loading.screen = &screen;
  loading.loadingText = &text;
  loading.visitorFactory = factory;
  return loading;
}

}  // namespace

// Looks only at the HUD's direct children and returns a share from 0 to 1, with 0 when there is no
// canvas or no shown top bar. On a 1920 high canvas without safe-area insets, the income panel's
// lower edge is 24 + 170 - 6 + 70 = 258 below the top, which gives about 0.13. The exact-amount
// bubble counts too while it is shown.
float UiScene::HudTopCover(const engine::GameObject& hud) {
  const engine::Canvas* canvas = engine::Canvas::Of(hud);
  if (!canvas) return 0.0f;
  const float height = canvas->size().y;
  // Written as a negation so that a NaN height is rejected as well as zero, before the division
  // below.
  if (!(height > 0.0f)) return 0.0f;
  // Starting at the top edge makes the result 0 when no child qualifies.
  float bottom = height;
  for (const engine::GameObject* child : hud.children()) {
    if (!child->activeSelf()) continue;
    const auto* rect = child->GetComponent<engine::RectTransform>();
    // Skips what is not anchored to the top edge, such as the frame-rate counter in the bottom
    // left corner.
    if (!rect || rect->anchorMin.y < 1.0f) continue;
    // With y growing upwards, the rectangle's y is its lower edge, and the smallest one belongs to
    // the lowest bar.
    bottom = std::min(bottom, rect->canvasRect().y);
  }
  // The clamp matters when a bar reaches past the canvas.
  return std::clamp((height - bottom) / height, 0.0f, 1.0f);
}

// Builds the whole interface and returns plain pointers to its parts. The dialogs keep the
// addresses of root and the router, so both must outlive the interface.
UiSceneObjects UiScene::Build(engine::World& world, GlobalState& root, DialogRouter& dialogs,
                              VisitorFactory* visitorFactory) {
  UiSceneObjects o;
  o.root = &root;
  o.dialogs = &dialogs;
  // Registered before any text is created, so the coin can be used inside texts by this name.
  engine::InlineSprites::Register("item_coin", engine::Assets::LoadSprite("hud/item_coin.svg"));
  world.CreateObject("EventSystem").AddComponent<engine::UiEventSystem>();
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "Canvas");
  canvas.referenceResolution = {L::ReferenceWidth, L::ReferenceHeight};
  canvas.fitReference = true;  // the full width of the layout stays on screens narrower than 9:16
  o.canvas = &canvas.gameObject();
  // Fills o.hudCounters through the reference parameter as well.
  o.hud = &BuildHud(*o.canvas, o.hudCounters);

  // Dialogs lie outside the safe area, so their backdrops cover the whole screen.
  engine::GameObject& modals = o.canvas->CreateChild("Modals");
  modals.AddComponent<engine::RectTransform>().Stretch();
  o.modals = &modals;
  o.modalStack = &modals.AddComponent<ModalStack>();
  o.modalStack->dialogs = &dialogs;
  o.buildingInfo = &BuildBuildingInfo(modals);
  o.supplierInfo = &BuildSupplierInfo(modals, false);
  o.supplierInfoAdvanced = &BuildSupplierInfo(modals, true);
  o.inventory = &BuildInventory(modals);
  o.loadingScreen = &BuildLoadingScreen(world, visitorFactory);

  root.Hud = o.hud;
  // The frame-rate counter, on debug devices only.
  engine::RichText& fps = engine::Ui::CreateRichText(*o.hud, "DebugHUD", "", 30.0f, {0.0f, 0.0f}, {20, 20},
                                                     {300, 44}, PanelKit::TextLight);
  fps.face = engine::FaceMono;
  fps.alignment = engine::AlignLeft;
  fps.gameObject().AddComponent<DebugStatsDisplay>().fpsDisplay = &fps;
  // The counter object exists on all devices and is merely switched off outside debug ones.
  fps.gameObject().SetActive(GlobalConstants::DebugDevice());
  dialogs.modals = o.modals;
  dialogs.buildingInfo = o.buildingInfo;
  // Points into root rather than to a copy, so the panel sees the current slots.
  o.buildingInfo->slotBook = &root.slotBook;
  o.buildingInfo->root = &root;
  o.supplierInfo->root = &root;
  o.supplierInfoAdvanced->root = &root;
  o.inventory->root = &root;
  dialogs.supplierInfo = o.supplierInfo;
  dialogs.supplierInfoAdvanced = o.supplierInfoAdvanced;
  dialogs.inventory = o.inventory;
  // The link runs both ways: the router opens the inventory, and the inventory can reach the
  // router.
  o.inventory->dialogs = &dialogs;
  return o;
}
