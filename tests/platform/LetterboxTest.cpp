#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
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

TEST(LetterboxTest, PortraitAreaFillsNarrowScreensAndBarsOnlyWideOnes) {
  const LetterboxCase cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exactly 9:16
      {390, 844, {0, 0, 390, 844}},      // a phone, taller than 9:16: all of it
      {1080, 2337, {0, 0, 1080, 2337}},  // the same phone at its device pixels
      {1280, 800, {415, 0, 450, 800}},   // a desktop: bars left and right
      {541, 960, {0, 0, 540, 960}},      // one pixel too wide is the letterbox
      {-1, 844, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PortraitArea(c.windowWidth, c.windowHeight), c.expected)
        << c.windowWidth << "x" << c.windowHeight;
}

TEST(LetterboxTest, WiderWindowLetterboxesTheGameAreaAndItsTouches) {
  FakeWallClock clock;
  World world(clock);
  Input input;
  WindowHost host(WindowHost::Options{}, &input);
  EXPECT_EQ(host.gameArea(), (PixelRect{0, 0, 540, 960}));
  host.Resize(1200, 960);
  EXPECT_EQ(host.gameArea(), (PixelRect{330, 0, 540, 960}));
  world.screen().SetSize(1, 1);
  EXPECT_TRUE(host.PollEvents(world));
  EXPECT_EQ(world.screen().width(), 540);
  EXPECT_EQ(world.screen().height(), 960);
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

// The page's way: the window draws into a frame of its own and hands it to a presenter; a phone's
// narrow page is all game area.
TEST(WindowHostTest, PresenterGetsTheDrawnFrameAndANarrowWindowIsAllGameArea) {
  FakeWallClock clock;
  World world(clock);
  Input input;
  WindowHost::Options options;
  options.fillsNarrowWindow = true;
  std::vector<Pixel> shown;  // row by row, as the canvas gets them
  int shownWidth = 0, shownHeight = 0;
  options.present = [&](const std::uint8_t* rgba, int width, int height, int pitch) {
    shownWidth = width;
    shownHeight = height;
    shown.clear();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p =
            rgba + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * 4;
        shown.push_back({p[0], p[1], p[2], p[3]});
      }
  };
  WindowHost host(options, &input);
  host.Resize(390, 844);
  EXPECT_EQ(host.gameArea(), (PixelRect{0, 0, 390, 844}));
  EXPECT_TRUE(host.PollEvents(world));
  EXPECT_EQ(world.screen().width(), 390);
  EXPECT_EQ(world.screen().height(), 844);
  EXPECT_EQ(host.ToScreen(0, 0), (Vector2{0, 844}));
  host.renderer().BeginFrame(Color::FromRgb(0x123456));
  host.renderer().EndFrame();
  host.Present(world);
  ASSERT_EQ(shownWidth, 390);
  ASSERT_EQ(shownHeight, 844);
  EXPECT_EQ(shown.front(), (Pixel{0x12, 0x34, 0x56, 255}));
  EXPECT_EQ(shown.back(), (Pixel{0x12, 0x34, 0x56, 255}));

  // A wide page: bars beside the 9:16 area, and the frame follows the new size.
  host.Resize(1280, 800);
  EXPECT_EQ(host.gameArea(), (PixelRect{415, 0, 450, 800}));
  host.renderer().BeginFrame(Color::FromRgb(0x123456));
  host.renderer().EndFrame();
  host.Present(world);
  ASSERT_EQ(shownWidth, 1280);
  EXPECT_EQ(shown[0], (Pixel{0, 0, 0, 255})) << "the bars are opaque black";
  EXPECT_EQ(shown[640], (Pixel{0x12, 0x34, 0x56, 255}));
}

TEST(WindowHostTest, FullscreenCoversTheDisplayAndF11AsksItsOwner) {
  FakeWallClock clock;
  World world(clock);
  Input input;
  WindowHost host(WindowHost::Options{}, &input);
  ASSERT_FALSE(host.fullscreen());
  if (host.SetFullscreen(true)) {
    EXPECT_TRUE(host.fullscreen());
    EXPECT_TRUE(host.PollEvents(world));
    // The game area keeps 9:16 in whatever the display gave the window, and the screen follows it.
    const PixelRect area = host.gameArea();
    EXPECT_GT(area.height, 0);
    EXPECT_NEAR(area.width * 16, area.height * 9, 16);
    EXPECT_EQ(world.screen().height(), area.height);
    EXPECT_TRUE(host.SetFullscreen(false));
  }
  EXPECT_FALSE(host.fullscreen());
  EXPECT_TRUE(host.SetFullscreen(false));  // already off: nothing to do

  // F11 asks the owner (the player's setting decides), with the state asked for.
  std::vector<bool> asked;
  host.onToggleFullscreen = [&](bool on) { asked.push_back(on); };
  host.ApplyFullscreenKey();
  EXPECT_EQ(asked, (std::vector<bool>{true}));
  EXPECT_FALSE(host.fullscreen());  // the owner did not switch it
}

