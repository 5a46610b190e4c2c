// The translators' tool: list, get and check.

#include "tools/l10n/L10nCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "localization/LocalizationData.h"

namespace {

// The trailing slash lets a test append a bare file name. BAZAAR_SOURCE_DIR has to be a string
// literal supplied by the build.
const std::string kFixtures = std::string(BAZAAR_SOURCE_DIR) + "/tests/localization/fixtures/";
// This is the shipped translation, not a fixture, so rewording the German texts quoted below
// (idleDialog.title, manager.buttonsDefault) breaks tests here.
const std::string kGerman = std::string(BAZAAR_SOURCE_DIR) + "/assets/locales/de.json";

// The two streams are kept apart because the tests rely on the split: findings about a file's
// content go to out, while usage errors and unreadable files go to err.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the command in process. The arguments start at the command word, without a program name,
// and the streams are read after RunL10n has returned.
ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = RunL10n(args, out, err);
  return ToolRun{status, out.str(), err.str()};
}

// Splits without keeping the line breaks, and a final line break adds no empty element: "a\nb\n"
// gives two lines and an empty text gives none. The entry counts below depend on that.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST(L10nToolTest, ListPrintsTheDefaultTableInOrder) {
  ToolRun run = Tool({"list"});
  ASSERT_EQ(run.status, 0) << run.err;
  // One entry is one line of output, since a line break inside a text is printed as an escape, so
  // the line count is the entry count.
  std::vector<std::string> lines = Lines(run.out);
  // The catalogue's 230 texts, then our own scope's.
  ASSERT_EQ(lines.size(), 230u + LocalizationData::BazaarDefaultEntries().size());
  EXPECT_EQ(lines[0], R"({"key": "idleDialog.title", "text": "Idle Cash", "args": []})");
  // In these raw strings \n and \" are the literal characters of the JSON escapes the tool prints,
  // not a line break and a quote.
  EXPECT_EQ(
      lines[1],
      R"({"key": "idleDialog.content", "text": "You have been away for {0} days, {1} hours, {2} minutes and )"
      R"({3} seconds.\nThat earned you <sprite=\"item_coin\" name=\"item_coin\"> {4} in cash.", )"
      R"("args": ["DAYS", "HOURS", "MINUTES", "SECONDS", "AMOUNT"]})");
  EXPECT_EQ(lines[5],
            R"({"key": "building.ark_of_the_covenant", "text": "Ark of the Covenant", "args": []})");
  // The blank before the closing quote belongs to the text. Trimming it, here or in the tool,
  // makes the comparison fail.
  EXPECT_EQ(
      lines[7],
      R"({"key": "building.ark_of_the_covenant_subtitle", "text": "The Ark of the Covenant ", "args": []})");
  // Index 229 is the last of the 230 catalogue texts; our own scope starts at index 230.
  EXPECT_EQ(lines[229], R"({"key": "newSellerStoryTeller.build_second_market_tip", )"
                        R"("text": "You can build the second market.", "args": []})");
}

