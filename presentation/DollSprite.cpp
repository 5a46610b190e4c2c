/*
 * Cuts SVG art into named parts and writes them out again in other colours. Parse finds the
 * groups, and the DollSprite constructor splits each group's markup at its colours, so
 * AppendTinted only joins the pieces and never searches the text. Load reads a file and passes its
 * path on as the name used in Parse's errors.
 */
#include "presentation/DollSprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Multiplies each channel by its tint and rounds: 0x80 (128) at tint 0.5 becomes 64, written as
// 40. The tint is clamped to 0..1, so it can darken a colour but not brighten it. The buffer holds
// the seven characters and the terminating zero, which is not appended.
void AppendHexColor(std::string& out, std::uint32_t rgb, engine::Color tint) {
  const auto channel = [](std::uint32_t v, float t) {
    const long scaled = std::lround(static_cast<float>(v) * std::clamp(t, 0.0f, 1.0f));
    return static_cast<unsigned>(std::clamp(scaled, 0L, 255L));
  };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel((rgb >> 16) & 0xFF, tint.r),
                channel((rgb >> 8) & 0xFF, tint.g), channel(rgb & 0xFF, tint.b));
  out.append(buf, 7);
}

}  // namespace

// Each piece is the text up to a colour plus that colour: "a#102030b" gives "a" with 0x102030,
// then "b" without a colour. The '#' and its digits are left out of the text, since AppendTinted
// writes them anew.
DollSprite::DollSprite(std::string name, std::string_view markup) : _name(std::move(name)) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < markup.size()) {
    // A colour is '#' and exactly six hex digits (not seven: ids or longer values stay untouched).
    if (markup[i] == '#' && i + 7 <= markup.size() && IsHex(markup[i + 1]) && IsHex(markup[i + 2]) &&
        IsHex(markup[i + 3]) && IsHex(markup[i + 4]) && IsHex(markup[i + 5]) && IsHex(markup[i + 6]) &&
        (i + 7 == markup.size() || !IsHex(markup[i + 7]))) {
      std::uint32_t rgb = 0;
      for (std::size_t k = 1; k <= 6; ++k)
        rgb = rgb * 16 + static_cast<std::uint32_t>(HexValue(markup[i + k]));
      _pieces.push_back({std::string(markup.substr(start, i - start)), rgb, true});
      i += 7;
      start = i;
    } else {
      ++i;
    }
  }
  std::string rest(markup.substr(start));
  // Markup of nothing but white space leaves no pieces, which is what makes empty() true. After a
  // colour even a blank rest is kept, so the list then ends with a piece that has no colour.
  const bool blank = rest.find_first_not_of(" \t\r\n") == std::string::npos;
  if (!blank || !_pieces.empty()) _pieces.push_back({std::move(rest), 0, false});
}

void DollSprite::AppendTinted(std::string& out, engine::Color tint) const {
  // A fully transparent part adds nothing at all, not even an empty group.
  if (_pieces.empty() || tint.a <= 0.0f) return;
  const bool faded = tint.a < 1.0f;
  if (faded) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "<g opacity=\"%.3f\">", static_cast<double>(tint.a));
    out += buf;
  }
  const bool plain = tint.r >= 1.0f && tint.g >= 1.0f && tint.b >= 1.0f;
  for (const Piece& p : _pieces) {
    out += p.text;
    if (!p.hasColor) continue;
    if (plain)
      AppendHexColor(out, p.rgb, engine::Color::White());
    else
      AppendHexColor(out, p.rgb, tint);
  }
  if (faded) out += "</g>";
}

namespace DollArt {

std::vector<DollSpritePtr> Parse(std::string_view svg, const std::string& source) {
  std::vector<DollSpritePtr> parts;
  constexpr std::string_view open = "<g id=\"";
  std::size_t pos = 0;
  // A group is found only when id is its first attribute. The search resumes behind the part's
  // closing tag, so named groups nested inside a part stay in its markup and do not become parts
  // themselves.
  while ((pos = svg.find(open, pos)) != std::string_view::npos) {
    const std::size_t nameStart = pos + open.size();
    const std::size_t nameEnd = svg.find('"', nameStart);
    // A missing closing quote is passed on as npos, so the one test below catches both a name and
    // a tag that never end.
    const std::size_t tagEnd = nameEnd == std::string_view::npos ? nameEnd : svg.find('>', nameEnd);
    if (tagEnd == std::string_view::npos || nameEnd == nameStart)
      throw std::runtime_error(source + ": a part group without a name");
    // Find the matching </g>, counting nested groups.
    int depth = 1;
    // For the tags open, open, close, close the depth runs 1, 2, 1, 0, and close ends up at the
    // last one; the inner markup stops just before it.
    std::size_t scan = tagEnd + 1;
    std::size_t close = std::string_view::npos;
    while (depth > 0) {
      const std::size_t nextOpen = svg.find("<g", scan);
      const std::size_t nextClose = svg.find("</g>", scan);
      if (nextClose == std::string_view::npos)
        throw std::runtime_error(source + ": part \"" +
                                 std::string(svg.substr(nameStart, nameEnd - nameStart)) +
                                 "\" is not closed");
      if (nextOpen != std::string_view::npos && nextOpen < nextClose) {
        ++depth;
        scan = nextOpen + 2;
      } else {
        --depth;
        close = nextClose;
        scan = nextClose + 4;
      }
    }
    parts.push_back(std::make_shared<DollSprite>(std::string(svg.substr(nameStart, nameEnd - nameStart)),
                                                 svg.substr(tagEnd + 1, close - tagEnd - 1)));
    pos = scan;
  }
  return parts;
}

std::vector<DollSpritePtr> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open visitor art " + path);
  std::ostringstream text;
  text << in.rdbuf();
  // The temporary text lives until Parse returns, and the parts hold copies of their markup, so no
  // view into it remains.
  return Parse(text.str(), path);
}

}  // namespace DollArt
