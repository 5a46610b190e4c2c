/*
 * Stacks caption and control pairs down a dialog's board. AddCheckbox and AddButton both go
 * through Add, which places the row from the current count, registers its caption with the dialog
 * and enlarges the board. Dialog and board are held by reference, so both must outlive the list.
 */
#include "ui/SettingsRows.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "ui/ModalDialog.h"
#include "ui/TrackedButton.h"
#include "ui/UiLayout.h"

namespace {
constexpr engine::Vector2 Top{0.5f, 1.0f};
constexpr engine::Vector2 Left{0.0f, 0.5f};
constexpr engine::Vector2 Right{1.0f, 0.5f};
constexpr float CaptionFont = 40.0f;
constexpr float CheckboxSize = 104.0f;
constexpr float ButtonWidth = 280.0f;
constexpr float ButtonHeight = 100.0f;
}  // namespace

SettingsRows::SettingsRows(ModalDialog& dialog, engine::GameObject& board) : _dialog(dialog), _board(board) {}

float SettingsRows::BoardHeightFor(int rows) {
  // Zero or negative counts are sized as one row, giving 140 + 112 + 70 = 322; ten rows give 140 +
  // 9 * 124 + 112 + 70 = 1438.
  const auto n = static_cast<float>(std::max(rows, 1));
  return TopSpace + (n - 1) * RowStep + RowHeight + BottomSpace;
}

SettingsRows::Row SettingsRows::Add(const std::string& name, const std::string& captionKey) {
  // Checked before anything is created, so a refused row leaves the board unchanged.
  if (count() >= MaxRows)
    throw std::logic_error("settings dialog: no room for row " + name + " (at most " +
                           std::to_string(MaxRows) + " rows)");
  Row row;
  // Must be read before the row is stored, since count() is the new row's index: the third row
  // gets -140 - 2 * 124 = -388.
  const float y = -TopSpace - static_cast<float>(count()) * RowStep;
  engine::RectTransform& rect =
      engine::Ui::CreatePanel(_board, "Row" + name, Top, {0, y}, {RowWidth, RowHeight});
  row.object = &rect.gameObject();
  row.caption = &PanelKit::Label(*row.object, "Caption", CaptionFont, Left, {0, 0}, {CaptionWidth, RowHeight},
                                 PanelKit::TextDark, engine::AlignLeft, true);
  // Only the key is registered here; the dialog writes the text when it redraws its static labels.
  _dialog.staticLabels.push_back({row.caption, captionKey});
  engine::RectTransform& control =
      engine::Ui::CreatePanel(*row.object, "Control", Right, {0, 0}, {ControlWidth, RowHeight});
  row.control = &control.gameObject();
  _rows.push_back(row);
  // Rows hang from the board's top edge in order; the board grows to hold them all.
  if (auto* boardRect = _board.GetComponent<engine::RectTransform>()) boardRect->sizeDelta.y = BoardHeight();
  return row;
}

SettingsRows::CheckboxRow SettingsRows::AddCheckbox(const std::string& name, const std::string& captionKey,
                                                    std::function<void()> toggle) {
  CheckboxRow c;
  c.row = Add(name, captionKey);
  // The offset of -(280 - 104) / 2 = -88 centres the box within the width of the buttons in other
  // rows. The checked sprite is just a start value until the caller draws the real state.
  c.checkbox =
      &engine::Ui::CreateImage(*c.row.control, "Checkbox", PanelKit::Sprite("checkbox_checked.svg"), Right,
                               {-(ButtonWidth - CheckboxSize) / 2, 0}, {CheckboxSize, CheckboxSize});
  c.button = &c.checkbox->gameObject().AddComponent<TrackedButton>();
  c.button->targetGraphic = c.checkbox;
  c.button->onClick.AddListener(std::move(toggle));
  return c;
}

SettingsRows::ButtonRow SettingsRows::AddButton(const std::string& name, const std::string& captionKey,
                                                const std::string& labelKey, std::function<void()> press) {
  ButtonRow b;
  b.row = Add(name, captionKey);
  b.button = PanelKit::CreateButton(*b.row.control, "Button", "button_green.svg", Right, {0, 0},
                                    {ButtonWidth, ButtonHeight}, UiLayout::FontButton + 2);
  _dialog.staticLabels.push_back({b.button.label, labelKey});
  b.button.button->onClick.AddListener(std::move(press));
  return b;
}
