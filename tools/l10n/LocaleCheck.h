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
  // Information only: keys the game requests without a default text, the untranslated count.
  std::vector<Line> notes;
};

// Checks a file that was read: keys without a default entry, default keys it lacks (a problem
// unless `partial`), repeated keys and unknown fields reported while reading, texts whose
// placeholder numbers differ from the default's and default argument lists of another length.
LocaleCheckReport CheckLocale(const LocaleFile::ReadResult& file, bool partial);
