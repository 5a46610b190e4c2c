#pragma once
// The game's fonts (DejaVu Sans, regular and bold) opened through SDL_ttf once per pixel size.

#include <filesystem>
#include <map>
#include <string_view>
#include <utility>

#include "platform/render/TextMeasurer.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace engine {

class Fonts final : public TextMeasurer {
 public:
  // Looks in `directory` for DejaVuSans.ttf and DejaVuSans-Bold.ttf; throws when they are missing.
  // The mono faces come from the same folder and the game font from the assets' fonts/ folder; when
  // one is missing its texts fall back to DejaVu Sans (regular or bold).
  explicit Fonts(std::filesystem::path directory = DefaultDirectory());
  ~Fonts() override;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // $BAZAAR_FONT_DIR, else Debian's fonts-dejavu-core folder.
  static std::filesystem::path DefaultDirectory();

  TTF_Font* Get(FontStyle style, int pixelSize);
  int Width(std::string_view text, FontStyle style, int pixelSize) override;
  int LineHeight(int pixelSize) override;

 private:
  std::filesystem::path _regular;
  std::filesystem::path _bold;
  std::filesystem::path _game;
  std::filesystem::path _mono;
  std::filesystem::path _monoBold;
  std::map<std::pair<int, int>, TTF_Font*> _open;  // (style, pixel size)
};

}  // namespace engine
