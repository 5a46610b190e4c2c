#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/WindowHost.h"

namespace engine {
namespace {

struct LetterboxCase {
  int windowWidth, windowHeight;
  PixelRect expected;
};

TEST(LetterboxTest, KeepsNineBySixteenCentredInAnyWindow) {
  const LetterboxCase cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exact
      {1200, 960, {330, 0, 540, 960}},   // wider: bars left and right
      {540, 1200, {0, 120, 540, 960}},   // taller: bars top and bottom
      {1081, 1920, {0, 0, 1080, 1920}},  // one pixel too wide rounds into the bar
      {100, 100, {22, 0, 56, 100}},     {0, 960, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Letterbox(c.windowWidth, c.windowHeight), c.expected) << c.windowWidth << "x" << c.windowHeight;
}

TEST(LetterboxTest, WiderWindowLetterboxesTheGameAreaAndItsTouches) {
  Input input;
  WindowHost host(WindowHost::Options{}, &input);
  EXPECT_EQ(host.gameArea(), (PixelRect{0, 0, 540, 960}));
  host.Resize(1200, 960);
  EXPECT_EQ(host.gameArea(), (PixelRect{330, 0, 540, 960}));
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_EQ(host.renderer().viewport(), host.gameArea());
  // The window's top-left corner of the game area is the screen's top-left pixel (origin bottom left).
  EXPECT_EQ(host.ToScreen(330, 0), (Vector2{0, 960}));
  EXPECT_EQ(host.ToScreen(600, 960), (Vector2{270, 0}));

  // Drawn frame: the bars stay black, the game area gets the background.
  host.renderer().BeginFrame(Color::FromRgb(0xFF0000));
  host.renderer().EndFrame();
  const FrameImage frame = host.renderer().ReadFrame();
  EXPECT_EQ(frame.width, 540);
  EXPECT_EQ(frame.At(0, 0), (Pixel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
