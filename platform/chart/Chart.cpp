/*
 * Draws a chart into an off-screen SDL surface and saves it as PNG. SavePng checks the axes and
 * the size, starts the font library, then has a Painter lay out the plot area and paint in layers,
 * from the background to the legend. MapX and MapY turn data values into pixels for the drawing
 * steps and rely on the axis checks made beforehand. Failures in setup, text rendering or writing
 * surface as ChartError, and the owning pointers release SDL's objects on the way out.
 */
#include "platform/chart/Chart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine::chart {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// Keeps SDL_ttf initialised for one drawing (its init and quit are counted).
class TtfSession {
 public:
  TtfSession() {
    // When this throws, the destructor does not run, so TTF_Quit is called just for a successful
    // start.
    if (TTF_Init() != 0) throw ChartError(std::string("cannot start the font renderer: ") + TTF_GetError());
  }
  ~TtfSession() { TTF_Quit(); }
  TtfSession(const TtfSession&) = delete;
  TtfSession& operator=(const TtfSession&) = delete;
};

constexpr Color Background{255, 255, 255, 255};
constexpr Color Ink{33, 33, 33, 255};
constexpr Color Grid{226, 226, 226, 255};
// Also the colour of the subtitle, and of the marker legend's sample when the chart has no
// markers.
constexpr Color Frame{120, 120, 120, 255};

