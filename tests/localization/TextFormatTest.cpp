// Placeholder filling in texts.

#include "localization/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormatTest, FillsNumberedPlaceholders) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {"Level {0}", {"7"}, "Level 7"},
      {"{1}:{0}", {"a", "b"}, "b:a"},
      {"{0}{0}", {"x"}, "xx"},
      {"{0}:{1:D2} min", {"4", "5"}, "4:05 min"},
      {"{0:D2}", {"123"}, "123"},
      {"{0:D3}", {"-5"}, "-005"},
      {"{0:D2}", {"SECONDS"}, "SECONDS"},  // not a number: shown as it is
      {"{0:d2}", {"9"}, "09"},
      {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      // Placeholders without an argument and brace text that is no placeholder stay as written.
      {"Level {0}", {}, "Level {0}"},
      {"{0} and {1}", {"a"}, "a and {1}"},
      {"{ 0} {x} {} {0:F2} {0", {"a"}, "{ 0} {x} {} {0:F2} {0"},
      {"{{0}}", {"a"}, "{a}"},
      {"{99999999999999999999}", {"a"}, "{99999999999999999999}"},
      // Arguments are inserted once, never read as placeholders themselves.
      {"{0}", {"{0}"}, "{0}"},
      {"<sprite=\"item_coin\" name=\"item_coin\"> {0}",
       {"1.5K"},
       "<sprite=\"item_coin\" name=\"item_coin\"> 1.5K"},
      {"", {"a"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextFormat::Format(c.text, c.args), c.expected) << c.text;
}

TEST(TextFormatTest, PlaceholderIndicesIgnoreFormatsAndPlainBraces) {
  EXPECT_EQ(TextFormat::PlaceholderIndices("{2} {0:D2} {0} {x} {1"), (std::set<int>{0, 2}));
  EXPECT_TRUE(TextFormat::PlaceholderIndices("no placeholders {}").empty());
}

}  // namespace
