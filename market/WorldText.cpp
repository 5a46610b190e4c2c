/*
 * Draws a scene text as screen pixels. The stored string is stripped of sprite tags and split into
 * lines, one pixel size is found that fits them all, and the block is centred on the object's
 * projected position. The work is repeated on each draw, so changes of text, camera or size need
 * no invalidation.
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
      // Jumps to the closing bracket, and the loop's increment then steps past it: "5<sprite=2> x"
      // becomes "5 x". A tag that is never closed drops the rest of the text.
      const std::size_t end = text.find('>', i);
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

void WorldText::Draw(engine::Renderer& renderer, const engine::Camera& camera) {
  if (_text.empty() || color.a <= 0.0f) return;
  int pixelSize = static_cast<int>(std::lround(height * camera.pixelsPerUnit()));
  if (pixelSize < 4) return;
  const engine::FontStyle style = bold ? engine::FontBold : engine::FontRegular;
  std::vector<std::string> lines;
  const std::string plain = Plain(_text);
  std::size_t start = 0;
  // A trailing newline yields an empty last line, which still counts towards the height used for
  // centring.
  while (true) {
    const std::size_t nl = plain.find('\n', start);
    lines.push_back(plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (maxWidth > 0.0f) {
    const float limit = maxWidth * camera.pixelsPerUnit();
    int widest = 0;
    for (const std::string& line : lines)
      widest = std::max(widest, renderer.fonts().Width(line, style, pixelSize));
    // The widest line sets the size for all: 40 pixels with a width of 200 and a limit of 150
    // becomes 30. The floor of 4 wins over the limit.
    if (static_cast<float>(widest) > limit)
      pixelSize =
          std::max(4, static_cast<int>(static_cast<float>(pixelSize) * limit / static_cast<float>(widest)));
  }
  const engine::Vector3 screen = camera.WorldToScreenPoint(gameObject().position());
  const int lineHeight = renderer.fonts().LineHeight(pixelSize);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Screen y grows upwards while drawing goes downwards, hence the flip. At camera height 720 and
  // y 500 the centre is 220; two lines of 20 then start at 200.
  int y = static_cast<int>(std::lround(static_cast<float>(camera.pixelHeight()) - screen.y)) - total / 2;
  for (const std::string& line : lines) {
    const int width = renderer.fonts().Width(line, style, pixelSize);
    const int x = static_cast<int>(std::lround(screen.x)) - width / 2;
    if (hasOutline) {
      // Stepping by the offset itself gives eight shifted copies around the centre. They come
      // before the fill so that it covers them.
      const int o = pixelSize >= 20 ? 2 : 1;
      for (int dx = -o; dx <= o; dx += o)
        for (int dy = -o; dy <= o; dy += o)
          if (dx || dy) renderer.DrawText(line, style, pixelSize, x + dx, y + dy, outline);
    }
    renderer.DrawText(line, style, pixelSize, x, y, color);
    y += lineHeight;
  }
}
