#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "app/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Screen.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "state/SharedState.h"

namespace engine {
namespace {

// These runs play a market after the tutorial: it would hold the taps in its story.
inline app::SceneOptions NoTutorial() {
  app::SceneOptions o;
  o.tutorial = false;
  return o;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { world.screen().SetSize(200, 100); }
  Camera& MakeCamera(float orthoSize = 5.0f) {
    GameObject& o = world.CreateObject("Main Camera");
    o.tag = "MainCamera";
    auto& c = o.AddComponent<Camera>();
    c.orthographicSize = orthoSize;
    c.backgroundColor = Color::Black();
    return c;
  }
  SpriteRenderer& Square(const char* name, Vector3 pos, Color color, int order = 0, float size = 2.0f) {
    GameObject& o = world.CreateObject(name);
    o.SetPosition(pos);
    o.sortingOrder = order;
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = Sprite::White();
    sr.size = Vector2{size, size};
    sr.color = color;
    return sr;
  }
  FakeWallClock clock;
  World world{clock};
  std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(200, 100);
};

TEST_F(RenderTest, CameraConvertsBetweenWorldAndScreen) {
  Camera& cam = MakeCamera(5.0f);  // 10 units high on 100 px: 10 px per unit
  cam.gameObject().SetPosition({3, 4, -10});
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 10.0f);
  EXPECT_EQ(cam.pixelRect(), (Rect{0, 0, 200, 100}));
  EXPECT_EQ(cam.WorldToScreenPoint({3, 4, 0}), (Vector3{100, 50, 0}));
  EXPECT_EQ(cam.WorldToScreenPoint({-7, -1, 0}), (Vector3{0, 0, 0}));
  const Vector3 w = cam.ScreenToWorldPoint({37, 81, 0});
  const Vector3 back = cam.WorldToScreenPoint(w);
  EXPECT_NEAR(back.x, 37, 1e-4);
  EXPECT_NEAR(back.y, 81, 1e-4);
  EXPECT_EQ(cam.visibleWorldRect(), (Rect{-7, -1, 20, 10}));
}

TEST_F(RenderTest, SpritesDrawBySortingOrderThenDepthThenEnabling) {
  MakeCamera();
  SceneRenderer scene(world, *renderer);
  // Three overlapping squares at the centre; the winner must be the one in front.
  Square("front by order", {0, 0, 5}, Color::FromRgb(0xFF0000), 2);
  Square("back", {0, 0, -5}, Color::FromRgb(0x00FF00), 1);
  Square("later but behind", {0, 0, 0}, Color::FromRgb(0x0000FF), 1);
  // Same order: smaller z is nearer. Same order and depth: enabled later draws on top.
  Square("far", {-6, 0, 1}, Color::FromRgb(0x00FF00), 0);
  Square("near", {-6, 0, 0}, Color::FromRgb(0x0000FF), 0);
  Square("first", {6, 0, 0}, Color::FromRgb(0x00FF00), 0);
  Square("second", {6, 0, 0}, Color::FromRgb(0xFF00FF), 0);
  world.Step(1 / 30.0f);
  const FrameImage f = renderer->ReadFrame();
  EXPECT_EQ(f.At(100, 50), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(f.At(40, 50), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(f.At(160, 50), (Pixel{255, 0, 255, 255}));
  EXPECT_EQ(f.At(100, 5), (Pixel{0, 0, 0, 255}));  // background
}

TEST_F(RenderTest, TintAlphaPaleAndHiddenObjects) {
  MakeCamera();
  SceneRenderer scene(world, *renderer);
  Square("white", {-6, 0, 1}, Color::White(), 0, 4.0f);
  Square("half red", {-6, 0, 0}, Color::FromRgb(0xFF0000, 0.5f), 1);
  auto& pale = Square("pale blue", {0, 0, 0}, Color::FromRgb(0x0000FF));
  pale.material = MaterialPale;
  auto& hidden = Square("hidden", {6, 0, 0}, Color::White());
  hidden.gameObject().SetActive(false);
  world.Step(1 / 30.0f);
  const FrameImage f = renderer->ReadFrame();
  const Pixel blend = f.At(40, 50);
  EXPECT_EQ(blend.r, 255);
  EXPECT_NEAR(blend.g, 127, 2);
  const Pixel p = f.At(100, 50);
  EXPECT_NEAR(p.r, 127, 3);  // tints are baked in 6-bit steps
  EXPECT_EQ(p.b, 255);
  EXPECT_EQ(f.At(160, 50), (Pixel{0, 0, 0, 255}));
}

TEST_F(RenderTest, SheetCellsDrawTheirOwnPartOfTheImage) {
  // A 2 x 1 sheet: a red cell and a blue cell, 50 px each.
  const auto sheet = SourceImage::FromSvg(
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
      "<rect x='0' y='0' width='50' height='50' fill='#ff0000'/><rect x='50' y='0' width='50' height='50' "
      "fill='#0000ff'/></svg>");
  const auto cells = SliceSheet("gem", sheet, 50, 50, 25.0f);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1]->name(), "gem_1");
  EXPECT_EQ(cells[1]->worldSize(), (Vector2{2, 2}));
  renderer->BeginFrame(Color::Black());
  renderer->DrawSprite(*cells[1], {10, 10, 40, 40});  // drawn at another size than the sheet's
  renderer->DrawSprite(*cells[0], {60, 10, 40, 40});
  renderer->EndFrame();
  const FrameImage f = renderer->ReadFrame();
  EXPECT_EQ(f.At(30, 30), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(f.At(80, 30), (Pixel{255, 0, 0, 255}));
  EXPECT_THROW(SourceImage::Load("/nonexistent/art.svg"), std::runtime_error);
  EXPECT_THROW(SourceImage::FromSvg("not an svg"), std::runtime_error);
}

// An image's size is read from its root element when it is given there in plain pixels, and measured by
// the rasterizer otherwise; either way it is the size the rasterizer itself gives the image (the
// expected values are what SDL_image makes of each document).
TEST(SvgSizeTest, IsTheSizeTheRasterizerGives) {
  const std::string ns = "<svg xmlns='http://www.w3.org/2000/svg' ";
  const std::string body = "><rect x='3' width='5' height='7'/></svg>";
  const struct {
    std::string svg;
    int width;
    int height;
  } cases[] = {
      {ns + "width='72' height='112'" + body, 72, 112},
      {ns + "width=\"72px\" height = \"112px\" viewBox='0 0 10 10'" + body, 72, 112},
      {ns + "width='72.5' height='112.4'" + body, 73, 113},  // rounded up
      {ns + "width='72.05' height='3.00'" + body, 73, 3},
      {ns + "width='72.6' height='0.2'" + body, 73, 1},
      {ns + "stroke-width='3' width='9' height='10'" + body, 9, 10},
      {ns + "width='5' height='6'/>", 5, 6},  // nothing drawn, still an image of that size
      {"<?xml version='1.0'?>\n" + ns + "width='7' height='8'" + body, 7, 8},
      // Left to the rasterizer: a comment first, other units, percentages, blanks, zero, a view box only.
      {"<!-- <svg width='1' height='1'> -->" + ns + "width='7' height='8'" + body, 7, 8},
      {ns + "width='10mm' height='1in'" + body, 38, 96},
      {ns + "width='50%' height='20'" + body, 5, 20},
      {ns + "width=' 72 ' height='112'" + body, 5, 112},
      {ns + "width='0' height='112'" + body, 5, 112},
      {ns + "viewBox='0 0 40 30'" + body, 40, 30},
      {ns + body, 5, 7},  // the drawing's bounds
  };
  for (const auto& c : cases) {
    const auto image = SourceImage::FromSvg(c.svg);
    EXPECT_EQ(image->width(), c.width) << c.svg;
    EXPECT_EQ(image->height(), c.height) << c.svg;
  }
  EXPECT_THROW(SourceImage::FromSvg(ns + "></svg>"), std::runtime_error);  // no size, nothing drawn
}

TEST_F(RenderTest, HugeSpritesAreDrawnFromAScreenSizedCopy) {
  MakeCamera(0.01f);  // a very close zoom: a 2-unit square is 20,000 px wide
  SceneRenderer scene(world, *renderer);
  Square("huge", {0, 0, 0}, Color::White()).sprite =
      Sprite::FromImage("green",
                        SourceImage::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                                             "<rect width='4' height='4' fill='#00ff00'/></svg>"),
                        2.0f);
  // A plain rectangle needs no texture at any size: this one on top covers the upper 40 rows.
  Square("plain", {0, 1.002f, 0}, Color::FromRgb(0xFF0000), 1);
  world.Step(1 / 30.0f);
  EXPECT_EQ(renderer->ReadFrame().At(100, 50), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(renderer->ReadFrame().At(100, 10), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(renderer->cachedSpriteTextures(), 1u);
}

// Art rasterized ahead on the renderer's threads draws exactly as art rasterized at its first draw:
// mirrored, pale and tinted ones too, whether the jobs finished and joined the cache first or the
// draw took them over at once.
TEST_F(RenderTest, SpritesRasterizedAheadDrawLikeOnesRasterizedAtTheirDraw) {
  MakeCamera();
  const auto art = Sprite::FromImage(
      "art",
      SourceImage::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                           "<circle cx='3' cy='4' r='3.5' fill='#20a0f0'/><rect x='5' width='3' height='2' "
                           "fill='#f04010' opacity='0.5'/></svg>"),
      4.0f);
  std::vector<SpriteRenderer*> squares;
  for (int i = 0; i < 6; ++i) {
    SpriteRenderer& sr = Square("art", {-4.0f + 1.7f * static_cast<float>(i), 0, 0}, Color::White(), i,
                                1.0f + 0.35f * static_cast<float>(i));
    sr.sprite = art;
    sr.flipX = i % 2 == 1;
    if (i == 2) sr.material = MaterialPale;
    if (i == 3) sr.color = Color::FromRgb(0x80ff40);
    squares.push_back(&sr);
  }
  const auto frame = [&](Renderer& r, bool ahead, bool wait) {
    SceneRenderer scene(world, r);
    if (ahead)
      for (SpriteRenderer* sr : squares)
        sr->PrefetchAhead(r, *Camera::Main(world));
    for (int i = 0; wait && r.prefetchesPending() > 0 && i < 2000; ++i) {
      r.BeginFrame(Color::Black());
      r.EndFrame();
      usleep(1000);
    }
    const std::size_t cachedBefore = r.cachedSpriteTextures();
    world.Step(1 / 30.0f);
    EXPECT_EQ(r.prefetchesPending(), 0u);
    if (ahead && wait) {
      EXPECT_EQ(r.cachedSpriteTextures(), cachedBefore);  // nothing new at the draw
    }
    return r.ReadFrame();
  };
  const FrameImage plain = frame(*renderer, false, false);
  EXPECT_EQ(renderer->cachedSpriteTextures(), 6u);
  auto joined = Renderer::CreateOffscreen(200, 100);
  auto takenOver = Renderer::CreateOffscreen(200, 100);
  EXPECT_EQ(frame(*joined, true, true).rgba, plain.rgba);
  EXPECT_EQ(frame(*takenOver, true, false).rgba, plain.rgba);
}

TEST_F(RenderTest, DownscaledReadBackKeepsTheFrame) {
  MakeCamera();
  SceneRenderer scene(world, *renderer);
  Square("left half", {-5, 0, 0}, Color::FromRgb(0xFF0000), 0, 10.0f);
  Square("right half", {5, 0, 0}, Color::FromRgb(0x0000FF), 0, 10.0f);
  world.Step(1 / 30.0f);
  const FrameImage small = renderer->ReadFrameScaled(50, 25);
  ASSERT_EQ(small.width, 50);
  ASSERT_EQ(small.height, 25);
  ASSERT_EQ(small.rgba.size(), 50u * 25u * 4u);
  EXPECT_EQ(small.At(5, 12), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(small.At(45, 12), (Pixel{0, 0, 255, 255}));
  const FrameImage bottom = small.RowsFromBottom(0, 12);
  EXPECT_EQ(bottom.height, 12);
  EXPECT_TRUE(renderer->ReadFrameScaled(0, 10).empty());
}

// Art is read from the asset folder once per path and size; a missing or broken file names itself.
TEST(AssetsTest, SpritesLoadOnceAndBadFilesAreNamed) {
  Assets::ClearCache();
  const auto coin = Assets::LoadSprite("hud/item_coin.svg");
  EXPECT_GT(coin->rect().width, 0);
  EXPECT_EQ(Assets::LoadSprite("hud/item_coin.svg"), coin);
  EXPECT_NE(Assets::LoadSprite("hud/item_coin.svg", 50.0f), coin);
  EXPECT_FLOAT_EQ(Assets::LoadSprite("hud/item_coin.svg", 50.0f)->worldSize().x, 2.0f * coin->worldSize().x);

  const auto dir =
      std::filesystem::temp_directory_path() / ("bazaar-assets-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "broken.png") << "not a picture";
  std::ofstream(dir / "broken.svg") << "<html></html>";
  Assets::SetDirectory(dir);
  for (const char* name : {"missing.svg", "broken.png", "broken.svg"}) {
    try {
      Assets::LoadSprite(name);
      ADD_FAILURE() << "loaded " << name;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  Assets::SetDirectory({});
  std::filesystem::remove_all(dir);
}

TEST(MarketSceneTest, ScreenshotIsTheRightSizeAndNotBlank) {
  // What the game installs before its scenes: a data directory and the shared record.
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("bazaar-market-scene-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  Storage storage(dataDir);
  InstanceSlot<Storage>::Install(&storage);
  SharedState shared;
  InstanceSlot<SharedState>::Install(&shared);
  struct Uninstall {
    ~Uninstall() { InstanceRegistry::ResetAll(); }  // after the world's teardown saved
  } uninstall;
  FakeWallClock clock;
  World world(clock);
  world.screen().SetSize(540, 960);
  auto renderer = Renderer::CreateOffscreen(540, 960);
  SceneRenderer scene(world, *renderer);
  app::RegisterScenes(world, NoTutorial());
  world.LoadScene(app::StartScenePath);
  world.Step(3, 1 / 30.0f);
  ASSERT_EQ(world.activeScene(), app::MarketScenePath);
  const FrameImage f = renderer->ReadFrame();
  ASSERT_EQ(f.width, 540);
  ASSERT_EQ(f.height, 960);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < f.height; y += 7)
    for (int x = 0; x < f.width; x += 7) {
      const Pixel p = f.At(x, y);
      colours.insert((p.r << 16) | (p.g << 8) | p.b);
    }
  EXPECT_GT(colours.size(), 20u) << "the frame looks blank";

  const auto path = dataDir / "market.png";
  renderer->SavePng(path);
  const auto png = SourceImage::Load(path);
  EXPECT_EQ(png->width(), 540);
  EXPECT_EQ(png->height(), 960);
  std::filesystem::remove(path);
  EXPECT_THROW(renderer->SavePng("/nonexistent-folder/x.png"), std::runtime_error);
  world.Shutdown();
  std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace engine