// Holds the surface, renderer and fonts of one drawing. It keeps a reference to the chart, which
// must outlive it, and its fonts must be closed before the TtfSession ends.
class Painter {
 public:
  Painter(const Chart& chart, const std::string& fontPath) : _chart(chart) {
    _surface.reset(SDL_CreateRGBSurfaceWithFormat(0, chart.width, chart.height, 32, SDL_PIXELFORMAT_RGB888));
    if (!_surface) throw ChartError(std::string("cannot create the chart image: ") + SDL_GetError());
    _renderer.reset(SDL_CreateSoftwareRenderer(_surface.get()));
    if (!_renderer) throw ChartError(std::string("cannot draw the chart image: ") + SDL_GetError());
    _font.reset(TTF_OpenFont(fontPath.c_str(), 15));
    _titleFont.reset(TTF_OpenFont(fontPath.c_str(), 24));
    _smallFont.reset(TTF_OpenFont(fontPath.c_str(), 12));
    if (!_font || !_titleFont || !_smallFont)
      throw ChartError("cannot open the font '" + fontPath + "': " + TTF_GetError());
    // Without blending, a band's alpha would be ignored and its fill would hide the grid beneath.
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_BLEND);
    // The margins hold the title, legend and axis labels: 110 left, 40 right, 112 above and 86
    // below. A 1600 by 900 chart gets a plot of 1450 by 702, and the smallest that passes the
    // check below is 200 by 248.
    _plot = SDL_Rect{110, 112, chart.width - 110 - 40, chart.height - 112 - 86};
    if (_plot.w < 50 || _plot.h < 50) throw ChartError("the chart is too small to draw");
  }

  void Draw() {
    Fill(SDL_Rect{0, 0, _chart.width, _chart.height}, Background);
    DrawGrid();
    for (const Band& b : _chart.bands)
      DrawBand(b);
    // Later layers cover earlier ones: bands tint the grid, markers stand on the bands, and the
    // series run over both.
    DrawMarkers();
    // Series points may lie outside the axis ranges; clipping cuts their lines at the plot's edge.
    // It is lifted afterwards because the labels and legend lie outside the plot.
    SDL_RenderSetClipRect(_renderer.get(), &_plot);
    for (const Series& s : _chart.series)
      DrawSeries(s);
    SDL_RenderSetClipRect(_renderer.get(), nullptr);
    DrawFrameAndLabels();
    DrawLegend();
    // SDL may queue drawing commands; presenting flushes them to the surface before it is saved.
    SDL_RenderPresent(_renderer.get());
  }

  SDL_Surface* surface() const { return _surface.get(); }

 private:
  double MapX(double x) const {
    const Axis& a = _chart.x;
    // On an axis from 0 to 10, x = 2.5 in a plot 1450 wide starting at 110 lands at 472.5.
    // CheckAxis has ruled out a zero range.
    return _plot.x + (x - a.min) / (a.max - a.min) * _plot.w;
  }
  // NaN for a value that a logarithmic axis cannot show.
  double MapY(double y) const {
    const Axis& a = _chart.y;
    double t = 0;
    if (a.logarithmic) {
      // Written as a negation so that a NaN value is caught too.
      if (!(y > 0)) return std::nan("");
      // Equal ratios get equal distances: on an axis from 1 to 1000, y = 10 gives t = 1/3.
      t = (std::log10(y) - std::log10(a.min)) / (std::log10(a.max) - std::log10(a.min));
    } else {
      t = (y - a.min) / (a.max - a.min);
    }
    // Screen y grows downwards, so t is measured up from the bottom edge. With the plot's top at
    // 112 and a height of 702, t = 1/3 lands at 580.
    return _plot.y + _plot.h - t * _plot.h;
  }

  void SetColor(Color c) { SDL_SetRenderDrawColor(_renderer.get(), c.r, c.g, c.b, c.a); }
  void Fill(const SDL_Rect& r, Color c) {
    SetColor(c);
    SDL_RenderFillRect(_renderer.get(), &r);
  }
  void Line(double x0, double y0, double x1, double y1, Color c, int width) {
    SetColor(c);
    // A thick line is width by width copies of a thin one, shifted evenly about the centre:
    // offsets -1, 0 and 1 for width 3, or -0.5 and 0.5 for width 2.
    const float off = static_cast<float>(width - 1) / 2.0f;
    for (int i = 0; i < width; ++i) {
      for (int j = 0; j < width; ++j) {
        const float dx = static_cast<float>(i) - off;
        const float dy = static_cast<float>(j) - off;
        SDL_RenderDrawLineF(_renderer.get(), static_cast<float>(x0) + dx, static_cast<float>(y0) + dy,
                            static_cast<float>(x1) + dx, static_cast<float>(y1) + dy);
      }
    }
  }
  void DashedVertical(int x, int y0, int y1, Color c) {
    SetColor(c);
    // A dash starts every 10 pixels, and the last is cut short at y1.
    for (int y = y0; y < y1; y += 10)
      SDL_RenderDrawLine(_renderer.get(), x, y, x, std::min(y + 5, y1));
  }

  // Draws text with its anchor: ax, ay in {0, 0.5, 1} of the text's width and height.
  SDL_Rect Text(TTF_Font* font, const std::string& text, int x, int y, double ax, double ay, Color c,
                double angle = 0) {
    // SDL_ttf reports an error for text of zero width, so empty labels must return before
    // rendering.
    if (text.empty()) return SDL_Rect{x, y, 0, 0};
    SurfacePtr s(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, c.a}));
    if (!s) throw ChartError(std::string("cannot draw text: ") + TTF_GetError());
    TexturePtr t(SDL_CreateTextureFromSurface(_renderer.get(), s.get()));
    if (!t) throw ChartError(std::string("cannot draw text: ") + SDL_GetError());
    const bool turned = angle != 0;
    // Turned text swaps its width and height, which fits quarter turns. The anchor then applies to
    // the box as seen on screen, and that box is returned.
    const int w = turned ? s->h : s->w;
    const int h = turned ? s->w : s->h;
    const int left = x - static_cast<int>(ax * w);
    const int top = y - static_cast<int>(ay * h);
    if (!turned) {
      SDL_Rect dst{left, top, s->w, s->h};
      SDL_RenderCopy(_renderer.get(), t.get(), nullptr, &dst);
    } else {
      // Rotated about its centre, which stays at the centre of the turned box.
      SDL_Rect dst{left + w / 2 - s->w / 2, top + h / 2 - s->h / 2, s->w, s->h};
      // The null centre makes SDL rotate about the middle of dst.
      SDL_RenderCopyEx(_renderer.get(), t.get(), nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
    return SDL_Rect{left, top, w, h};
  }

  void DrawGrid() {
    for (const Tick& t : _chart.x.ticks) {
      const double px = MapX(t.value);
      // The half pixel of tolerance keeps ticks at the very ends of the axis despite rounding.
      if (px < _plot.x - 0.5 || px > _plot.x + _plot.w + 0.5) continue;
      Line(px, _plot.y, px, _plot.y + _plot.h, Grid, 1);
      Text(_font.get(), t.label, static_cast<int>(std::lround(px)), _plot.y + _plot.h + 8, 0.5, 0, Ink);
    }
    for (const Tick& t : _chart.y.ticks) {
      const double py = MapY(t.value);
      // NaN needs its own test, since both range comparisons are false for it and would let it
      // through.
      if (std::isnan(py) || py < _plot.y - 0.5 || py > _plot.y + _plot.h + 0.5) continue;
      Line(_plot.x, py, _plot.x + _plot.w, py, Grid, 1);
      Text(_font.get(), t.label, _plot.x - 8, static_cast<int>(std::lround(py)), 1, 0.5, Ink);
    }
  }

  void DrawBand(const Band& b) {
    const double x0 =
        std::clamp(MapX(b.from), static_cast<double>(_plot.x), static_cast<double>(_plot.x + _plot.w));
    const double x1 =
        std::clamp(MapX(b.to), static_cast<double>(_plot.x), static_cast<double>(_plot.x + _plot.w));
    // Rounding outwards, with a width of at least 1, keeps thin bands visible: 200.3 to 200.6
    // fills the one pixel column at 200.
    const int left = static_cast<int>(std::floor(x0));
    const int w = std::max(1, static_cast<int>(std::ceil(x1)) - left);
    Fill(SDL_Rect{left, _plot.y, w, _plot.h}, b.color);
    // Halving the channels gives a darker shade of the band's colour, and full alpha keeps the
    // label readable on a faint band.
    const Color ink{static_cast<std::uint8_t>(b.color.r / 2), static_cast<std::uint8_t>(b.color.g / 2),
                    static_cast<std::uint8_t>(b.color.b / 2), 255};
    // The label sits above the plot's bottom edge: right of the band when it fits there, else inside
    // it when the band is wide enough, else left of it.
    int labelW = 0, labelH = 0;
    TTF_SizeUTF8(_smallFont.get(), b.label.c_str(), &labelW, &labelH);
    const int y = _plot.y + _plot.h - labelH - 6;
    if (left + w + labelW + 12 < _plot.x + _plot.w) {
      Text(_smallFont.get(), b.label, left + w + 6, y, 0, 0, ink);
    } else if (w > labelW + 12) {
      Text(_smallFont.get(), b.label, left + 6, y, 0, 0, ink);
    } else {
      Text(_smallFont.get(), b.label, left - 6, y, 1, 0, ink);
    }
  }

  void DrawMarkers() {
    std::vector<int> rowEnds;  // right end of the last label in each label row
    for (const Marker& m : _chart.markers) {
      const double px = MapX(m.x);
      if (px < _plot.x - 0.5 || px > _plot.x + _plot.w + 0.5) continue;
      const int x = static_cast<int>(std::lround(px));
      DashedVertical(x, _plot.y, _plot.y + _plot.h, m.color);
      int w = 0, h = 0;
      TTF_SizeUTF8(_smallFont.get(), m.label.c_str(), &w, &h);
      std::size_t row = 0;
      // Takes the first row whose last label ends at least 3 pixels before this one starts. With
      // labels 40 wide at x = 300, 320 and 350, the second goes to row 1 because the first ends at
      // 320, and the third fits row 0 again. Markers out of x order still do not overlap, but may
      // use more rows.
      while (row < rowEnds.size() && rowEnds[row] > x - w / 2 - 3)
        ++row;
      if (row == rowEnds.size()) rowEnds.push_back(0);
      // The remainder restores the pixel that halving an odd width loses.
      rowEnds[row] = x + w / 2 + (w % 2);
      const int y = _plot.y + 4 + static_cast<int>(row) * (h + 1);
      // The patch hides dashes and grid lines behind the label.
      Fill(SDL_Rect{x - w / 2 - 2, y, w + 4, h}, Background);
      Text(_smallFont.get(), m.label, x, y, 0.5, 0, m.color);
    }
  }

  void DrawSeries(const Series& s) {
    bool havePrevious = false;
    double px = 0, py = 0;
    for (const Point& p : s.points) {
      const double x = MapX(p.x);
      const double y = MapY(p.y);
      // A value the axis cannot show ends the current stretch, and the next valid point starts a
      // new one without a joining line. A lone point between two gaps draws nothing.
      if (std::isnan(y)) {
        havePrevious = false;
        continue;
      }
      if (havePrevious) Line(px, py, x, y, s.color, s.width);
      px = x;
      py = y;
      havePrevious = true;
    }
  }

  void DrawFrameAndLabels() {
    // Drawn after the series, so lines running along the plot's edge do not cover the frame.
    SetColor(Frame);
    SDL_RenderDrawRect(_renderer.get(), &_plot);
    Text(_titleFont.get(), _chart.title, _chart.width / 2, 14, 0.5, 0, Ink);
    Text(_font.get(), _chart.subtitle, _chart.width / 2, 48, 0.5, 0, Frame);
    Text(_font.get(), _chart.x.label, _plot.x + _plot.w / 2, _chart.height - 12, 0.5, 1, Ink);
    // Turned by -90 degrees, the y label reads from bottom to top.
    Text(_font.get(), _chart.y.label, 14, _plot.y + _plot.h / 2, 0, 0.5, Ink, -90);
  }

  // One line between the subtitle and the plot: a sample and the name of each entry.
  void DrawLegend() {
    struct Entry {
      const Series* series;
      const std::string* name;
    };
    std::vector<Entry> entries;
    for (const Series& series : _chart.series)
      entries.push_back({&series, &series.name});
    // A null series marks the entry that stands for the markers.
    if (!_chart.markerLegend.empty()) entries.push_back({nullptr, &_chart.markerLegend});
    constexpr int sample = 30, gap = 8, spacing = 36;
    int total = 0;
    // The names are measured first so that the whole row can be centred.
    for (const Entry& e : entries) {
      int w = 0, h = 0;
      TTF_SizeUTF8(_font.get(), e.name->c_str(), &w, &h);
      total += sample + gap + w + spacing;
    }
    // The last entry has no spacing after it. Names 50 and 70 wide total 268, or 232 without it,
    // so on a 1600 wide chart the row starts at 684.
    int x = _chart.width / 2 - (total - spacing) / 2;
    const int y = _plot.y - 22;
    for (const Entry& e : entries) {
      if (e.series != nullptr) {
        Line(x, y, x + sample, y, e.series->color, e.series->width + 1);
      } else {
        // The first marker's colour stands for them all.
        const Color c = _chart.markers.empty() ? Frame : _chart.markers.front().color;
        DashedVertical(x + sample / 2, y - 9, y + 9, c);
      }
      const SDL_Rect r = Text(_font.get(), *e.name, x + sample + gap, y, 0, 0.5, Ink);
      // The next entry starts from the right edge of the text just drawn, using the same widths as
      // the measuring pass.
      x = r.x + r.w + spacing;
    }
  }

  const Chart& _chart;
  // Members are destroyed in reverse order, so the renderer goes before the surface it draws on.
  SurfacePtr _surface;
  RendererPtr _renderer;
  FontPtr _font, _titleFont, _smallFont;
  SDL_Rect _plot{};
};

