#pragma once
// Interface texts. `Text` shows its string as it is; `RichText` reads the markup of the game's texts
// (colour, bold, inline sprites). Both wrap words within their rectangle and align the block in it.
// The layout is kept until the text, the size or the scale changes; every run is drawn from the
// renderer's text cache.

#include <string>

#include "platform/widgets/Graphic.h"
#include "platform/widgets/TextLayout.h"

namespace engine {

enum TextAlignment {
  AlignTopLeft = 0,
  AlignTop = 1,
  AlignTopRight = 2,
  AlignLeft = 3,
  AlignCenter = 4,
  AlignRight = 5,
  AlignBottomLeft = 6,
  AlignBottom = 7,
  AlignBottomRight = 8,
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return _text; }
  void SetText(std::string text);

  float fontSize = 48.0f;  // canvas units
  bool bold = false;
  FontFace face = FaceBody;  // typeface (TextMeasurer.h)
  bool wordWrap = true;
  TextAlignment alignment = AlignCenter;

  // The layout at the last drawn scale (empty before the first draw).
  const TextLayout& layout() const { return _layout; }

 protected:
  void Draw(Renderer& renderer, const Canvas& canvas, Color drawColor) override;
  virtual bool parsesMarkup() const { return false; }

 private:
  std::string _text;
  TextLayout _layout;
  bool _dirty = true;
  int _layoutPixelSize = 0;
  float _layoutWidth = -1.0f;
  bool _layoutBold = false;
  FontFace _layoutFace = FaceBody;
};

class RichText final : public Text {
 protected:
  bool parsesMarkup() const override { return true; }
};

}  // namespace engine
