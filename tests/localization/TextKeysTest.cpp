// Every text key the game's code asks for resolves for every player: it is one of the built-in texts
// (the catalogue and the game's own scope "bazaar"), or every shipped locale file carries it.
// Without this a key mistyped at a call site, or one that only some locale files carry, shows the
// player "No localization for <key>".
//
// The keys come from the sources themselves (every string literal that starts with a scope's name
// and a full stop) and, for the keys the code puts together, from the functions that build them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "localization/LocaleFile.h"
#include "localization/LocalizationData.h"
#include "localization/LocalizationManager.h"
#include "market/BuildingTypes.h"
#include "ui/DialogFormats.h"

namespace {

namespace fs = std::filesystem;

struct KeyUse {
  std::string key;
  std::string where;  // "ui/Hud.cpp:50", or the function that builds it
};

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The string literals of C++ source text with their lines; comments and character literals are
// skipped, escapes are kept as written (keys hold none).
std::vector<std::pair<std::string, int>> StringLiterals(std::string_view s) {
  std::vector<std::pair<std::string, int>> literals;
  int line = 1;
  std::size_t i = 0;
  const auto advance = [&](std::size_t to) {
    line +=
        static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                    s.begin() + static_cast<std::ptrdiff_t>(std::min(to, s.size())), '\n'));
    i = std::min(to, s.size());
  };
  while (i < s.size()) {
    if (s.compare(i, 2, "//") == 0) {
      advance(s.find('\n', i));
    } else if (s.compare(i, 2, "/*") == 0) {
      const std::size_t end = s.find("*/", i + 2);
      advance(end == std::string_view::npos ? s.size() : end + 2);
    } else if (s[i] == 'R' && i + 1 < s.size() && s[i + 1] == '"' &&
               (i == 0 || !IsIdentifierChar(s[i - 1]))) {
      const std::size_t open = s.find('(', i + 2);
      if (open == std::string_view::npos) break;
      const std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
      const std::size_t end = s.find(close, open);
      if (end == std::string_view::npos) break;
      literals.emplace_back(std::string(s.substr(open + 1, end - open - 1)), line);
      advance(end + close.size());
    } else if (s[i] == '"') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != '"' && s[j] != '\n')
        j += s[j] == '\\' ? 2 : 1;
      literals.emplace_back(std::string(s.substr(i + 1, j - i - 1)), line);
      advance(j + 1);
    } else if (s[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(s[i - 1])))) {
      // A character literal ('"' must not open a string); a quote after a digit separates digits.
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != '\'' && s[j] != '\n')
        j += s[j] == '\\' ? 2 : 1;
      advance(j + 1);
    } else {
      advance(i + 1);
    }
  }
  return literals;
}

// The full keys a source file names: literals of a scope's name, a full stop and the rest of a key.
// A literal that ends in the full stop is the start of keys built elsewhere (checked below). The
// tutorial asks for its story texts in the new-seller form: "storyTeller.x" is read as
// "newSellerStoryTeller.x".
std::vector<KeyUse> KeysInSource(std::string_view source, const std::string& file) {
  std::vector<KeyUse> keys;
  for (const auto& [literal, line] : StringLiterals(source)) {
    for (const LocalizationData::ScopeField& scope : LocalizationData::ScopeFields()) {
      if (literal.size() <= scope.name.size() + 1 || literal.compare(0, scope.name.size(), scope.name) != 0 ||
          literal[scope.name.size()] != '.' || literal.back() == '.')
        continue;
      const bool plain =
          std::all_of(literal.begin(), literal.end(), [](char c) { return IsIdentifierChar(c) || c == '.'; });
      if (!plain) continue;
      const std::string key =
          scope.name == "storyTeller" ? LocalizationManager::NewSellerKey(literal) : literal;
      keys.push_back({key, file + ":" + std::to_string(line)});
    }
  }
  return keys;
}

// What a key can resolve from: the built-in texts, and each shipped locale file's own entries.
struct Tables {
  std::set<std::string> builtIn;
  std::map<std::string, std::set<std::string>> locales;  // file name -> its full keys
};

std::set<std::string> FullKeys(const LocalizationData& data) {
  std::set<std::string> keys;
  for (const LocalizationData::Scope& scope : data.scopes())
    for (const TranslationEntry& entry : *scope.entries)
      keys.insert(std::string(scope.name) + "." + entry.Key);
  return keys;
}

// One line per key a player would read as missing: not built in, and absent from some locale file.
std::vector<std::string> Unresolved(const std::vector<KeyUse>& uses, const Tables& tables) {
  std::vector<std::string> problems;
  for (const KeyUse& use : uses) {
    if (tables.builtIn.count(use.key)) continue;
    std::string missing;
    for (const auto& [file, keys] : tables.locales)
      if (!keys.count(use.key)) missing += (missing.empty() ? "" : ", ") + file;
    if (tables.locales.empty()) missing = "(no locale files)";
    if (!missing.empty())
      problems.push_back(use.where + ": " + use.key + " has no built-in text and is missing from " + missing);
  }
  return problems;
}

