#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

std::atomic<std::uint64_t> nextSpriteId{1};

SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

SDL_Surface* NewArgb(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// Reads the intrinsic size of an SVG by rasterizing it once at its own size.
void SvgSize(const std::string& svg, int& w, int& h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 0, 0);
  SDL_RWclose(rw);
  if (!s) throw std::runtime_error(std::string("cannot read SVG: ") + IMG_GetError());
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
}

}  // namespace

std::shared_ptr<SourceImage> SourceImage::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open image " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (path.extension() == ".svg") {
    try {
      return FromSvg(bytes.str(), path.stem().string());
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(path.string() + ": " + e.what());
    }
  }
  auto img = std::shared_ptr<SourceImage>(new SourceImage());
  img->_name = path.stem().string();
  const std::string data = bytes.str();
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  img->_bitmap = ToArgb(IMG_Load_RW(rw, 1));
  if (!img->_bitmap) throw std::runtime_error("cannot decode image " + path.string() + ": " + IMG_GetError());
  img->_width = img->_bitmap->w;
  img->_height = img->_bitmap->h;
  return img;
}

std::shared_ptr<SourceImage> SourceImage::FromSvg(std::string svg, std::string name) {
  if (svg.find("<svg") == std::string::npos) throw std::runtime_error("not an SVG document");
  auto img = std::shared_ptr<SourceImage>(new SourceImage());
  img->_name = std::move(name);
  img->_svg = std::move(svg);
  SvgSize(img->_svg, img->_width, img->_height);
  return img;
}

std::shared_ptr<SourceImage> SourceImage::White() {
  static const std::shared_ptr<SourceImage> white = [] {
    auto img = std::shared_ptr<SourceImage>(new SourceImage());
    img->_name = "white";
    img->_bitmap = NewArgb(4, 4);
    SDL_FillRect(img->_bitmap, nullptr, 0xFFFFFFFFu);
    img->_width = img->_height = 4;
    return img;
  }();
  return white;
}

SourceImage::~SourceImage() {
  if (_bitmap) SDL_FreeSurface(_bitmap);
}

SDL_Surface* SourceImage::Rasterize(int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
  if (!_svg.empty()) {
    SDL_RWops* rw = SDL_RWFromConstMem(_svg.data(), static_cast<int>(_svg.size()));
    SDL_Surface* s = ToArgb(IMG_LoadSizedSVG_RW(rw, width, height));
    SDL_RWclose(rw);
    // The rasterizer keeps the SVG's aspect; stretch if the caller asked for another one.
    if (s && (s->w != width || s->h != height)) {
      SDL_Surface* fitted = NewArgb(width, height);
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitScaled(s, nullptr, fitted, nullptr);
      SDL_FreeSurface(s);
      s = fitted;
    }
    return s;
  }
  SDL_Surface* out = NewArgb(width, height);
  if (!out) return nullptr;
  if (width == _width && height == _height) {
    SDL_SetSurfaceBlendMode(_bitmap, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(_bitmap, nullptr, out, nullptr);
  } else {
    SDL_SoftStretchLinear(_bitmap, nullptr, out, nullptr);
  }
  return out;
}

Sprite::Sprite(std::string name, std::shared_ptr<const SourceImage> image, PixelRect rect,
               float pixelsPerUnit, Vector2 pivot)
    : _name(std::move(name)),
      _image(std::move(image)),
      _rect(rect),
      _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
      _pivot(pivot),
      _id(nextSpriteId++) {}

std::shared_ptr<Sprite> Sprite::FromImage(std::string name, std::shared_ptr<const SourceImage> image,
                                          float pixelsPerUnit, Vector2 pivot) {
  const PixelRect whole{0, 0, image->width(), image->height()};
  return std::make_shared<Sprite>(std::move(name), std::move(image), whole, pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& path, float pixelsPerUnit, Vector2 pivot) {
  return FromImage(path.stem().string(), SourceImage::Load(path), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::White() {
  static const std::shared_ptr<Sprite> white = FromImage("white", SourceImage::White(), 4.0f);
  return white;
}

SDL_Surface* Sprite::Rasterize(int width, int height) const {
  if (width <= 0 || height <= 0 || _rect.width <= 0 || _rect.height <= 0) return nullptr;
  const bool whole =
      _rect.x == 0 && _rect.y == 0 && _rect.width == _image->width() && _rect.height == _image->height();
  if (whole) return _image->Rasterize(width, height);
  // Rasterize the whole source at the scale that gives this cell the asked size, then cut the cell.
  const double sx = double(width) / _rect.width;
  const double sy = double(height) / _rect.height;
  const int fullW = static_cast<int>(_image->width() * sx + 0.5);
  const int fullH = static_cast<int>(_image->height() * sy + 0.5);
  SDL_Surface* full = _image->Rasterize(fullW, fullH);
  if (!full) return nullptr;
  SDL_Surface* out = NewArgb(width, height);
  SDL_Rect src{static_cast<int>(_rect.x * sx + 0.5), static_cast<int>(_rect.y * sy + 0.5), width, height};
  SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(full, &src, out, nullptr);
  SDL_FreeSurface(full);
  return out;
}

std::vector<std::shared_ptr<Sprite>> SliceSheet(const std::string& baseName,
                                                std::shared_ptr<const SourceImage> image, int cellWidth,
                                                int cellHeight, float pixelsPerUnit, Vector2 pivot) {
  std::vector<std::shared_ptr<Sprite>> out;
  if (cellWidth <= 0 || cellHeight <= 0) return out;
  const int cols = image->width() / cellWidth;
  const int rows = image->height() / cellHeight;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      out.push_back(std::make_shared<Sprite>(baseName + "_" + std::to_string(out.size()), image,
                                             PixelRect{c * cellWidth, r * cellHeight, cellWidth, cellHeight},
                                             pixelsPerUnit, pivot));
  return out;
}

}  // namespace engine
