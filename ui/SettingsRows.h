#pragma once
// The rows of the settings dialog, top to bottom: a caption on the left and a control on the right
// (a checkbox, an "Open" button, or anything a row builds in its control area). Adding a row grows
// the board downwards, so a later feature appends its rows without laying out the earlier ones again;
// ui/README.md says how.

#include <functional>
#include <string>
#include <vector>

#include "ui/PanelKit.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class RichText;
}  // namespace engine
class ModalDialog;

class SettingsRows {
 public:
  // Canvas units of the 1080 x 1920 reference.
  static constexpr float RowWidth = 820.0f;
  static constexpr float RowHeight = 112.0f;
  static constexpr float RowStep = 124.0f;
  static constexpr float CaptionWidth = 500.0f;
  static constexpr float ControlWidth = RowWidth - CaptionWidth - 20.0f;  // 300
  static constexpr float TopSpace = 140.0f;                               // under the title ribbon
  static constexpr float BottomSpace = 70.0f;                             // under the last row
  static constexpr float MaxBoardHeight = 1760.0f;
  static constexpr int MaxRows = static_cast<int>((MaxBoardHeight - TopSpace - BottomSpace) / RowStep);  // 12

  struct Row {
    engine::GameObject* object = nullptr;   // "Row<name>", a RowWidth x RowHeight rectangle
    engine::RichText* caption = nullptr;    // left, redrawn from its key when the dialog is shown
    engine::GameObject* control = nullptr;  // right, ControlWidth x RowHeight, empty
  };
  struct CheckboxRow {
    Row row;
    engine::Image* checkbox = nullptr;
    TrackedButton* button = nullptr;
  };
  struct ButtonRow {
    Row row;
    PanelKit::LabelledButton button;
  };

  SettingsRows(ModalDialog& dialog, engine::GameObject& board);

  // A caption (its text key) and an empty control area; throws
  // std::logic_error past MaxRows (the board would leave the screen).
  Row Add(const std::string& name, const std::string& captionKey);
  // A checkbox control; `toggle` runs on each press (the caller sets the checkbox's sprite).
  CheckboxRow AddCheckbox(const std::string& name, const std::string& captionKey,
                          std::function<void()> toggle);
  // A button with a fixed label, e.g. "Open"; `press` runs on each press.
  ButtonRow AddButton(const std::string& name, const std::string& captionKey, const std::string& labelKey,
                      std::function<void()> press);

  int count() const { return static_cast<int>(_rows.size()); }
  const std::vector<Row>& rows() const { return _rows; }
  // The board's height for `rows` rows, and for the current ones.
  static float BoardHeightFor(int rows);
  float BoardHeight() const { return BoardHeightFor(count()); }

 private:
  ModalDialog& _dialog;
  engine::GameObject& _board;
  std::vector<Row> _rows;
};
