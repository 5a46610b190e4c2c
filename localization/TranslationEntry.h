#pragma once
// One text of a locale table: its key within the scope, the text and the argument names shown when a
// caller passes no arguments.

#include <string>
#include <vector>

struct TranslationEntry {
  std::string Key;                       // key within its scope; may itself contain full stops
  std::string Value;                     // text with numbered placeholders {0}, {1}, ... and rich-text tags
  std::vector<std::string> defaultArgs;  // used in place of absent arguments; empty without placeholders

  bool operator==(const TranslationEntry&) const = default;
};
