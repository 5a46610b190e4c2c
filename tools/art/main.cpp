// bazaar-art-sheet: draws SVG files through the engine's own loader and renderer (the way the game
// shows them) into a PNG contact sheet, at the scale a 540 x 960 screen shows them, with each file's
// name underneath. A file that does not load is reported and makes the run fail.
//
//   bazaar-art-sheet [--scale S] [--width W] [--background RRGGBB] [--title T] OUT.png FILE_OR_DIR...
//
// Directories contribute their *.svg files in name order. Scale 0.6 is 540 x 960 (60 px per unit of
// the art's 100 px per unit).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace fs = std::filesystem;

namespace {

struct Cell {
  std::string label;
  std::shared_ptr<engine::Sprite> sprite;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};

int Usage() {
  std::fprintf(stderr,
               "usage: bazaar-art-sheet [--scale S] [--width W] [--background RRGGBB] [--title T] OUT.png "
               "FILE_OR_DIR...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  float scale = 0.6f;
  int sheetWidth = 1080;
  std::uint32_t background = 0x5a4634;
  std::string title;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--scale" && hasValue) {
      scale = std::strtof(argv[++i], nullptr);
    } else if (a == "--width" && hasValue) {
      sheetWidth = std::atoi(argv[++i]);
    } else if (a == "--background" && hasValue) {
      background = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 16));
    } else if (a == "--title" && hasValue) {
      title = argv[++i];
    } else if (a.starts_with("--")) {
      return Usage();
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2 || scale <= 0.0f || sheetWidth < 200) return Usage();
  const fs::path out = args.front();

  std::vector<fs::path> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const fs::path p = args[i];
    if (fs::is_directory(p)) {
      std::vector<fs::path> inDir;
      for (const auto& e : fs::directory_iterator(p))
        if (e.path().extension() == ".svg") inDir.push_back(e.path());
      std::sort(inDir.begin(), inDir.end());
      files.insert(files.end(), inDir.begin(), inDir.end());
    } else {
      files.push_back(p);
    }
  }

  int failures = 0;
  std::vector<Cell> cells;
  for (const auto& f : files) {
    try {
      auto sprite = engine::Sprite::Load(f);
      Cell c;
      c.label = f.stem().string();
      c.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite->rect().width) * scale)));
      c.height =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite->rect().height) * scale)));
      c.sprite = std::move(sprite);
      cells.push_back(std::move(c));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bazaar-art-sheet: %s\n", e.what());
      ++failures;
    }
  }

  // Row layout: cells left to right, wrapping at the sheet width; labels under each cell.
  const int margin = 10;
  const int labelHeight = 16;
  int x = margin;
  int y = margin + (title.empty() ? 0 : 28);
  int rowHeight = 0;
  for (auto& c : cells) {
    const int w = std::max(c.width, static_cast<int>(c.label.size()) * 6 + 4);
    if (x + w + margin > sheetWidth && x > margin) {
      x = margin;
      y += rowHeight + labelHeight + margin;
      rowHeight = 0;
    }
    c.x = x;
    c.y = y;
    x += w + margin;
    rowHeight = std::max(rowHeight, c.height);
  }
  const int sheetHeight = y + rowHeight + labelHeight + margin;

  if (sheetHeight > 8192) {
    std::fprintf(
        stderr,
        "bazaar-art-sheet: the sheet would be %d px high; use a smaller --scale or a larger --width\n",
        sheetHeight);
    return 2;
  }
  auto renderer = engine::Renderer::CreateOffscreen(sheetWidth, std::max(sheetHeight, 40));
  renderer->BeginFrame(engine::Color::FromRgb(background));
  if (!title.empty()) renderer->DrawText(title, engine::FontBold, 20, margin, 6, engine::Color::White());
  for (const auto& c : cells) {
    renderer->DrawSprite(*c.sprite, {c.x, c.y, c.width, c.height});
    renderer->DrawText(c.label, engine::FontRegular, 11, c.x, c.y + c.height + 2,
                       engine::Color::FromRgb(0xf4e9d0));
  }
  renderer->EndFrame();
  renderer->SavePng(out);
  std::printf("%s: %zu images, %d failed\n", out.string().c_str(), cells.size(), failures);
  return failures == 0 ? 0 : 1;
}
