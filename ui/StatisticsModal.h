#pragma once
// The statistics dialog: the recorded milestones (type, name, UTC time, time since the one before,
// seller and supplier levels) as a table with a header row and one row per entry, redrawn whenever it
// is shown, and a button that copies them to the system clipboard as a plain-text table.

#include <array>
#include <string>
#include <vector>

#include "ui/ModalDialog.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

class StatisticsModal final : public ModalDialog {
 public:
  static constexpr int ColumnCount = 6;
  struct Column {
    float x;      // left edge in the row, canvas units
    float width;  // canvas units
    bool right;   // numbers align right
  };
  // Type, name, time, since the one before, seller level, supplier level.
  static const std::array<Column, ColumnCount> Columns;

  StatisticsModal() { dialogID = Tracking::DialogID::statistics; }

  engine::RectTransform* rows = nullptr;  // the scrolled content: one row per entry
  engine::ScrollRect* scrollRect = nullptr;
  float rowHeight = 52.0f;  // canvas units of one row
  float rowWidth = 940.0f;
  float fontSize = 30.0f;

  // The plain-text table of the game record's entries (what the copy button puts on the clipboard).
  std::string FormatStats() const;
  // Puts the table on the clipboard (the run's, or one kept in memory without it).
  void CopyToClipboard();
  const std::string& table() const { return _table; }
  // The cells shown in row `row` (an entry's), for the rows that are shown.
  std::vector<std::string> RowCells(std::size_t row) const;
  std::size_t shownRows() const { return _shown; }

 protected:
  void OnShown() override;

 private:
  struct Row {
    engine::GameObject* object = nullptr;
    std::array<engine::Text*, ColumnCount> cells{};
  };
  Row& RowAt(std::size_t index);

  std::string _table;
  std::vector<Row> _rows;  // built as needed, kept and reused; the ones past `_shown` are hidden
  std::size_t _shown = 0;
};
