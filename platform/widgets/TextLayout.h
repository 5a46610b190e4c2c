#pragma once
// Line layout of text spans in pixels: greedy word wrapping within a width, inline sprites one
// em wide, explicit line breaks. Words of one style on a line merge into one run, so drawing
// needs one cached text texture per run. A word wider than the width gets a line of its own.

#include <optional>
#include <string>
#include <vector>

#include "platform/render/TextMeasurer.h"
#include "platform/widgets/RichTextMarkup.h"

namespace engine {

struct LayoutRun {
  float x = 0.0f;
  float width = 0.0f;
  TextSpan::Kind kind = TextSpan::Text;
  std::string text;        // Text runs
  std::string spriteName;  // Sprite runs
  std::optional<Color> color;
  bool bold = false;
};

struct LayoutLine {
  float width = 0.0f;  // without trailing spaces
  std::vector<LayoutRun> runs;
};

struct TextLayout {
  std::vector<LayoutLine> lines;
  int lineHeight = 0;
  float width = 0.0f;   // widest line
  float height = 0.0f;  // lines * line height
};

// `maxWidth` <= 0: no wrapping.
TextLayout LayoutSpans(const std::vector<TextSpan>& spans, TextMeasurer& measurer, int pixelSize,
                       float maxWidth, FontFace face = FaceBody);

}  // namespace engine
