/*
 * Follows text from markup to laid-out lines. ParseRichText turns markup into spans of text,
 * sprites and line breaks, and LayoutSpans measures those spans and splits them into lines of
 * positioned runs. A measurer with fixed character widths stands in for a real font, so every
 * expected width and position is plain arithmetic.
 */
#include <gtest/gtest.h>

#include "platform/widgets/RichTextMarkup.h"
#include "platform/widgets/TextLayout.h"

namespace engine {
namespace {

const Color Green = Color::FromRgb(0x007114);

// An absent colour means that no colour tag applies, which is different from any explicit colour,
// white included.
TextSpan T(std::string text, std::optional<Color> color = {}, bool bold = false) {
  return {TextSpan::Text, std::move(text), {}, color, bold};
}
TextSpan S(std::string name, std::optional<Color> color = {}, bool bold = false) {
  return {TextSpan::Sprite, {}, std::move(name), color, bold};
}
TextSpan Break() {
  return {TextSpan::LineBreak, {}, {}, {}, false};
}

struct ParseCase {
  const char* markup;
  std::vector<TextSpan> spans;
};

TEST(RichTextTest, ParsesTheGameTags) {
  // Tags only change the style of the spans after them and leave no empty spans behind, so empty
  // markup gives an empty list. In the eight-digit colour the last pair is alpha: 0x80 is 128,
  // hence 128 / 255.
  const ParseCase cases[] = {
      {"plain 1.5K", {T("plain 1.5K")}},
      {"<sprite=\"item_coin\" name=\"item_coin\">150", {S("item_coin"), T("150")}},
      {"<sprite name=\"gem\">", {S("gem")}},
      {"Earn <color=#007114>+10</color>!", {T("Earn "), T("+10", Green), T("!")}},
      {"<b>Big <color=#007114>green</color></b> end",
       {T("Big ", {}, true), T("green", Green, true), T(" end")}},
      {"<color=#ff000080>a</color>", {T("a", Color{1, 0, 0, 128 / 255.0f})}},
      // Nested colours restore the outer one.
      {"<color=#007114>a<color=#ffffff>b</color>c</color>",
       {T("a", Green), T("b", Color::White()), T("c", Green)}},
      {"one\ntwo", {T("one"), Break(), T("two")}},
      // Stray closing tags vanish; unknown and malformed tags stay text.
      {"</b>x</color>", {T("x")}},
      {"a < b and <i>c</i>", {T("a < b and <i>c</i>")}},
      {"<color=#zzzzzz>x", {T("<color=#zzzzzz>x")}},
      {"<sprite>", {T("<sprite>")}},
      {"<b>unclosed", {T("unclosed", {}, true)}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseRichText(c.markup), c.spans) << c.markup;
  // Stripping drops sprites completely but keeps spaces and line breaks, so the space after the
  // sprite leads the result.
  EXPECT_EQ(StripRichText("<sprite=\"item_coin\" name=\"item_coin\"> <b>1.5K</b>\n<color=#007114>x</color>"),
            " 1.5K\nx");
}

// Every character 10 px wide (bold 12), lines 20 px apart.
class FixedMeasurer final : public TextMeasurer {
 public:
  // Counts bytes, not characters, so the expected widths hold only for ASCII text. The pixel size
  // is ignored.
  int Width(std::string_view text, FontStyle style, int) override {
    return static_cast<int>(text.size()) * (style == FontBold ? 12 : 10);
  }
  int LineHeight(int) override { return 20; }
};

// Flattens each line to one string, with sprites as [name], so tests can compare where lines break
// without regard to runs.
std::vector<std::string> LineTexts(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const auto& line : layout.lines) {
    std::string s;
    for (const auto& r : line.runs)
      s += r.kind == TextSpan::Sprite ? "[" + r.spriteName + "]" : r.text;
    out.push_back(s);
  }
  return out;
}

TEST(RichTextTest, WrapsWordsWithinTheWidth) {
  FixedMeasurer m;
  // "buy more" takes 80 px and adding " shops" would make 140, over the limit of 100, so the line
  // breaks there. "shops now" fits at 90 and, as the widest line, sets the layout's width.
  const TextLayout l = LayoutSpans(ParseRichText("buy more shops now"), m, 20, 100.0f);
  EXPECT_EQ(LineTexts(l), (std::vector<std::string>{"buy more ", "shops now"}));
  EXPECT_FLOAT_EQ(l.lines[0].width, 80.0f);  // the trailing space does not count
  EXPECT_FLOAT_EQ(l.height, 40.0f);
  EXPECT_FLOAT_EQ(l.width, 90.0f);
  // No wrapping without a width; a word wider than the width gets its own line.
  EXPECT_EQ(LayoutSpans(ParseRichText("buy more shops now"), m, 20, 0).lines.size(), 1u);
  // The long word needs 150 px against a limit of 60: it overflows its line rather than being
  // split.
  EXPECT_EQ(LineTexts(LayoutSpans(ParseRichText("a extraordinarily b"), m, 20, 60.0f)),
            (std::vector<std::string>{"a ", "extraordinarily ", "b"}));
  // Explicit breaks, and blank lines keep their height.
  EXPECT_FLOAT_EQ(LayoutSpans(ParseRichText("a\n\nb"), m, 20, 0).height, 60.0f);
}

TEST(RichTextTest, RunsMergeByStyleAndSpritesTakeOneEm) {
  FixedMeasurer m;
  const TextLayout l = LayoutSpans(
      ParseRichText("<sprite name=\"item_coin\">12 <b>K</b> <color=#007114>up</color>"), m, 20, 0);
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& runs = l.lines[0].runs;
  // Neighbouring text of one style shares a run, as in "12 ". The space between the bold and green
  // parts has neither style, so it forms a run of its own.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].kind, TextSpan::Sprite);
  EXPECT_FLOAT_EQ(runs[0].width, 20.0f);
  EXPECT_EQ(runs[1].text, "12 ");
  EXPECT_FLOAT_EQ(runs[1].x, 20.0f);
  EXPECT_TRUE(runs[2].bold);
  EXPECT_FLOAT_EQ(runs[2].width, 12.0f);
  EXPECT_EQ(runs[3].text, " ");
  EXPECT_EQ(runs[4].color, Green);
  // Sprite 20, "12 " 30, bold K 12 and the space 10 put "up" at x = 72; its own 20 px bring the
  // line to 92.
  EXPECT_FLOAT_EQ(runs[4].x, 20 + 30 + 12 + 10);
  EXPECT_FLOAT_EQ(l.width, 92.0f);
}

}  // namespace
}  // namespace engine
