// Reading and writing locale files.

#include "localization/LocaleFile.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleFileTest, ReadsTheStoredListsByFieldName) {
  const std::string text = R"({
  "hudEntries": [
    {"Key": "cash", "Value": "Geld", "defaultArgs": []},
    {"Key": "idleCash", "Value": "Leerlauf {0}", "defaultArgs": ["AMOUNT"]}
  ],
  "newSellerStoryTellerEntries": [
    {"Key": "tutorial_welcome", "Value": "Willkommen!"}
  ],
  "managerEntries": null
})";
  LocaleFile::ReadResult result = LocaleFile::Parse(text);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.findings.empty());
  EXPECT_EQ(result.data.hudEntries,
            (LocalizationData::EntryList{{"cash", "Geld", {}}, {"idleCash", "Leerlauf {0}", {"AMOUNT"}}}));
  // The entry has no defaultArgs in the text, which reads the same as an empty list.
  EXPECT_EQ(result.data.newSellerStoryTellerEntries,
            (LocalizationData::EntryList{{"tutorial_welcome", "Willkommen!", {}}}));
  // A field that is absent and one that is null (managerEntries) both give an empty list without a
  // finding.
  EXPECT_TRUE(result.data.generalEntries.empty());
  EXPECT_TRUE(result.data.managerEntries.empty());
  // The outer index is the scope's position in the table and the inner one the entry's position in
  // its list, so reordering the scopes shifts these indices.
  EXPECT_EQ(result.entryLines[2], (std::vector<int>{3, 4}));  // hud is the third scope
  EXPECT_EQ(result.entryLines[8], (std::vector<int>{7}));
}

TEST(LocaleFileTest, OurOwnScopeIsReadAndLoadedLikeTheCatalogueScopes) {
  // The key holds a full stop of its own; the scope comes from the field name, so the key is
  // stored unsplit.
  const std::string text = R"({"bazaarEntries": [{"Key": "example.greeting", "Value": "Hallo"}]})";
  LocaleFile::ReadResult result = LocaleFile::Parse(text);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.findings.empty()) << "a known field";
  EXPECT_EQ(result.data.bazaarEntries, (LocalizationData::EntryList{{"example.greeting", "Hallo", {}}}));
  // Parse yields just what the file holds; the built-in texts join the table here.
  result.data.Load();
  const auto scopes = result.data.scopes();
  EXPECT_EQ(scopes.back().name, "bazaar");
  // Guards the front() calls below, which are undefined on an empty list.
  ASSERT_FALSE(scopes.back().entries->empty());
  EXPECT_EQ(scopes.back().entries->front().Value, "Hallo");  // stored ahead of the defaults
  EXPECT_EQ(scopes.back().entries->size(), 1 + LocalizationData::BazaarDefaultEntries().size());
}

TEST(LocaleFileTest, RepeatedKeyKeepsTheFirstAndReportsItsLine) {
  const std::string text =
      "{\"hudEntries\": [\n"
      "  {\"Key\": \"cash\", \"Value\": \"Geld\"},\n"
      "  {\"Key\": \"idleCash\", \"Value\": \"Leerlauf\"},\n"
      "  {\"Key\": \"cash\", \"Value\": \"Bargeld\"}\n"
      "], \"generalEntries\": [{\"Key\": \"cash\", \"Value\": \"other scope\"}]}\n";
  LocaleFile::ReadResult result = LocaleFile::Parse(text);
  // A repeated key is a finding, not an error, so the rest of the file stays usable.
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.data.hudEntries,
            (LocalizationData::EntryList{{"cash", "Geld", {}}, {"idleCash", "Leerlauf", {}}}));
  EXPECT_EQ(result.data.generalEntries.size(), 1u);  // the same key in another scope is no repeat
  ASSERT_EQ(result.findings.size(), 1u);
  // The finding's own line is that of the repeat; the first entry's line appears in the message.
  EXPECT_EQ(result.findings[0].line, 4);
  EXPECT_NE(result.findings[0].message.find("hud.cash"), std::string::npos);
  EXPECT_NE(result.findings[0].message.find("line 2"), std::string::npos);
}

TEST(LocaleFileTest, UnknownFieldsAreReportedAndIgnored) {
  // One unknown field is at the top level and one inside an entry, since both levels are checked.
  const std::string text =
      "{\n"
      "  \"hudEntriess\": [],\n"
      "  \"hudEntries\": [{\"Key\": \"cash\", \"Value\": \"Geld\", \"comment\": \"x\"}]\n"
      "}";
  LocaleFile::ReadResult result = LocaleFile::Parse(text);
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.findings.size(), 2u);
  // The messages are joined so that the test does not depend on the order of the findings.
  std::string all = result.findings[0].message + "|" + result.findings[1].message;
  EXPECT_NE(all.find("\"comment\""), std::string::npos);
  EXPECT_NE(all.find("\"hudEntriess\""), std::string::npos);
  // An unknown field inside an entry costs just that field; the entry itself is kept.
  EXPECT_EQ(result.data.hudEntries.size(), 1u);
}

