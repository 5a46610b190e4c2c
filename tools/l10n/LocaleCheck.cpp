/*
 * Compares a locale file that has been read with the built-in default entries, scope by scope, and
 * collects problems and notes. For each scope it first checks the entries the file carries against
 * their defaults, then looks for default keys the file lacks. Sets and counters that outlive the
 * scope loop feed the closing steps: keys that must be present without a default, the sorting, and
 * the summary notes.
 */
#include "tools/l10n/LocaleCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "localization/TextFormat.h"

namespace {

// Keys the game requests that have no default text: every locale file must carry them, or the
// player reads the missing-key text.
const std::set<std::string> kRequestedWithoutDefault = {"newBuilding.sessionBlockerAdWatched"};

// Scopes the game never shows: the tutorial asks for every story text in its new-seller form
// (storyTeller.x is read from newSellerStoryTeller.x), so the classic story texts stay unseen.
const std::set<std::string> kUnshownScopes = {"storyTeller"};

// Formats the indices for a message: 0 and 1 become "{0} {1}", and a text without placeholders
// gives "none".
std::string Placeholders(const std::string& text) {
  std::string result;
  for (int index : TextFormat::PlaceholderIndices(text)) {
    if (!result.empty()) result += " ";
    result += '{';
    result += std::to_string(index);
    result += '}';
  }
  return result.empty() ? "none" : result;
}

LocaleCheckReport::Line At(int line, std::string text) {
  return LocaleCheckReport::Line{line, std::move(text)};
}

}  // namespace

// With partial, a missing key that has a default text becomes a note instead of a problem; the
// other checks stay equally strict.
LocaleCheckReport CheckLocale(const LocaleFile::ReadResult& file, bool partial) {
  LocaleCheckReport report;
  for (const LocaleFile::Finding& finding : file.findings)
    report.problems.push_back(At(finding.line, finding.message));

  std::size_t missing = 0;
  std::size_t unshown = 0;
  std::set<std::string> carried;
  // The index s is used for both ScopeFields() and file.entryLines, so the two must list the
  // scopes in the same order.
  for (std::size_t s = 0; s < LocalizationData::kScopeCount; ++s) {
    const LocalizationData::ScopeField& field = LocalizationData::ScopeFields()[s];
    const std::string scope(field.name);
    // The map serves the lookup by key but sorts its keys; the vector beside it keeps the table
    // order, in which missing keys are reported.
    std::map<std::string, TranslationEntry> defaults;
    std::vector<std::string> defaultOrder;
    for (TranslationEntry& entry : field.defaultEntries()) {
      // The key is copied before the next line moves the entry away.
      defaultOrder.push_back(entry.Key);
      defaults.emplace(entry.Key, std::move(entry));
    }
    const LocalizationData::EntryList& stored = file.data.*field.entries;
    std::set<std::string> present;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const TranslationEntry& entry = stored[i];
      // An entry without a recorded line gets 0, which means no known place.
      const int line = i < file.entryLines[s].size() ? file.entryLines[s][i] : 0;
      const std::string fullKey = scope + "." + entry.Key;
      present.insert(entry.Key);
      auto def = defaults.find(entry.Key);
      if (def == defaults.end()) {
        // A key without a default is accepted if the game is known to request it, and is
        // remembered for the check after the loop. Either way there is no default to compare with,
        // hence the continue.
        if (kRequestedWithoutDefault.count(fullKey)) {
          carried.insert(fullKey);
        } else {
          report.problems.push_back(At(line, "unknown key " + fullKey + " (no default entry has it)"));
        }
        continue;
      }
      // If the default has "{0} of {1}" and the file's text just "{0}", the message reads "{0}
      // here, {0} {1} in the default".
      if (TextFormat::PlaceholderIndices(entry.Value) != TextFormat::PlaceholderIndices(def->second.Value)) {
        report.problems.push_back(At(line, "placeholders of " + fullKey +
                                               " differ: " + Placeholders(entry.Value) + " here, " +
                                               Placeholders(def->second.Value) + " in the default"));
      }
      // Compares the number of names, not the names themselves.
      if (entry.defaultArgs.size() != def->second.defaultArgs.size()) {
        report.problems.push_back(
            At(line, "defaultArgs of " + fullKey + " has " + std::to_string(entry.defaultArgs.size()) +
                         " names, the default " + std::to_string(def->second.defaultArgs.size())));
      }
    }
    for (const std::string& key : defaultOrder) {
      if (present.count(key)) continue;
      // Absent keys of an unshown scope are merely counted, with or without partial. Entries the
      // file does carry there went through the checks above like others.
      if (kUnshownScopes.count(scope)) {
        ++unshown;
        continue;
      }
      ++missing;
      const std::string fullKey = scope + "." + key;
      if (partial) {
        report.notes.push_back(At(0, "untranslated " + fullKey + " (the default text is shown)"));
      } else {
        report.problems.push_back(At(0, "missing " + fullKey + " (the default text is shown)"));
      }
    }
  }
  // Partial does not soften this: these keys have no default text to fall back on.
  for (const std::string& key : kRequestedWithoutDefault) {
    if (!carried.count(key))
      report.problems.push_back(At(0, "missing " + key +
                                          ": it has no default text, so the game would show "
                                          "the missing-key text"));
  }
  // Findings with a place first, in file order; then the keys the file lacks, in table order.
  std::stable_sort(report.problems.begin(), report.problems.end(),
                   [](const LocaleCheckReport::Line& a, const LocaleCheckReport::Line& b) {
                     return a.line > 0 && (b.line == 0 || a.line < b.line);
                   });
  // The notes are not sorted, so this total follows the single untranslated keys it counts.
  if (partial && missing > 0) {
    report.notes.push_back(
        At(0, std::to_string(missing) + " default keys are not translated; their default text is shown"));
  }
  if (unshown > 0) {
    report.notes.push_back(
        At(0, std::to_string(unshown) + " keys of scopes the game never shows (storyTeller) are left out"));
  }
  return report;
}
