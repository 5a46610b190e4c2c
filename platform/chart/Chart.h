#pragma once
// A small chart rasterizer: line series over a linear x axis and a linear or logarithmic y axis,
// with tick labels, vertical markers, shaded bands and a legend, drawn off-screen (no window, no
// display needed) and saved as PNG. The same chart always gives the same bytes.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::chart {

class ChartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Point {
  double x = 0;
  double y = 0;
};

// A polyline; on a logarithmic axis, points with y <= 0 break the line.
struct Series {
  std::string name;
  Color color;
  int width = 2;  // pixels
  std::vector<Point> points;
};

struct Tick {
  double value = 0;
  std::string label;
};

struct Axis {
  std::string label;
  double min = 0;
  double max = 1;
  bool logarithmic = false;  // base 10; min and max must then be above 0
  std::vector<Tick> ticks;   // grid lines with their labels
};

// A vertical line across the plot with a short label at its top.
struct Marker {
  double x = 0;
  std::string label;
  Color color;
};

// A shaded span of x with a label.
struct Band {
  double from = 0;
  double to = 0;
  std::string label;
  Color color;  // its alpha sets the shading
};

struct Chart {
  std::string title;
  std::string subtitle;
  int width = 1600;
  int height = 900;
  Axis x;
  Axis y;
  std::vector<Band> bands;
  std::vector<Marker> markers;
  std::vector<Series> series;
  std::string markerLegend;  // legend entry for the markers; none when empty
};

// The DejaVu Sans font of the system.
const char* DefaultFontPath();

// Draws the chart and writes it as PNG. Throws ChartError (bad axis, missing font, unwritable file).
void SavePng(const Chart& chart, const std::string& path, const std::string& fontPath = DefaultFontPath());

}  // namespace engine::chart
