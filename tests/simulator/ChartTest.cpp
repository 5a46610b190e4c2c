// The off-screen chart rasterizer: a PNG of the asked size, the same bytes for the same chart, and
// clear errors for what it cannot draw.

#include <gtest/gtest.h>

#include "tests/support/ToolRun.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/chart/Chart.h"

namespace fs = std::filesystem;
using namespace engine::chart;

namespace {

using testsupport::ReadFile;

// Reads four bytes, highest first, as PNG stores its numbers: 00 00 02 80 gives 2 * 256 + 128 =
// 640. The cast keeps bytes from 0x80 up from turning negative. The caller must make sure that at
// + 4 lies within the string.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// A valid chart that uses series, markers, bands and legend together. Its first point has the
// value 0 on a logarithmic axis that begins at 1, so drawing must cope with a value below the
// range.
Chart Sample() {
  Chart c;
  c.title = "cash";
  c.width = 640;
  c.height = 360;
  c.x = {"time", 0, 100, false, {{0, "0"}, {50, "50"}, {100, "100"}}};
  c.y = {"money", 1, 1e12, true, {{1, "1"}, {1e6, "1M"}, {1e12, "1T"}}};
  c.series.push_back({"cash", Color{31, 119, 180, 255}, 2, {{0, 0}, {10, 5}, {60, 1e9}, {100, 1e11}}});
  c.markers.push_back({40, "2", Color{44, 140, 60, 255}});
  c.bands.push_back({20, 30, "longest wait", Color{214, 39, 40, 48}});
  c.markerLegend = "workshop built";
  return c;
}

class ChartTest : public ::testing::Test {
 protected:
  fs::path Path(const char* name) { return fs::current_path() / (std::string("chart-test-") + name); }
};

TEST_F(ChartTest, WritesAPngOfTheAskedSizeAndTheSameBytesEachTime) {
  const fs::path a = Path("a.png"), b = Path("b.png");
  SavePng(Sample(), a.string());
  SavePng(Sample(), b.string());
  const std::string bytes = ReadFile(a);
  // The header fields read below end at byte 23: width at 16 to 19, height at 20 to 23.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(bytes, 16), 640u);
  EXPECT_EQ(BigEndian(bytes, 20), 360u);
  EXPECT_EQ(bytes, ReadFile(b));
  fs::remove(a);
  fs::remove(b);
}

// Each chart spoils one thing in the valid sample, so the error can come from nothing else.
TEST_F(ChartTest, RefusesWhatItCannotDraw) {
  Chart zeroLog = Sample();
  zeroLog.y.min = 0;
  Chart emptyRange = Sample();
  emptyRange.x.max = emptyRange.x.min;
  Chart tiny = Sample();
  tiny.width = 10;
  const fs::path out = Path("refused.png");
  EXPECT_THROW(SavePng(zeroLog, out.string()), ChartError);
  EXPECT_THROW(SavePng(emptyRange, out.string()), ChartError);
  EXPECT_THROW(SavePng(tiny, out.string()), ChartError);
  EXPECT_THROW(SavePng(Sample(), out.string(), "/nonexistent/font.ttf"), ChartError);
  EXPECT_THROW(SavePng(Sample(), "/nonexistent-dir/chart.png"), ChartError);
  // A refused chart must not leave a file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
