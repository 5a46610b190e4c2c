/*
 * Turns a label into centred rows of text on the screen. Draw asks FitFor which string to use and
 * at what pixel size, then splits that string with Lines and draws its rows from top to bottom.
 * Measuring and drawing both go through Lines, so sprite tags take no width in either and the
 * chosen size suits what is drawn.
 */
#include "market/WorldText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace {

// The text without inline sprite tags ("<sprite=... >").
std::string Plain(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 7, "<sprite") == 0) {
      const std::size_t end = text.find('>', i);
      // A tag without its '>' swallows the rest of the text.
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

namespace {

// Gives at least one line, even for an empty text; "a\n" gives "a" and an empty line that still
// takes up a row.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  const std::string plain = Plain(text);
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = plain.find('\n', start);
    lines.push_back(plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// The pixel size at which the widest of `lines` takes at most `limit` pixels (at most `pixelSize`).
int Fitted(engine::TextMeasurer& fonts, const std::vector<std::string>& lines, engine::FontStyle style,
           int pixelSize, float limit) {
  int widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, fonts.Width(line, style, pixelSize));
  if (static_cast<float>(widest) <= limit || widest <= 0) return pixelSize;
  // Takes width to grow in step with size: 300 px wide at size 40 under a limit of 200 gives
  // 26.67, cut down to 26.
  return static_cast<int>(static_cast<float>(pixelSize) * limit / static_cast<float>(widest));
}

}  // namespace

// The result points at this object's own strings, so it must be used before they change.
WorldText::Fit WorldText::FitFor(engine::TextMeasurer& fonts, float pixelsPerUnit) const {
  const int pixelSize = static_cast<int>(std::lround(height * pixelsPerUnit));
  if (_text.empty() || pixelSize < 4) return {};
  if (maxWidth <= 0.0f) return {&_text, pixelSize};
  const engine::FontStyle style = bold ? engine::FontBold : engine::FontRegular;
  const float limit = maxWidth * pixelsPerUnit;
  // Capped at pixelSize, so the floor does not enlarge a label whose normal size is already below
  // MinHeight.
  const int smallest =
      std::min(pixelSize, std::max(1, static_cast<int>(std::lround(MinHeight * pixelsPerUnit))));
  const int fitted = Fitted(fonts, Lines(_text), style, pixelSize, limit);
  if (fitted >= smallest || shortText.empty()) return {&_text, std::max(fitted, smallest)};
  // The short form is held at the floor too, even if it is still wider than the limit there.
  return {&shortText, std::max(Fitted(fonts, Lines(shortText), style, pixelSize, limit), smallest)};
}

int WorldText::sortingOrder() const {
  return gameObject().sortingOrder + sortingOffset;
}

void WorldText::Draw(engine::Renderer& renderer, const engine::Camera& camera) {
  if (_text.empty() || color.a <= 0.0f) return;
  const Fit fit = FitFor(renderer.fonts(), camera.pixelsPerUnit());
  if (!fit.text) return;
  const int pixelSize = fit.pixelSize;
  const engine::FontStyle style = bold ? engine::FontBold : engine::FontRegular;
  const std::vector<std::string> lines = Lines(*fit.text);
  const engine::Vector3 screen = camera.WorldToScreenPoint(gameObject().position());
  const int lineHeight = renderer.fonts().LineHeight(pixelSize);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Screen y counts up from the bottom while rows are drawn downwards, hence the flip; half the
  // block's height centres it.
  int y = static_cast<int>(std::lround(static_cast<float>(camera.pixelHeight()) - screen.y)) - total / 2;
  for (const std::string& line : lines) {
    const int width = renderer.fonts().Width(line, style, pixelSize);
    const int x = static_cast<int>(std::lround(screen.x)) - width / 2;
    if (hasOutline) {
      // Steps of o from -o to o give eight shifted copies around the letters; at 0 the loops would
      // not end.
      const int o = pixelSize >= 20 ? 2 : 1;
      for (int dx = -o; dx <= o; dx += o)
        for (int dy = -o; dy <= o; dy += o)
          if (dx || dy) renderer.DrawText(line, style, pixelSize, x + dx, y + dy, outline);
    }
    renderer.DrawText(line, style, pixelSize, x, y, color);
    y += lineHeight;
  }
}
