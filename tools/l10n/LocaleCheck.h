#pragma once
// The translator's check of a locale file against the built-in default texts.

#include <string>
#include <vector>

#include "localization/LocaleFile.h"

struct LocaleCheckReport {
  struct Line {
    int line = 0;  // 1-based line in the file; 0 where no line applies (a key the file lacks)
    std::string text;
  };
  // Findings that make the check fail.
  std::vector<Line> problems;
  // Information only: the untranslated keys a player sees and their count, the unshown keys' count.
  std::vector<Line> notes;
};

// Checks a file that was read: keys without a default entry, default keys it lacks (a problem
// unless `partial`, which lists them as untranslated), repeated keys and unknown fields reported
// while reading, texts whose placeholder numbers differ from the default's, default argument lists
// of another length, and the keys without a default that every file must carry. Scopes the game
// never shows are not asked for.
LocaleCheckReport CheckLocale(const LocaleFile::ReadResult& file, bool partial);