void CheckAxis(const Axis& a, const char* name) {
  // These checks keep MapX and MapY from dividing by zero or working with infinite bounds.
  if (!std::isfinite(a.min) || !std::isfinite(a.max) || !(a.max > a.min))
    throw ChartError(std::string("the ") + name + " axis needs a finite range with max above min");
  // The logarithm of the lower bound must exist; max is above min, so it needs no test of its own.
  if (a.logarithmic && !(a.min > 0))
    throw ChartError(std::string("the logarithmic ") + name + " axis must start above 0");
}

}  // namespace

const char* DefaultFontPath() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void SavePng(const Chart& chart, const std::string& path, const std::string& fontPath) {
  CheckAxis(chart.x, "x");
  CheckAxis(chart.y, "y");
  if (chart.width < 200 || chart.height < 200 || chart.width > 16384 || chart.height > 16384)
    throw ChartError("the chart size must be between 200 and 16384 pixels each way");
  // Declared before the painter so that it is destroyed after it: the fonts must close before
  // SDL_ttf shuts down.
  TtfSession ttf;
  Painter painter(chart, fontPath);
  painter.Draw();
  if (IMG_SavePNG(painter.surface(), path.c_str()) != 0)
    throw ChartError("cannot write '" + path + "': " + IMG_GetError());
}

}  // namespace engine::chart
