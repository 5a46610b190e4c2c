/*
 * Opens font files on demand through SDL_ttf and keeps each handle by style and pixel size until
 * destruction. The constructor fixes the paths, including the asset folder of that moment, and
 * starts the library if needed. Width and LineHeight go through Get, so measuring can open a file
 * and throw. Handles from Get belong to this object, and callers must not close them.
 */
#include "platform/render/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/render/Assets.h"

namespace engine {

std::filesystem::path Fonts::DefaultDirectory() {
  if (const char* dir = std::getenv("BAZAAR_FONT_DIR"); dir && *dir) return dir;
  return "/usr/share/fonts/truetype/dejavu";
}

Fonts::Fonts(std::filesystem::path directory)
    : _regular(directory / "DejaVuSans.ttf"),
      _bold(directory / "DejaVuSans-Bold.ttf"),
      _game(Assets::Directory() / "fonts" / "Quicksand-Bold.ttf"),
      _mono(directory / "DejaVuSansMono.ttf"),
      _monoBold(directory / "DejaVuSansMono-Bold.ttf") {
  // Only these two are required, because Get falls back to them for the other faces.
  for (const auto& p : {_regular, _bold})
    if (!std::filesystem::exists(p))
      throw std::runtime_error("font " + p.string() + " is missing (install fonts-dejavu-core)");
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}

Fonts::~Fonts() {
  for (auto& [key, font] : _open)
    TTF_CloseFont(font);
}

TTF_Font* Fonts::Get(FontStyle style, int pixelSize) {
  // Clamping before the key is built lets sizes 0 and -3 share the entry for size 1.
  pixelSize = std::clamp(pixelSize, 1, 512);
  const auto key = std::make_pair(static_cast<int>(style), pixelSize);
  if (auto it = _open.find(key); it != _open.end()) return it->second;
  const std::filesystem::path* path = &_regular;
  switch (style) {
    case FontBold:
      path = &_bold;
      break;
    case FontGame:
      path = std::filesystem::exists(_game) ? &_game : &_bold;
      break;
    case FontMono:
      path = std::filesystem::exists(_mono) ? &_mono : &_regular;
      break;
    case FontMonoBold:
      path = std::filesystem::exists(_monoBold) ? &_monoBold : &_bold;
      break;
    case FontRegular:
      break;
  }
  TTF_Font* font = TTF_OpenFont(path->c_str(), pixelSize);
  if (!font) throw std::runtime_error("cannot open font " + path->string() + ": " + TTF_GetError());
  // The key holds the style asked for, so a style that fell back gets a handle of its own.
  _open.emplace(key, font);
  return font;
}

int Fonts::Width(std::string_view text, FontStyle style, int pixelSize) {
  if (text.empty()) return 0;
  int w = 0, h = 0;
  // SDL_ttf needs a null-terminated string, which a string_view does not promise.
  const std::string s(text);
  TTF_SizeUTF8(Get(style, pixelSize), s.c_str(), &w, &h);
  return w;
}

int Fonts::LineHeight(int pixelSize) {
  return TTF_FontLineSkip(Get(FontRegular, pixelSize));
}

}  // namespace engine
