#pragma once
// Locale files: one JSON object per locale holding the stored lists (the nine catalogue scopes and
// our own "bazaarEntries") under their field names ("idleDialogEntries", ...), each a list of
// {"Key", "Value", "defaultArgs"} objects. See assets/locales/README.md. Reading keeps the first
// entry of a key repeated within one list and reports the repetition.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationData.h"

namespace LocaleFile {

// A finding about a file that was read: a repeated key or a field this format does not know.
struct Finding {
  int line = 0;  // 1-based line of the entry or field
  std::string message;
};

struct ReadResult {
  bool ok = false;
  std::string error;      // when !ok: what made the file unreadable, with its line
  int errorLine = 0;      // when !ok and the failure has a place in the text
  LocalizationData data;  // the stored lists as read, repeated keys dropped; not yet loaded
  std::vector<Finding> findings;
  // Line of every kept entry, per scope in table order and entry order.
  std::vector<std::vector<int>> entryLines;
};

// Reads a locale file's text.
ReadResult Parse(std::string_view text);
// Reads the file at `path`; a missing or unreadable file is an error.
ReadResult ReadFile(const std::filesystem::path& path);

// The JSON text of a table's stored lists (what Parse reads back).
std::string Serialize(const LocalizationData& data);

// 1-based line of the byte at `offset` (0-based) in `text`.
int LineOfOffset(std::string_view text, std::size_t offset);

}  // namespace LocaleFile
