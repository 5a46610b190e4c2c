#pragma once
// Sprites: a rectangle of a source image (SVG or bitmap) with a pivot and a pixels-per-unit scale.
// A sprite is drawn through the renderer's cache, which rasterizes (SVG) or scales (bitmap) it
// once per drawn pixel size, so frames only blit.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

struct SDL_Surface;

namespace engine {

// The decoded or decodable pixels behind one or more sprites.
class SourceImage {
 public:
  // Reads an SVG or a bitmap file (PNG, ...); throws std::runtime_error with the path when it fails.
  static std::shared_ptr<SourceImage> Load(const std::filesystem::path& path);
  // From SVG text in memory.
  static std::shared_ptr<SourceImage> FromSvg(std::string svg, std::string name = "svg");
  // A white square, for plain coloured rectangles.
  static std::shared_ptr<SourceImage> White();
  ~SourceImage();
  SourceImage(const SourceImage&) = delete;
  SourceImage& operator=(const SourceImage&) = delete;

  int width() const { return _width; }
  int height() const { return _height; }
  const std::string& name() const { return _name; }
  // A new surface (caller frees) of the whole image at `width` x `height` pixels, 32-bit ARGB.
  SDL_Surface* Rasterize(int width, int height) const;

 private:
  SourceImage() = default;
  std::string _name;
  std::string _svg;                // SVG text, rasterized at the size asked for
  SDL_Surface* _bitmap = nullptr;  // decoded bitmap, scaled on demand
  int _width = 0;
  int _height = 0;
};

class Sprite {
 public:
  // `rect` in source pixels, y from the top; `pivot` as a fraction from the bottom left.
  Sprite(std::string name, std::shared_ptr<const SourceImage> image, PixelRect rect,
         float pixelsPerUnit = 100.0f, Vector2 pivot = {0.5f, 0.5f});
  // The whole image as one sprite.
  static std::shared_ptr<Sprite> FromImage(std::string name, std::shared_ptr<const SourceImage> image,
                                           float pixelsPerUnit = 100.0f, Vector2 pivot = {0.5f, 0.5f});
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& path, float pixelsPerUnit = 100.0f,
                                      Vector2 pivot = {0.5f, 0.5f});
  // A 4 x 4 white sprite for plain rectangles.
  static std::shared_ptr<Sprite> White();

  const std::string& name() const { return _name; }
  std::uint64_t id() const { return _id; }
  const SourceImage& image() const { return *_image; }
  PixelRect rect() const { return _rect; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  Vector2 pivot() const { return _pivot; }
  // Size in world units at scale 1.
  Vector2 worldSize() const {
    return {float(_rect.width) / _pixelsPerUnit, float(_rect.height) / _pixelsPerUnit};
  }
  // A new 32-bit ARGB surface (caller frees) of this sprite at `width` x `height` pixels.
  SDL_Surface* Rasterize(int width, int height) const;

 private:
  std::string _name;
  std::shared_ptr<const SourceImage> _image;
  PixelRect _rect;
  float _pixelsPerUnit;
  Vector2 _pivot;
  std::uint64_t _id;
};

// A grid of equally sized cells cut from one image, named "<base>_<index>" row by row.
std::vector<std::shared_ptr<Sprite>> SliceSheet(const std::string& baseName,
                                                std::shared_ptr<const SourceImage> image, int cellWidth,
                                                int cellHeight, float pixelsPerUnit = 100.0f,
                                                Vector2 pivot = {0.5f, 0.5f});

}  // namespace engine
