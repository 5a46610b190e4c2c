/*
 * Fills a table from the game record's statistics entries each time the dialog is shown. `OnShown`
 * first renews the plain text that `CopyToClipboard` later hands out, then writes each valid entry
 * into a row from `RowAt`, which builds rows on demand and keeps them for the next showing.
 * `_shown` separates the rows in use from the hidden leftovers.
 */
#include "ui/StatisticsModal.h"

#include "market/MarketText.h"
#include "platform/core/GameObject.h"
#include "platform/render/Clipboard.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "ui/DialogData.h"
#include "ui/DialogFormats.h"
#include "ui/PanelKit.h"

// Each column starts 12 units after the previous one ends (12 + 190 + 12 = 214); the last ends at
// 932, inside the default row width of 940.
const std::array<StatisticsModal::Column, StatisticsModal::ColumnCount> StatisticsModal::Columns = {{
    {12, 190, false},   // type
    {214, 120, false},  // name
    {346, 240, false},  // time in UTC
    {598, 130, true},   // since the one before
    {740, 96, true},    // seller level
    {848, 84, true},    // supplier level
}};

std::string StatisticsModal::FormatStats() const {
  const GameData* data = DialogGameData();
  return DialogFormats::FormatStats(data ? data->statsEntries : std::vector<StatsEntry>{});
}

// Grows the pool until `index` exists. The returned reference lasts only until a later call adds a
// row, since the vector may then move its elements.
StatisticsModal::Row& StatisticsModal::RowAt(std::size_t index) {
  while (_rows.size() <= index) {
    const std::size_t i = _rows.size();
    // Every other row on a darker band, so a line reads across the columns.
    engine::Image& back = engine::Ui::CreateImage(
        rows->gameObject(), "Row" + std::to_string(i), nullptr, {0.5f, 1.0f},
        {0, -rowHeight * static_cast<float>(i)}, {rowWidth, rowHeight},
        i % 2 == 0 ? engine::Color{0.55f, 0.40f, 0.22f, 0.12f} : engine::Color{0, 0, 0, 0});
    back.raycastTarget = false;
    Row row;
    row.object = &back.gameObject();
    for (int c = 0; c < ColumnCount; ++c) {
      const Column& column = Columns[static_cast<std::size_t>(c)];
      engine::Text& cell =
          engine::Ui::CreateText(back.gameObject(), "Cell" + std::to_string(c), "", fontSize, {0.0f, 0.5f},
                                 {column.x, 0}, {column.width, rowHeight}, PanelKit::TextDark);
      cell.wordWrap = false;
      cell.alignment = column.right ? engine::AlignRight : engine::AlignLeft;
      row.cells[static_cast<std::size_t>(c)] = &cell;
    }
    _rows.push_back(row);
  }
  return _rows[index];
}

void StatisticsModal::OnShown() {
  _table = FormatStats();
  const GameData* data = DialogGameData();
  _shown = 0;
  if (rows) {
    if (data) {
      for (const StatsEntry& entry : data->statsEntries) {
        std::vector<std::string> cells = DialogFormats::StatsCells(entry);
        // The skip comes before `_shown` is raised, so an entry left out leaves no gap in the
        // table.
        if (cells.empty()) continue;  // no valid time: left out (FormatStats logs it)
        Row& row = RowAt(_shown++);
        // The game's own record types read as words; others (from older saves) as they are stored.
        if (cells[0] == "W.Built") cells[0] = MarketText("bazaar.statistics.workshopBuilt", {});
        row.object->SetActive(true);
        for (std::size_t c = 0; c < row.cells.size(); ++c)
          row.cells[c]->SetText(cells[c]);
      }
    }
    // Rows left from a longer earlier showing are hidden, not destroyed.
    for (std::size_t i = _shown; i < _rows.size(); ++i)
      _rows[i].object->SetActive(false);
    // The content's height follows the rows in use, so ten rows of 52 units give 520 to scroll
    // through.
    rows->sizeDelta.y = static_cast<float>(_shown) * rowHeight;
  }
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1.0f);  // the first row first
}

std::vector<std::string> StatisticsModal::RowCells(std::size_t row) const {
  std::vector<std::string> cells;
  // The bound is `_shown` rather than the pool's size, because hidden rows still hold old text.
  if (row >= _shown) return cells;
  for (const engine::Text* cell : _rows[row].cells)
    cells.push_back(cell->text());
  return cells;
}

void StatisticsModal::CopyToClipboard() {
  static engine::MemoryClipboard fallback;  // keeps the copy in runs without a clipboard
  engine::Clipboard* clipboard = engine::Clipboard::Instance();
  (clipboard ? *clipboard : fallback).SetText(_table);
}
