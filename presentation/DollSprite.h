#pragma once
// One part of the visitors' paper-doll art: a named piece of SVG markup drawn in the doll's own
// frame (every part of a figure shares one view box, so parts stack by simple concatenation). A part
// is tinted as a sprite is, by multiplying its colours with the tint.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

class DollSprite {
 public:
  DollSprite(std::string name, std::string_view markup);

  const std::string& name() const { return _name; }
  // True when the part draws nothing (the empty sprite).
  bool empty() const { return _pieces.empty(); }
  // Appends the markup with every "#rrggbb" colour multiplied by `tint`; an alpha below 1 wraps it in
  // a group of that opacity.
  void AppendTinted(std::string& out, engine::Color tint) const;

 private:
  struct Piece {
    std::string text;       // markup before the colour
    std::uint32_t rgb = 0;  // the colour that follows it
    bool hasColor = false;  // false only for the trailing text
  };
  std::string _name;
  std::vector<Piece> _pieces;
};

using DollSpritePtr = std::shared_ptr<const DollSprite>;

namespace DollArt {

// The parts of an art file: every top-level <g id="NAME"> ... </g> group of the SVG text is one part
// named NAME. Throws std::runtime_error naming `source` when a group is not closed or has no name.
std::vector<DollSpritePtr> Parse(std::string_view svg, const std::string& source);
// Parse of a file; throws std::runtime_error naming the file when it cannot be read.
std::vector<DollSpritePtr> Load(const std::string& path);

}  // namespace DollArt
