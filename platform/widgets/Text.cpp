/*
 * Draws a string in two stages: a layout in pixels that is kept between draws, then the placing of
 * its lines and runs, done on each draw. Colour, alignment and position matter just in the second
 * stage, so changing them costs no new layout.
 */
#include "platform/widgets/Text.h"

#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/InlineSprites.h"

namespace engine {

void Text::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  _dirty = true;
}

void Text::Draw(Renderer& renderer, const Canvas& canvas, Color drawColor) {
  const PixelRect px = canvas.ToPixels(canvasRect());
  if (_text.empty() || px.width <= 0 || px.height <= 0) return;
  const int pixelSize = static_cast<int>(std::lround(fontSize * canvas.scaleFactor()));
  if (pixelSize <= 0) return;
  // Zero tells LayoutSpans not to wrap.
  const float maxWidth = wordWrap ? static_cast<float>(px.width) : 0.0f;
  // The style fields are public and changed without a setter, so the values used for the last
  // layout are compared here; `_dirty` covers the string alone.
  if (_dirty || pixelSize != _layoutPixelSize || maxWidth != _layoutWidth || bold != _layoutBold ||
      face != _layoutFace) {
    std::vector<TextSpan> spans;
    if (parsesMarkup()) {
      spans = ParseRichText(_text);
    } else {
      // Plain texts take every character as it is, but still break lines at '\n'.
      std::size_t start = 0;
      // Running one step past the end lets the last piece use the same branch. "a\n\nb" becomes a,
      // break, break, b, with no empty text span between the breaks.
      for (std::size_t i = 0; i <= _text.size(); ++i)
        if (i == _text.size() || _text[i] == '\n') {
          if (i > start) spans.push_back({TextSpan::Text, _text.substr(start, i - start), {}, {}, false});
          if (i < _text.size()) spans.push_back({TextSpan::LineBreak, {}, {}, {}, false});
          start = i + 1;
        }
    }
    // The component's own bold overrides whatever the markup set.
    if (bold)
      for (auto& s : spans)
        s.bold = true;
    _layout = LayoutSpans(spans, renderer.fonts(), pixelSize, maxWidth, face);
    _layoutPixelSize = pixelSize;
    _layoutWidth = maxWidth;
    _layoutBold = bold;
    _layoutFace = face;
    _dirty = false;
  }
  // The enum values run row by row, three to a row: AlignRight is 5, so column 2 and row 1.
  const int column = alignment % 3, row = alignment / 3;
  float y = static_cast<float>(px.y);
  // A block taller than the rectangle gives a negative offset and sticks out equally above and
  // below.
  if (row == 1) y += (static_cast<float>(px.height) - _layout.height) * 0.5f;
  if (row == 2) y += static_cast<float>(px.height) - _layout.height;
  for (const LayoutLine& line : _layout.lines) {
    float x = static_cast<float>(px.x);
    if (column == 1) x += (static_cast<float>(px.width) - line.width) * 0.5f;
    if (column == 2) x += static_cast<float>(px.width) - line.width;
    for (const LayoutRun& run : line.runs) {
      const int rx = static_cast<int>(std::lround(x + run.x));
      const int ry = static_cast<int>(std::lround(y));
      if (run.kind == TextSpan::Sprite) {
        if (auto sprite = InlineSprites::Find(run.spriteName)) {
          const int size = pixelSize;
          // Sprites keep their own colours and take over just the fade.
          Color tint{1, 1, 1, drawColor.a};
          renderer.DrawSprite(*sprite, {rx, ry + (_layout.lineHeight - size) / 2, size, size}, tint);
        }
        continue;
      }
      // A colour tag replaces the text's colour; the fade of groups and transitions still applies.
      Color c = run.color ? *run.color : drawColor;
      // A tag alpha of 0.5 under a fade of 0.5 draws at 0.25.
      if (run.color) c.a *= drawColor.a;
      renderer.DrawText(run.text, StyleOf(face, run.bold), pixelSize, rx, ry, c);
    }
    y += static_cast<float>(_layout.lineHeight);
  }
}

}  // namespace engine
