/*
 * Splits marked-up text into styled spans in one pass from left to right. Characters collect in a
 * pending buffer, which is flushed under the style in force whenever a known tag, a line break or
 * the end of the input is reached. Open colours sit on a stack and bold is a depth count, so a
 * closing tag brings back what the enclosing tags had set. Stripping runs the same parse and joins
 * what is left, so both agree on what counts as a tag.
 */
#include "platform/widgets/RichTextMarkup.h"

#include <cctype>

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Removes one pair of matching quotes. A lone quote or a mismatched pair comes back unchanged, and
// the result still points into the caller's characters.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The value of attribute `name` inside a tag body ("sprite=\"a\" name=\"b\""), or nullopt.
std::optional<std::string_view> Attribute(std::string_view body, std::string_view name) {
  // Each round reads one key and, after '=', its value, quoted or running to the next space. For
  // sprite="a" name="b" the first round yields sprite and a, the second name and b.
  std::size_t pos = 0;
  while (pos < body.size()) {
    while (pos < body.size() && body[pos] == ' ')
      ++pos;
    const std::size_t keyStart = pos;
    while (pos < body.size() && body[pos] != '=' && body[pos] != ' ')
      ++pos;
    const std::string_view key = body.substr(keyStart, pos - keyStart);
    std::string_view value;
    if (pos < body.size() && body[pos] == '=') {
      ++pos;
      const std::size_t valueStart = pos;
      if (pos < body.size() && (body[pos] == '"' || body[pos] == '\'')) {
        const char q = body[pos];
        const auto close = body.find(q, pos + 1);
        if (close == std::string_view::npos) return std::nullopt;
        pos = close + 1;
      } else {
        while (pos < body.size() && body[pos] != ' ')
          ++pos;
      }
      value = Unquote(body.substr(valueStart, pos - valueStart));
    }
    if (key == name) return value;
    if (key.empty()) ++pos;
  }
  return std::nullopt;
}

struct Style {
  std::optional<Color> color;
  bool bold;
};

class Parser {
 public:
  std::vector<TextSpan> Run(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '\n') {
        Flush();
        _out.push_back({TextSpan::LineBreak, {}, {}, {}, false});
        ++i;
        continue;
      }
      if (c == '<') {
        const auto close = s.find('>', i + 1);
        // A refused tag adds just its '<' to the text and scanning goes on at the next character.
        // In "a < <b>c" the first '<' pairs with the only '>' and is refused, yet <b> is still
        // found afterwards.
        if (close != std::string_view::npos && Tag(s.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      _pending += c;
      ++i;
    }
    Flush();
    return std::move(_out);
  }

 private:
  Style Current() const {
    Style st{std::nullopt, _bold > 0};
    if (!_colors.empty()) st.color = _colors.back();
    return st;
  }
  void Flush() {
    if (_pending.empty()) return;
    const Style st = Current();
    // Merging with the last span keeps tags that change nothing from splitting text: "a<b></b>c"
    // yields the single span "ac".
    if (!_out.empty() && _out.back().kind == TextSpan::Text && _out.back().color == st.color &&
        _out.back().bold == st.bold)
      _out.back().text += _pending;
    else
      _out.push_back({TextSpan::Text, _pending, {}, st.color, st.bold});
    _pending.clear();
  }
  // Applies a known tag and returns true; unknown tags stay text.
  bool Tag(std::string_view body) {
    if (body == "b") {
      Flush();
      ++_bold;
      return true;
    }
    if (body == "/b") {
      // The flush must come before the count changes, or the text already read would take the new
      // style.
      Flush();
      if (_bold > 0) --_bold;
      return true;
    }
    if (body == "/color") {
      Flush();
      if (!_colors.empty()) _colors.pop_back();
      return true;
    }
    if (body.substr(0, 6) == "color=") {
      const auto color = ParseHexColor(Unquote(body.substr(6)));
      // Refusing before the flush leaves the parser's state untouched, so a malformed colour tag
      // simply stays in the text.
      if (!color) return false;
      Flush();
      _colors.push_back(*color);
      return true;
    }
    if (body.substr(0, 6) == "sprite") {
      std::optional<std::string_view> name = Attribute(body, "name");
      // `name` wins over `sprite`, which serves when `name` is missing or empty.
      if (!name || name->empty()) name = Attribute(body, "sprite");
      if (!name || name->empty()) return false;
      Flush();
      const Style st = Current();
      _out.push_back({TextSpan::Sprite, {}, std::string(*name), st.color, st.bold});
      return true;
    }
    return false;
  }

  std::vector<TextSpan> _out;
  std::string _pending;
  std::vector<Color> _colors;
  int _bold = 0;
};

}  // namespace

std::optional<Color> ParseHexColor(std::string_view t) {
  // The length check lets the loop read digits in pairs without running past the end. "#ff8000"
  // gives 1, 128/255 (about 0.502) and 0, and alpha keeps its preset 1 because there is no fourth
  // pair.
  if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return std::nullopt;
  float ch[4] = {1, 1, 1, 1};
  for (std::size_t k = 0; k * 2 + 1 < t.size(); ++k) {
    const int hi = HexDigit(t[1 + k * 2]), lo = HexDigit(t[2 + k * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

std::vector<TextSpan> ParseRichText(std::string_view markup) {
  // Each call needs a new parser, since Run moves its spans out and unclosed tags leave their
  // colours and bold count behind.
  return Parser().Run(markup);
}

std::string StripRichText(std::string_view markup) {
  std::string out;
  for (const TextSpan& s : ParseRichText(markup)) {
    if (s.kind == TextSpan::Text) out += s.text;
    if (s.kind == TextSpan::LineBreak) out += '\n';
  }
  return out;
}

}  // namespace engine
