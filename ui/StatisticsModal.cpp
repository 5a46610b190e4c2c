/*
 * Formats the recorded entries anew each time the dialog is shown, keeps the text in _table and
 * fits the scrolled content to it; the copy button reuses that stored text instead of formatting
 * again.
 */
#include "ui/StatisticsModal.h"

#include <algorithm>

#include "platform/render/Clipboard.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "ui/DialogData.h"
#include "ui/DialogFormats.h"

std::string StatisticsModal::FormatStats() const {
  const GameData* data = DialogGameData();
  // Without game data an empty list is formatted.
  return DialogFormats::FormatStats(data ? data->statsEntries : std::vector<StatsEntry>{});
}

void StatisticsModal::OnShown() {
  _table = FormatStats();
  if (content) {
    content->SetText(_table);
    if (engine::RectTransform* rect = content->rectTransform()) {
      // The last line has no newline counted for it, hence the added one: three newlines at 29
      // units give 4 * 29 = 116.
      const auto lines = static_cast<float>(std::count(_table.begin(), _table.end(), '\n'));
      rect->sizeDelta.y = (lines + 1.0f) * lineHeight;
    }
  }
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1.0f);  // the header first
}

void StatisticsModal::CopyToClipboard() {
  static engine::MemoryClipboard fallback;  // keeps the copy in runs without a clipboard
  engine::Clipboard* clipboard = engine::Clipboard::Instance();
  (clipboard ? *clipboard : fallback).SetText(_table);
}
