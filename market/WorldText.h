#pragma once
// A single-line text drawn in the scene at its object's position (centred), sized in world units,
// for the texts that stand on workshops, the boat and the construction site. Lines split at '\n'
// are stacked. The inline coin tag of cash texts is dropped from the drawn string.

#include <string>

#include "platform/core/Color.h"
#include "platform/render/Drawable.h"
#include "platform/render/TextMeasurer.h"

class WorldText : public engine::Drawable {
 public:
  float height = 0.4f;  // world units per line
  bool bold = true;
  engine::Color color = engine::Color::White();
  engine::Color outline{0.22f, 0.13f, 0.06f, 1.0f};  // drawn around the letters for contrast
  bool hasOutline = true;
  float maxWidth = 0.0f;  // world units a line may take (0: any); longer lines are drawn smaller
  // The smallest a fitted line is drawn: 11 px at 540 x 960 (60 px per unit there). A text that would
  // need less is replaced by `shortText` when it has one, else drawn at this size.
  static constexpr float MinHeight = 11.0f / 60.0f;
  std::string shortText;  // fits where the text does not; empty: none
  // Drawn this many sorting orders in front of its object (a label that must stay over the visitors
  // passing in front of its workshop, and over their bubbles).
  int sortingOffset = 0;

  // What is drawn at `pixelsPerUnit`: the text (or its short form) and its pixel size (0: nothing).
  struct Fit {
    const std::string* text = nullptr;
    int pixelSize = 0;
  };
  Fit FitFor(engine::TextMeasurer& fonts, float pixelsPerUnit) const;

  const std::string& text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }

  int sortingOrder() const override;
  void Draw(engine::Renderer& renderer, const engine::Camera& camera) override;

 private:
  std::string _text;
};