class PauseProbe final : public Component {
 public:
  std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST(WindowHostTest, OutOfSightPausesFocusPlaysOnCloseQuitsAndTheMouseIsFingerZero) {
  FakeWallClock clock;
  World world(clock);
  auto& probe = world.CreateObject("Probe").AddComponent<PauseProbe>();
  Input input;
  WindowHost host(WindowHost::Options{}, &input);
  host.Resize(1200, 960);  // game area at x 330..870

  // A window behind another one plays on; only one out of sight is the background.
  EXPECT_TRUE(host.ApplyWindowEvent(world, WindowHost::FocusLost));
  EXPECT_FALSE(world.applicationPaused());
  EXPECT_TRUE(host.ApplyWindowEvent(world, WindowHost::Minimized));
  EXPECT_TRUE(world.inBackground());
  EXPECT_TRUE(host.ApplyWindowEvent(world, WindowHost::Hidden));  // already paused: no second call
  EXPECT_TRUE(host.ApplyWindowEvent(world, WindowHost::FocusGained));
  EXPECT_TRUE(world.inBackground()) << "focus alone does not bring a minimised window back";
  EXPECT_TRUE(host.ApplyWindowEvent(world, WindowHost::Restored));
  EXPECT_FALSE(world.applicationPaused());
  EXPECT_TRUE(host.ApplyWindowEvent(world, WindowHost::Hidden));
  EXPECT_TRUE(host.ApplyWindowEvent(world, WindowHost::Shown));
  EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(host.ApplyWindowEvent(world, WindowHost::CloseRequested));
  world.screen().SetSleepAllowed(false);  // the game keeps the screen awake
  EXPECT_TRUE(host.PollEvents(world));

  host.ApplyMouse(WindowHost::MouseMove, 400, 100);  // no button: nothing
  host.ApplyMouse(WindowHost::MouseDown, 400, 100);
  input.BeginFrame(0.0);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, (Vector2{70, 860}));
  host.ApplyMouse(WindowHost::MouseMove, 410, 90);
  input.BeginFrame(0.03);
  EXPECT_EQ(input.GetTouch(0).phase, TouchMoved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{10, 10}));
  // Losing focus with the button down cancels the touch.
  host.ApplyWindowEvent(world, WindowHost::FocusLost);
  input.BeginFrame(0.06);
  EXPECT_EQ(input.GetTouch(0).phase, TouchCanceled);
  host.ApplyMouse(WindowHost::MouseUp, 410, 90);
  input.BeginFrame(0.09);
  EXPECT_EQ(input.touchCount(), 0);
}

// Sets an environment variable for one scope (nullptr unsets it) and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

// With no display and no driver asked for, SDL would fall back to its invisible off-screen
// driver: the window host refuses, naming the way out, instead of running a game nobody sees.
TEST(WindowHostTest, NoDisplayIsAClearErrorUnlessTheOffscreenDriverIsAsked) {
  Input input;
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a display device may open without X11 or Wayland";
  {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr), x11("DISPLAY", nullptr),
        wayland("WAYLAND_DISPLAY", nullptr);
    try {
      WindowHost host(WindowHost::Options{}, &input);
      ADD_FAILURE() << "a window opened without a display";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("--headless"), std::string::npos) << e.what();
    }
  }
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  WindowHost host(WindowHost::Options{}, &input);
  EXPECT_EQ(host.gameArea(), (PixelRect{0, 0, 540, 960}));
}

TEST(FrameCaptureTest, DeliversTheNextDrawnFrameDownscaled) {
  auto renderer = Renderer::CreateOffscreen(540, 960);
  FrameCapture capture;
  EXPECT_FALSE(capture.Request(0, 10, [](const FrameImage&) {}));
  FrameImage got;
  int calls = 0;
  ASSERT_TRUE(capture.Request(300, 533, [&](const FrameImage& f) {
    got = f;
    ++calls;
  }));
  renderer->BeginFrame(Color::FromRgb(0x336699));
  renderer->EndFrame();
  capture.OnFrameDrawn(*renderer);
  capture.OnFrameDrawn(*renderer);  // one frame per request
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got.width, 300);
  EXPECT_EQ(got.height, 533);
  EXPECT_EQ(got.AtFromBottom(0, 0), (Pixel{0x33, 0x66, 0x99, 255}));
  EXPECT_EQ(got.RowsFromBottom(266, 267).height, 267);
}

}  // namespace
}  // namespace engine