TEST(LocaleFileTest, BadFilesFailWithTheirLine) {
  struct Case {
    std::string text;
    int line;
    std::string inMessage;
  };
  const Case cases[] = {
      {"{\n  \"hudEntries\": [\n    {\"Key\": \"cash\" \"Value\": \"x\"}\n  ]\n}", 3, "not valid JSON"},
      {"{\n  \"hudEntries\": [\n", 3, "not valid JSON"},
      {"", 1, "not valid JSON"},
      {"{\"hudEntries\": [{\"Key\": \"a\", \"Value\": \"\xC3\"}]}", 1, "not valid JSON"},  // broken UTF-8
      {"[]", 1, "one JSON object"},
      {"{\n\n\"hudEntries\": {}}", 3, "must be a list"},
      {"{\"hudEntries\": [\n\"cash\"]}", 2, "not an object"},
      // A number is read up to the line break after it, which still belongs to its line.
      {"{\"hudEntries\": [\n{\"Key\": \"a\", \"Value\": \"b\"},\n7\n]}", 3,
       "entry 2 of \"hudEntries\" is not an object"},
      {"{\"hudEntries\": [\n{\"Key\": \"a\", \"Value\": \"b\"},\n{\"Value\": \"b\"}]}", 3, "\"Key\""},
      {"{\"hudEntries\": [\n{\"Key\": \"a\", \"Value\": 5}]}", 2, "\"Value\""},
      {"{\"hudEntries\": [\n{\"Key\": \"a\", \"Value\": \"b\", \"defaultArgs\": [1]}]}", 2,
       "\"defaultArgs\""},
      {"{\"hudEntries\": [\n{\"Key\": \"a\", \"Value\": \"b\", \"defaultArgs\": \"X\"}]}", 2,
       "\"defaultArgs\""},
      {"{\"hudEntries\": [],\n \"hudEntries\": []}", 2, "appears twice"},
  };
  for (const Case& c : cases) {
    LocaleFile::ReadResult result = LocaleFile::Parse(c.text);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_EQ(result.errorLine, c.line) << c.text << " -> " << result.error;
    EXPECT_NE(result.error.find(c.inMessage), std::string::npos) << result.error;
    // The line is given twice, as a number and as a prefix of the message, and the two must agree.
    EXPECT_EQ(result.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << result.error;
  }
  // Nesting too deep to read is refused as it is read, before any value is built.
  const LocaleFile::ReadResult deep =
      LocaleFile::Parse("{\"hudEntries\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}");
  // With 100,000 open brackets, a reader that recursed for each level could exhaust the stack.
  // This message carries no line prefix, unlike the cases above.
  EXPECT_FALSE(deep.ok);
  EXPECT_EQ(deep.error, "the locale file nests deeper than 64 levels");
}

TEST(LocaleFileTest, MissingFileIsAnError) {
  LocaleFile::ReadResult result = LocaleFile::ReadFile("/nonexistent/de.json");
  EXPECT_FALSE(result.ok);
  // The message leaves out the path; the l10n tool puts the path in front when it prints it.
  EXPECT_EQ(result.error, "cannot open the file");
}

TEST(LocaleFileTest, SerializedTableReadsBackUnchanged) {
  LocalizationData table;
  table.Load();
  // Added after Load so the table holds characters the writer has to escape (quote, backslash,
  // line break), a multi-byte UTF-8 character and more than one default argument.
  table.hudEntries.push_back({"quote\"and\\slash", "line\nbreak \xE2\x80\x99 {0}", {"A", "B"}});
  LocaleFile::ReadResult result = LocaleFile::Parse(LocaleFile::Serialize(table));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.findings.empty());
  // Walks the scope list through its member pointers, so a scope added to that list is compared
  // here without a change to the test.
  for (const LocalizationData::ScopeField& field : LocalizationData::ScopeFields()) {
    EXPECT_EQ(result.data.*field.entries, table.*field.entries) << field.name;
  }
}

TEST(LocaleFileTest, LineOfOffsetCountsLineBreaksBefore) {
  EXPECT_EQ(LocaleFile::LineOfOffset("ab\ncd\n", 0), 1);
  EXPECT_EQ(LocaleFile::LineOfOffset("ab\ncd\n", 2), 1);
  EXPECT_EQ(LocaleFile::LineOfOffset("ab\ncd\n", 3), 2);
  EXPECT_EQ(LocaleFile::LineOfOffset("ab\ncd\n", 99), 3);
}

}  // namespace
