#pragma once
// The markup of the game's texts: <color=#rrggbb> ... </color> (also #rrggbbaa), <b> ... </b> and inline
// sprites <sprite="item_coin" name="item_coin"> (or <sprite name="..."> / <sprite=...>). Tags nest;
// a closing tag without its opening one is ignored; anything else in angle brackets is plain text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace engine {

struct TextSpan {
  enum Kind { Text = 0, Sprite = 1, LineBreak = 2 };
  Kind kind = Text;
  std::string text;        // Text: the characters
  std::string spriteName;  // Sprite: the inline sprite's name
  std::optional<Color> color;
  bool bold = false;
  bool operator==(const TextSpan&) const = default;
};

// Spans in reading order; adjacent characters of the same style form one span.
std::vector<TextSpan> ParseRichText(std::string_view markup);
// The characters a reader sees, without tags (sprites dropped).
std::string StripRichText(std::string_view markup);
// "#rrggbb" or "#rrggbbaa".
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace engine
