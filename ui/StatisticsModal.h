#pragma once
// The statistics dialog: the table of recorded milestones (type, name, UTC time, time since the one
// before, seller and supplier levels) in a monospaced text, redrawn whenever it is shown, and a
// button that copies the table to the system clipboard.

#include <string>

#include "ui/ModalDialog.h"

namespace engine {
class Text;
class ScrollRect;
}  // namespace engine

class StatisticsModal final : public ModalDialog {
 public:
  StatisticsModal() { dialogID = Tracking::DialogID::statistics; }

  engine::Text* content = nullptr;  // monospaced and without markup: the table as it is
  engine::ScrollRect* scrollRect = nullptr;
  float lineHeight = 30.0f;  // canvas units of one table line: the content grows to hold every line

  // The table of the game record's entries.
  std::string FormatStats() const;
  // Puts the shown table on the clipboard (the run's, or one kept in memory without it).
  void CopyToClipboard();
  const std::string& table() const { return _table; }

 protected:
  void OnShown() override;

 private:
  std::string _table;
};