fs::path SourceDir() {
  const char* dir = std::getenv("BAZAAR_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(BAZAAR_SOURCE_DIR);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game's own sources (not the tests, benchmarks or the engine layer); the catalogue's own
// definitions name keys without their scope and are left out.
std::vector<KeyUse> KeysOfTheGame() {
  const fs::path root = SourceDir();
  const std::vector<std::string> folders = {"app",          "autoplay",  "economy", "guidance",
                                            "localization", "market",    "model",   "presentation",
                                            "state",        "telemetry", "ui"};
  const std::set<std::string> definitions = {"localization/DefaultEntries.cpp",
                                             "localization/BazaarTexts.cpp"};
  std::vector<KeyUse> keys;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (definitions.count(file)) continue;
      for (KeyUse& use : KeysInSource(ReadAll(entry.path()), file))
        keys.push_back(std::move(use));
    }
  }
  return keys;
}

// The keys the code builds from parts: the workshops' names, subtitles and descriptions, the
// managers' names and their bonus lines.
std::vector<KeyUse> BuiltKeys() {
  std::vector<KeyUse> keys;
  for (int t = 1; t <= 15; ++t) {
    const std::string name = BuildingTypes::NameKey(static_cast<BuildingType>(t));
    for (const char* suffix : {"", "_subtitle", "_description"})
      keys.push_back({name + suffix, "BuildingTypes::NameKey(" + std::to_string(t) + ")"});
  }
  const auto addManager = [&keys](const auto& spec, const std::string& where) {
    keys.push_back({"manager." + spec.name, where});
    for (const DialogFormats::BonusLine& line : DialogFormats::BonusLines(spec)) {
      keys.push_back({line.labelKey, where + ", a bonus line"});
      if (!line.valueKey.empty()) keys.push_back({line.valueKey, where + ", a bonus line"});
    }
  };
  for (const auto& spec : Balancing::MarketManager::AvailableSpecs())
    addManager(spec, "market manager " + spec.name);
  for (const auto& spec : Balancing::PierManager::AvailableSpecs())
    addManager(spec, "pier manager " + spec.name);
  return keys;
}

Tables ShippedTables() {
  Tables tables;
  LocalizationData builtIn;
  builtIn.Load();
  tables.builtIn = FullKeys(builtIn);
  for (const auto& entry : fs::directory_iterator(SourceDir() / "assets" / "locales")) {
    if (entry.path().extension() != ".json") continue;
    const LocaleFile::ReadResult file = LocaleFile::ReadFile(entry.path());
    EXPECT_TRUE(file.ok) << entry.path() << ": " << file.error;
    tables.locales[entry.path().filename().string()] = FullKeys(file.data);
  }
  return tables;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

TEST(TextKeysTest, EveryKeyTheGameAsksForHasATextForEveryPlayer) {
  const Tables tables = ShippedTables();
  ASSERT_GE(tables.locales.size(), 2u) << "the shipped locale files (en, de) were not found";

  const std::vector<KeyUse> literal = KeysOfTheGame();
  // The scan sees the sources: keys of the panels, the dialogs, the market and the tutorial are among them.
  std::set<std::string> found;
  for (const KeyUse& use : literal)
    found.insert(use.key);
  for (const char* key :
       {"idleDialog.title", "building.dialogServiceTime", "newBuilding.sessionBlockerAdWatched",
        "newSellerStoryTeller.tutorial_welcome", "bazaar.adOverlay.title", "bazaar.settings.language"})
    EXPECT_TRUE(found.count(key)) << key << " was not found in the sources";

  EXPECT_EQ(Joined(Unresolved(literal, tables)), "");
  EXPECT_EQ(Joined(Unresolved(BuiltKeys(), tables)), "");
}

TEST(TextKeysTest, AKeyResolvesOnlyWhenBuiltInOrInEveryLocaleFile) {
  Tables tables;
  tables.builtIn = {"idleDialog.title"};
  tables.locales["de.json"] = {"newBuilding.sessionBlockerAdWatched", "general.onlyGerman"};
  tables.locales["en.json"] = {"newBuilding.sessionBlockerAdWatched"};
  const std::vector<KeyUse> uses = {{"idleDialog.title", "a.cpp:1"},
                                    {"newBuilding.sessionBlockerAdWatched", "a.cpp:2"},
                                    {"general.onlyGerman", "a.cpp:3"},
                                    {"general.nowhere", "a.cpp:4"}};
  EXPECT_EQ(Unresolved(uses, tables),
            (std::vector<std::string>{
                "a.cpp:3: general.onlyGerman has no built-in text and is missing from en.json",
                "a.cpp:4: general.nowhere has no built-in text and is missing from de.json, en.json"}));
}

TEST(TextKeysTest, TheScanFindsKeysInLiteralsOnly) {
  const std::string source = R"src(// "idleDialog.inAComment" is not asked for
/* nor "hud.inABlock" */
const char c = '"'; auto n = 1'000'000;
Text("building.dialogLevel", {});  Text("bazaar.adOverlay.");  Text("manager." + name);
Tell("storyTeller.tutorial_welcome");
Note("building is open"); Note("supplier.dialogTitle");
auto raw = R"x(general.rawKey)x";
Path("bazaar.lock/x");
)src";
  std::vector<std::string> keys;
  for (const KeyUse& use : KeysInSource(source, "f.cpp"))
    keys.push_back(use.where + " " + use.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"f.cpp:4 building.dialogLevel",
                                            "f.cpp:5 newSellerStoryTeller.tutorial_welcome",
                                            "f.cpp:6 supplier.dialogTitle", "f.cpp:7 general.rawKey"}));
}

}  // namespace
