/*
 * Loads images and turns them into 32-bit ARGB surfaces of a requested pixel size. A SourceImage
 * holds either SVG text, rasterized anew for each request, or a decoded bitmap that is copied or
 * stretched. A Sprite shares ownership of its source and selects a rectangle of it; its Rasterize
 * passes the request on to the source and cuts out the cell when the rectangle is not the whole
 * image. Loading reports failure by throwing, while rasterizing returns null.
 */
#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace engine {

namespace {

// Each run of the Sprite constructor takes the next number, atomically, so sprites built on
// different threads get different ids. A copied Sprite keeps the id of its original.
std::atomic<std::uint64_t> nextSpriteId{1};

// Takes ownership of `s`: it is either returned as it is or freed after conversion, even when that
// fails. Null passes through, so a loader's result can be handed in unchecked.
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

// The value of attribute `name` in a start tag, or nullopt.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  // An occurrence counts only after whitespace, so the "width" inside stroke-width="2" is passed
  // over, and only when an equals sign and a quote follow; otherwise the search goes on.
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1])) == 0) continue;
    std::size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])) != 0)
      ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])) != 0)
      ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may appear
    // inside.
    const std::size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    // The result points into the caller's text and is valid only as long as that text.
    return tag.substr(i + 1, end - i - 1);
  }
  return std::nullopt;
}

// A length of plain pixels ("72", "72.5", "72px", at most six digits and two decimals) rounded up as
// the rasterizer sizes its surface; 0 for anything else (units, percentages, blanks), which is left to
// the rasterizer.
int PixelLength(std::string_view value) {
  if (value.ends_with("px")) value.remove_suffix(2);
  const std::size_t point = value.find('.');
  // Without a point `point` is npos, and substr then yields the whole value.
  const std::string_view whole = value.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
  // Six digits at most keep the sum below well within an int.
  if (whole.empty() || whole.size() > 6 || fraction.size() > 2 ||
      (point != std::string_view::npos && fraction.empty()))
    return 0;
  int length = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return 0;
    length = length * 10 + (c - '0');
  }
  bool rest = false;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return 0;
    rest = rest || c != '0';
  }
  // A fraction other than zero adds one pixel: "72.50px" gives 73 and "72.00" gives 72, while ".5"
  // and "72." were refused above.
  return length + (rest ? 1 : 0);
}

// The size declared in plain pixels on the root element of a document that starts with it (after an
// optional XML declaration); nullopt for any other form.
std::optional<std::pair<int, int>> DeclaredSvgSize(std::string_view text) {
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
      ++at;
  };
  skipSpace();
  if (text.substr(at, 5) == "<?xml") {
    const std::size_t end = text.find("?>", at);
    if (end == std::string_view::npos) return std::nullopt;
    at = end + 2;
    skipSpace();
  }
  // Whitespace must follow the name, so an element whose name merely begins with "svg" is not
  // taken for the root.
  if (text.substr(at, 4) != "<svg" || at + 4 >= text.size() ||
      std::isspace(static_cast<unsigned char>(text[at + 4])) == 0)
    return std::nullopt;
  // The first '>' ends the tag, even one inside a quoted value. If that hides the width or height,
  // the result is nullopt and SvgSize asks the rasterizer.
  const std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  // The tag text keeps the whitespace after "<svg", which Attribute needs in front of the first
  // name.
  const std::string_view tag = text.substr(at + 4, end - at - 4);
  const auto width = Attribute(tag, "width");
  const auto height = Attribute(tag, "height");
  if (!width || !height) return std::nullopt;
  const int w = PixelLength(*width);
  const int h = PixelLength(*height);
  if (w <= 0 || h <= 0) return std::nullopt;
  return std::pair{w, h};
}

// Reads the intrinsic size of an SVG: from the text when the root element declares it in plain pixels
// (all of our art does), else by rasterizing the image once at its own size, which also reports a
// document the rasterizer cannot read.
void SvgSize(const std::string& svg, int& w, int& h) {
  if (const auto declared = DeclaredSvgSize(svg)) {
    w = declared->first;
    h = declared->second;
    return;
  }
  // SDL reads straight from the string's memory without copying it, so `svg` must stay unchanged
  // until the stream is closed.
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
  // Only this exact extension keeps the file as text that can be rasterized at each size;
  // everything else is decoded to pixels now.
  if (path.extension() == ".svg") {
    try {
      return FromSvg(bytes.str(), path.stem().string());
    } catch (const std::runtime_error& e) {
      // FromSvg does not know the path, so it is put in front of the message here.
      throw std::runtime_error(path.string() + ": " + e.what());
    }
  }
  // The constructor is private, which rules out std::make_shared; hence the explicit new.
  auto img = std::shared_ptr<SourceImage>(new SourceImage());
  img->_name = path.stem().string();
  const std::string data = bytes.str();
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  // The argument 1 makes SDL_image close the stream itself, also on failure, so there is no
  // SDL_RWclose here.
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
  // Has to follow the move above, since it reads the stored text. When the root declares plain
  // pixel sizes the body is not parsed here, so a drawing error in it cannot show before
  // Rasterize.
  SvgSize(img->_svg, img->_width, img->_height);
  return img;
}

std::shared_ptr<SourceImage> SourceImage::White() {
  // Built on the first call and shared by all callers afterwards; the language makes this
  // initialization safe across threads.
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
      // Without blending the pixels are copied with their alpha as it is, instead of being mixed
      // into the empty surface.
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
    // The stretch needs two 32-bit surfaces of the same format, which ToArgb and NewArgb provide.
    SDL_SoftStretchLinear(_bitmap, nullptr, out, nullptr);
  }
  return out;
}

// A scale that is zero, negative or not a number becomes 100, so worldSize never divides by zero.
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
  // The size is read before `image` is moved away in the next statement.
  const PixelRect whole{0, 0, image->width(), image->height()};
  return std::make_shared<Sprite>(std::move(name), std::move(image), whole, pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& path, float pixelsPerUnit, Vector2 pivot) {
  return FromImage(path.stem().string(), SourceImage::Load(path), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::White() {
  // Four pixels at 4 pixels per unit make a square of one world unit, so an object's scale is
  // directly its size.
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
  // Whole cells only: a 100 x 70 image with 32 x 32 cells gives 3 columns and 2 rows, and the rest
  // at the right and bottom is dropped.
  const int cols = image->width() / cellWidth;
  const int rows = image->height() / cellHeight;
  // The number of sprites so far serves as the index, so with 3 columns the first cell of the
  // second row is "_3". An image smaller than one cell gives an empty list.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      out.push_back(std::make_shared<Sprite>(baseName + "_" + std::to_string(out.size()), image,
                                             PixelRect{c * cellWidth, r * cellHeight, cellWidth, cellHeight},
                                             pixelsPerUnit, pivot));
  return out;
}

}  // namespace engine