// The whole built-in catalogue, character for character (trailing and double blanks included), with
// its default arguments, against the reference listing in fixtures/default_catalogue.jsonl.
TEST(L10nToolTest, ListMatchesTheReferenceCatalogue) {
  ToolRun run = Tool({"list"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Binary mode keeps the bytes as stored, so the comparison sees no line-ending translation.
  std::ifstream in(kFixtures + "default_catalogue.jsonl", std::ios::binary);
  ASSERT_TRUE(in) << "missing reference catalogue";
  std::ostringstream reference;
  reference << in.rdbuf();
  std::vector<std::string> expected = Lines(reference.str());
  std::vector<std::string> actual = Lines(run.out);
  // This has to be an ASSERT: the loop below indexes actual by the positions of expected and would
  // run past its end if the listing were too short.
  ASSERT_EQ(actual.size(), expected.size() + LocalizationData::BazaarDefaultEntries().size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "entry " << i + 1;
  // Searching backwards from position 0 can match only at the start, so rfind(prefix, 0) == 0 is
  // the prefix test used throughout this file.
  for (std::size_t i = expected.size(); i < actual.size(); ++i)
    EXPECT_EQ(actual[i].rfind(R"({"key": "bazaar.)", 0), 0u)
        << "our own texts follow the catalogue: " << actual[i];
}

TEST(L10nToolTest, ListOfALocaleFileKeepsItsEntriesFirst) {
  ToolRun run = Tool({"list", "--locale-file", kGerman});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  // The defaults (with our own) plus one key the game requests without a default.
  ASSERT_EQ(lines.size(), 231u + LocalizationData::BazaarDefaultEntries().size());
  // The same key leads the default listing; here its German text stands in that place, and the
  // count above leaves no room for a second line with the English one.
  EXPECT_EQ(lines[0], R"({"key": "idleDialog.title", "text": "Offline-Einnahmen", "args": []})");
  // Looked up anywhere in the output, so the test does not fix where the key without a default is
  // listed.
  EXPECT_NE(
      run.out.find(
          R"({"key": "newBuilding.sessionBlockerAdWatched", "text": "Danke fürs Zuschauen! Die Brücke ist früher fertig.", "args": []})"),
      std::string::npos);
  EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(L10nToolTest, GetFormatsLikeTheGame) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Without arguments the placeholders show the default argument names, as in HOURSh. The "--"
  // ends the options so that -5 passes as a value; the text's own minus sign then gives --5m. The
  // new-seller option works before or after the key.
  const Case cases[] = {
      {{"get", "manager.buttonsDefault"}, "BOOST\n"},
      {{"get", "newBuilding.durationPanelValue"}, "HOURSh MINUTESm SECONDSs\n"},
      {{"get", "newBuilding.durationPanelValue", "1", "2", "3"}, "1h 2m 3s\n"},
      {{"get", "newBuilding.adButtonBonus", "--", "-5"}, "--5m\n"},
      {{"get", "storyTeller.tutorial_step04_0501", "--new-seller"},
       "building upgraded. Point to boat upgrade\n"},
      {{"get", "--new-seller", "storyTeller.tutorial_step04_0501"},
       "building upgraded. Point to boat upgrade\n"},
      {{"get", "storyTeller.tutorial_step04_0501"},
       "No localization for <storyTeller.tutorial_step04_0501>\n"},
      {{"get", "newBuilding.sessionBlockerAdWatched"},
       "No localization for <newBuilding.sessionBlockerAdWatched>\n"},
      {{"get", "manager.buttonsDefault", "--locale-file", kGerman}, "LOS\n"},
      {{"get", "hud.cash", "--locale-file", kFixtures + "complete_hud.json"}, "Geld\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Tool(c.args);
    // A missing key prints the game's text but fails, so scripts notice.
    const bool missing = c.out.rfind("No localization for <", 0) == 0;
    // The expected status is derived from the expected text, so a new case for a missing key needs
    // no extra field. The label args[1] requires each case to have at least two arguments.
    EXPECT_EQ(run.status, missing ? 1 : 0) << c.args[1] << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[1];
    // The missing-key text stays on out, as in the game, while the explanation goes to err.
    if (missing) {
      EXPECT_NE(run.err.find("no text for key"), std::string::npos) << run.err;
    }
  }
}

TEST(L10nToolTest, TheShippedGermanTranslatesEveryTextAPlayerSees) {
  const std::string unshown =
      kGerman + ": 26 keys of scopes the game never shows (storyTeller) are left out\n";
  // Both modes must give the same result, because no text a player sees is left untranslated. The
  // argument count in the failure message tells them apart: 3 is partial, 2 is strict.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"check", "--partial", kGerman},
                                               std::vector<std::string>{"check", kGerman}}) {
    ToolRun german = Tool(args);
    EXPECT_EQ(german.status, 0) << german.out;
    // The whole output is compared because the status is not enough: in partial mode an
    // untranslated key is listed without counting as a problem.
    EXPECT_EQ(german.out, unshown + kGerman + ": ok\n") << args.size();
  }
}

TEST(L10nToolTest, CheckListsTheUntranslatedTextsAndDemandsTheKeysWithoutDefault) {
  // A file with only the HUD: the untranslated keys a player sees are listed (or, strictly, are
  // problems), the never-shown story scope is only counted, and the key without a built-in text is
  // missing in either mode.
  const std::string file = kFixtures + "complete_hud.json";
  const std::string withoutDefault =
      file +
      ": missing newBuilding.sessionBlockerAdWatched: it has no default text, so the game would show the "
      "missing-key text\n";
  // Partial mode still fails for this file, on account of the key without a default.
  ToolRun partial = Tool({"check", "--partial", file});
  EXPECT_EQ(partial.status, 1);
  EXPECT_NE(partial.out.find(withoutDefault), std::string::npos) << partial.out;
  EXPECT_NE(partial.out.find(file + ": untranslated building.voodoo_doll_description (the default text is "
                                    "shown)\n"),
            std::string::npos);
  EXPECT_NE(partial.out.find(file + ": untranslated newSellerStoryTeller.tutorial_welcome"),
            std::string::npos);
  // The search is case-sensitive, so the newSellerStoryTeller line expected just above, with its
  // capital S, does not match. The " (the" ties the search to an untranslated or missing line.
  EXPECT_EQ(partial.out.find("storyTeller.tutorial_welcome (the"), std::string::npos);
  EXPECT_EQ(partial.out.find("hud.cash"), std::string::npos);
  EXPECT_NE(partial.out.find(file + ": 26 keys of scopes the game never shows"), std::string::npos);
  // The many untranslated keys are not in this count; the single problem is the missing key
  // without a default text.
  EXPECT_NE(partial.out.find(file + ": 1 problem\n"), std::string::npos);

  // Strict mode words the same gap as "missing" instead of "untranslated".
  ToolRun strict = Tool({"check", file});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(
      strict.out.find(file + ": missing general.settingsDialogAnalysisPrivacyPolicy (the default text is "
                             "shown)\n"),
      std::string::npos);
  // The never-shown scope is exempt in strict mode as well. The leading ": missing " keeps the
  // search at the start of the key.
  EXPECT_EQ(strict.out.find(": missing storyTeller."), std::string::npos);
  EXPECT_NE(strict.out.find(withoutDefault), std::string::npos);
}

TEST(L10nToolTest, CheckReportsEveryKindOfProblemWithItsLine) {
  const std::string file = kFixtures + "faulty.json";
  ToolRun run = Tool({"check", "--partial", file});
  EXPECT_EQ(run.status, 1);
  // The untranslated keys are listed too; everything else is the problems, then the counts.
  std::string rest;
  for (const std::string& line : Lines(run.out)) {
    // The line break that Lines removed is put back, so the remainder can be compared as one exact
    // text, order included.
    if (line.rfind(file + ": untranslated ", 0) != 0) rest += line + "\n";
  }
  // The five problems are the lines with a line number (4, 6, 7, 11 and 13); the two summary lines
  // are not counted. None of our own texts is translated in this fixture, so that sum grows with
  // our scope.
  EXPECT_EQ(rest,
            file +
                ":4: placeholders of idleDialog.content differ: {0} {1} {5} here, {0} {1} {2} {3} {4} in the "
                "default\n" +
                file + ":6: duplicate key idleDialog.title (first at line 3); the first entry is kept\n" +
                file + ":7: unknown key idleDialog.collectButon (no default entry has it)\n" + file +
                ":11: defaultArgs of newBuilding.build has 0 names, the default 1\n" + file +
                ":13: unknown field \"hudEntires\"; it is ignored\n" + file + ": " +
                std::to_string(200 + LocalizationData::BazaarDefaultEntries().size()) +
                " default keys are not translated; their default text is shown\n" + file +
                ": 26 keys of scopes the game never shows (storyTeller) are left out\n" + file +
                ": 5 problems\n");
}

TEST(L10nToolTest, UnreadableFilesGetAClearMessage) {
  ToolRun malformed = Tool({"check", kFixtures + "malformed.json"});
  EXPECT_EQ(malformed.status, 1);
  // Just the beginning is compared, up to the reason, so the wording that follows is left open.
  EXPECT_EQ(malformed.err.rfind("bazaar-l10n: " + kFixtures + "malformed.json: line 4: not valid JSON: ", 0),
            0u)
      << malformed.err;
  ToolRun listed = Tool({"list", "--locale-file", kFixtures + "malformed.json"});
  EXPECT_EQ(listed.status, 1);
  // A broken locale file must not fall back to listing the defaults, which a script could take for
  // the file's content.
  EXPECT_TRUE(listed.out.empty());
  ToolRun missing = Tool({"check", kFixtures + "absent.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "bazaar-l10n: " + kFixtures + "absent.json: cannot open the file\n");
  // Devices and FIFOs are refused at once instead of read without end or waited on.
  const std::string fifo = ::testing::TempDir() + "bazaar-l10n-fifo-" + std::to_string(::getpid());
  // mkfifo fails if the path exists, so the process id in the name keeps runs side by side from
  // colliding.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Nothing opens the FIFO for writing, so if the tool did open it for reading, this test would
  // hang instead of failing.
  for (const auto& [file, kind] :
       {std::pair<std::string, std::string>{"/dev/zero", "a device"}, {fifo, "a FIFO"}}) {
    ToolRun run = Tool({"check", file});
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_NE(run.err.find("is " + kind + ", not a file"), std::string::npos) << run.err;
  }
  ::unlink(fifo.c_str());
}

TEST(L10nToolTest, WrongArgumentsExitWithUsageStatus) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Messages name the command once it is known, and just the tool before that. The "get hud.cash
  // -5" case is the counterpart of the "--" case above: without the separator, -5 is taken for an
  // option.
  const Case cases[] = {
      {{}, "bazaar-l10n: expected a command: list, get or check (see --help)\n"},
      {{"translate"}, "bazaar-l10n: unknown command 'translate'; expected list, get or check (see --help)\n"},
      {{"get"}, "bazaar-l10n get: expected KEY [ARG...] (see --help)\n"},
      {{"get", "hud.cash", "-5"}, "bazaar-l10n get: unknown option '-5' (see --help)\n"},
      {{"check"}, "bazaar-l10n check: expected FILE (see --help)\n"},
      {{"check", "a.json", "b.json"}, "bazaar-l10n check: expected FILE (see --help)\n"},
      {{"list", "extra"}, "bazaar-l10n list: unexpected argument 'extra' (see --help)\n"},
      {{"list", "--locale-file"}, "bazaar-l10n list: option '--locale-file' needs a value FILE\n"},
      {{"list", "--new-seller"}, "bazaar-l10n list: unknown option '--new-seller' (see --help)\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Tool(c.args);
    // Status 2 marks a wrong call, as opposed to 1 for a file or key that failed, so scripts can
    // tell the two apart.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(L10nToolTest, HelpDescribesTheCommands) {
  // Asked-for help is a success and goes to out, unlike the usage errors above.
  ToolRun top = Tool({"--help"});
  EXPECT_EQ(top.status, 0);
  for (const char* command : {"list", "get KEY", "check FILE"})
    EXPECT_NE(top.out.find(command), std::string::npos);
  // Help must be recognised before the arguments are checked, since get without a KEY is otherwise
  // an error.
  ToolRun get = Tool({"get", "--help"});
  EXPECT_EQ(get.status, 0);
  EXPECT_NE(get.out.find("--new-seller"), std::string::npos);
}

}  // namespace
