/*
 * Places styled spans on lines with a builder that keeps a pen position. Text is cut into
 * alternating words and runs of spaces; a word or a sprite may open a new line before it is
 * placed, while spaces never do. Sizes are added up in Finish, which moves the layout out and so
 * ends the builder's use.
 */
#include "platform/widgets/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

class Builder {
 public:
  Builder(TextMeasurer& m, int px, float maxWidth, FontFace face)
      : _m(m), _px(px), _max(maxWidth), _face(face) {
    // One line exists from the start, so line() can rely on back(), and empty input still measures
    // one line high.
    _layout.lines.emplace_back();
  }

  void Word(const TextSpan& style, const std::string& word) {
    const float w = static_cast<float>(_m.Width(word, StyleOf(_face, style.bold), _px));
    BreakIfNeeded(w);
    Append(style, word, w, false);
  }
  void Space(const TextSpan& style, const std::string& spaces) {
    // After an explicit break `_wrapped` is false, so spaces that indent a new paragraph are kept.
    if (_wrapped && line().runs.empty()) return;  // no leading spaces on a wrapped line
    const float w = static_cast<float>(_m.Width(spaces, StyleOf(_face, style.bold), _px));
    Append(style, spaces, w, true);
  }
  // A sprite takes a square's width of one pixel size and always forms its own run. It ends any
  // trailing spaces, which then count towards the line's width.
  void SpriteRun(const TextSpan& s) {
    const float w = static_cast<float>(_px);
    BreakIfNeeded(w);
    LayoutRun r;
    r.x = _x;
    r.width = w;
    r.kind = TextSpan::Sprite;
    r.spriteName = s.spriteName;
    r.color = s.color;
    line().runs.push_back(std::move(r));
    _x += w;
    _trailing = 0;
    line().width = _x;
  }
  void NewLine(bool wrapped) {
    _layout.lines.emplace_back();
    _x = 0;
    _trailing = 0;
    _wrapped = wrapped;
  }
  TextLayout Finish() {
    _layout.lineHeight = _m.LineHeight(_px);
    for (const auto& l : _layout.lines)
      _layout.width = std::max(_layout.width, l.width);
    // Three lines of 40 pixels give a height of 120.
    _layout.height = static_cast<float>(_layout.lineHeight * static_cast<int>(_layout.lines.size()));
    return std::move(_layout);
  }

 private:
  LayoutLine& line() { return _layout.lines.back(); }
  void BreakIfNeeded(float w) {
    if (_max > 0 && !line().runs.empty() && _x - _trailing + w > _max + 0.5f) {
      // Trailing spaces of the broken line do not count.
      line().width = _x - _trailing;
      NewLine(true);
    }
  }
  void Append(const TextSpan& style, const std::string& text, float w, bool space) {
    LayoutLine& l = line();
    if (!l.runs.empty()) {
      LayoutRun& last = l.runs.back();
      // Spaces join the run as well, so a run's width may include trailing spaces that the line's
      // width leaves out.
      if (last.kind == TextSpan::Text && last.bold == style.bold && last.color == style.color) {
        last.text += text;
        last.width += w;
        Advance(w, space);
        return;
      }
    }
    LayoutRun r;
    r.x = _x;
    r.width = w;
    r.kind = TextSpan::Text;
    r.text = text;
    r.color = style.color;
    r.bold = style.bold;
    l.runs.push_back(std::move(r));
    Advance(w, space);
  }
  void Advance(float w, bool space) {
    _x += w;
    // Trailing spaces move the pen but not the line's width. A word of 50 and a space of 10 leave
    // the pen at 60 and the width at 50; a further word of 30 starts at 60 and brings both to 90.
    _trailing = space ? _trailing + w : 0;
    line().width = _x - _trailing;
  }

  TextMeasurer& _m;
  int _px;
  float _max;
  FontFace _face;
  TextLayout _layout;
  float _x = 0;
  float _trailing = 0;
  bool _wrapped = false;
};

}  // namespace

TextLayout LayoutSpans(const std::vector<TextSpan>& spans, TextMeasurer& measurer, int pixelSize,
                       float maxWidth, FontFace face) {
  Builder b(measurer, pixelSize, maxWidth, face);
  for (const TextSpan& s : spans) {
    switch (s.kind) {
      case TextSpan::LineBreak:
        b.NewLine(false);
        break;
      case TextSpan::Sprite:
        b.SpriteRun(s);
        break;
      case TextSpan::Text: {
        std::size_t i = 0;
        while (i < s.text.size()) {
          const bool space = s.text[i] == ' ';
          std::size_t j = i;
          // Extends the piece while the characters stay of one sort, so "ab  c" is handed on as
          // "ab", two spaces and "c". A piece never crosses a span, so a change of style also ends
          // it.
          while (j < s.text.size() && (s.text[j] == ' ') == space)
            ++j;
          const std::string piece = s.text.substr(i, j - i);
          if (space)
            b.Space(s, piece);
          else
            b.Word(s, piece);
          i = j;
        }
        break;
      }
    }
  }
  return b.Finish();
}

}  // namespace engine
