#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpanImage.h"

namespace engine {
namespace {

// The straightforward per-pixel blend the runs must reproduce exactly.
std::uint32_t Reference(std::uint32_t s, std::uint32_t d) {
  const double a = static_cast<double>(s >> 24) / 255.0;
  auto ch = [&](int shift) {
    const double v = ((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (1 - a);
    return static_cast<std::uint32_t>(v + 0.5) << shift;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

TEST(SpanImageTest, BlendMatchesTheExactFormula) {
  std::mt19937 random(5);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t s = random(), d = random() | 0xFF000000u;
    ASSERT_EQ(SpanImage::Blend(s, d) & 0xFFFFFF, Reference(s, d) & 0xFFFFFF) << std::hex << s << " " << d;
  }
  EXPECT_EQ(SpanImage::Blend(0xFF123456, 0xFF000000) & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(SpanImage::Blend(0x00123456, 0xFFABCDEF) & 0xFFFFFF, 0xABCDEFu);
}

// A translucent fill is the per-pixel blend of its colour, on rows of every length the vectorised
// loop splits differently, inside its rectangle and clip only.
TEST(SpanImageTest, TranslucentFillIsThePixelBlendInsideRectAndClip) {
  std::mt19937 random(11);
  constexpr int W = 77, H = 9;
  for (const int alpha : {1, 2, 127, 128, 153, 254}) {
    for (const PixelRect rect :
         {PixelRect{0, 0, W, H}, PixelRect{3, 1, 1, 2}, PixelRect{5, 2, 37, 5}, PixelRect{-4, -2, 40, 30}}) {
      std::vector<std::uint32_t> frame(static_cast<std::size_t>(W) * H);
      for (auto& p : frame)
        p = random();
      const std::vector<std::uint32_t> before = frame;
      const std::uint32_t rgb = random() & 0xFFFFFFu;
      const PixelRect clip{1, 0, W - 3, H - 1};
      SpanImage::Fill(frame.data(), W, rect, clip, rgb, alpha);
      const std::uint32_t src = rgb | (static_cast<std::uint32_t>(alpha) << 24);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const bool inside =
              x >= std::max(rect.x, clip.x) && x < std::min(rect.x + rect.width, clip.x + clip.width) &&
              y >= std::max(rect.y, clip.y) && y < std::min(rect.y + rect.height, clip.y + clip.height);
          const std::uint32_t old = before[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)];
          ASSERT_EQ(frame[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)],
                    inside ? SpanImage::Blend(src, old) : old)
              << "alpha " << alpha << " at " << x << "," << y;
        }
    }
  }
}

TEST(SpanImageTest, RowIsOpaqueOnlyWhereOneOpaqueRunCoversTheRange) {
  const std::uint32_t O = 0xFF102030, T = 0x80102030, E = 0;
  const std::uint32_t pixels[] = {O, O, O, O, O,   // opaque throughout
                                  O, O, T, O, O,   // a blended pixel inside
                                  E, O, O, O, O};  // empty at the left
  const SpanImage img(pixels, 5, 3, 5);
  EXPECT_TRUE(img.RowIsOpaque(0, 0, 5));
  EXPECT_FALSE(img.RowIsOpaque(1, 0, 5));
  EXPECT_TRUE(img.RowIsOpaque(1, 3, 5));
  EXPECT_FALSE(img.RowIsOpaque(2, 0, 5));
  EXPECT_TRUE(img.RowIsOpaque(2, 1, 5));
  EXPECT_FALSE(img.RowIsOpaque(0, -1, 5));  // beyond the image
  EXPECT_FALSE(img.RowIsOpaque(3, 0, 5));
}

// The background is painted only where nothing opaque covers a whole row, and every frame anew: the
// frame reads as if it had been cleared first.
TEST(SpanImageTest, TheBackgroundShowsWhereverArtLeavesRowsUncovered) {
  const auto river = Assets::LoadSprite("market/river_segment.svg");
  const auto coin = Assets::LoadSprite("hud/item_coin.svg");
  auto r = Renderer::CreateOffscreen(60, 80);
  auto eager = Renderer::CreateOffscreen(60, 80);
  eager->SetDirectBlit(false);
  for (const std::uint32_t background : {0x3A86BFu, 0xC04080u}) {
    for (Renderer* target : {r.get(), eager.get()}) {
      target->BeginFrame(Color::FromRgb(background));
      if (background == 0x3A86BFu) target->DrawSprite(*river, {0, 20, 60, 30});  // rows 20..49 edge to edge
      target->DrawSprite(*coin, {10, 55, 20, 20});
      target->EndFrame();
    }
    const FrameImage lazy = r->ReadFrame(), cleared = eager->ReadFrame();
    int worst = 0;
    for (std::size_t i = 0; i < lazy.rgba.size(); ++i)
      worst = std::max(worst, std::abs(int(lazy.rgba[i]) - int(cleared.rgba[i])));
    EXPECT_LE(worst, 3) << std::hex << background;
    EXPECT_EQ(lazy.At(30, 2), cleared.At(30, 2));
    EXPECT_EQ(lazy.At(30, 30), cleared.At(30, 30));  // the second frame has no river: not left over
  }
}

TEST(SpanImageTest, BlitCopiesBlendsSkipsAndClips) {
  // One row: empty, opaque red, half-transparent white, empty.
  const std::uint32_t row[4] = {0x00FFFFFF, 0xFFFF0000, 0x80FFFFFF, 0x00000000};
  const SpanImage image(row, 4, 1, 4);
  EXPECT_EQ(image.partialPixels(), 1u);
  std::vector<std::uint32_t> frame(std::size_t{6} * 2, 0xFF000000u);
  image.Blit(frame.data(), 6, 1, 1, {0, 0, 6, 2});
  EXPECT_EQ(frame[6 + 1], 0xFF000000u);           // skipped
  EXPECT_EQ(frame[6 + 2], 0xFFFF0000u);           // copied
  EXPECT_EQ(frame[6 + 3] & 0xFFFFFF, 0x808080u);  // blended
  EXPECT_EQ(frame[6 + 4], 0xFF000000u);
  // Clipped: only the column x = 3 may change; drawing partly off the frame is safe.
  std::vector<std::uint32_t> clipped(std::size_t{6} * 2, 0xFF000000u);
  image.Blit(clipped.data(), 6, 1, 0, {3, 0, 1, 1});
  EXPECT_EQ(clipped[2], 0xFF000000u);
  EXPECT_EQ(clipped[3] & 0xFFFFFF, 0x808080u);
  image.Blit(clipped.data(), 6, -2, -5, {0, 0, 6, 2});  // entirely above: nothing
  image.Blit(clipped.data(), 6, 4, 1, {0, 0, 6, 2});    // hangs off the right edge
  EXPECT_EQ(clipped[6 + 5], 0xFFFF0000u);
}

TEST(SpanImageTest, DirectBlitDrawsWhatSdlDraws) {
  const auto coin = Assets::LoadSprite("hud/item_coin.svg");
  auto draw = [&](bool direct, Renderer::PixelOrder order = Renderer::PixelOrder::Xrgb) {
    auto r = Renderer::CreateOffscreen(120, 80, order);
    r->SetDirectBlit(direct);
    EXPECT_EQ(r->directBlit(), direct);
    r->BeginFrame(Color::FromRgb(0x3A86BF));
    r->DrawSprite(*coin, {10, 10, 50, 50});
    r->DrawSprite(*coin, {40, 20, 50, 50}, Color::FromRgb(0x80FF80));       // tinted, overlapping
    r->DrawSprite(*coin, {65, 5, 50, 50}, Color::White().WithAlpha(0.5f));  // faded
    r->PushClip({0, 0, 100, 60});
    r->DrawSprite(*coin, {90, 40, 50, 50});  // clipped at the right and the bottom
    r->DrawSprite(*Sprite::White(), {-20, 30, 200, 20}, Color::FromRgb(0x102030).WithAlpha(0.6f));  // dimmer
    r->DrawSprite(*Sprite::White(), {5, 70, 30, 5}, Color::FromRgb(0xC04080));  // plain, clipped away
    r->PopClip();
    r->DrawSprite(*Sprite::White(), {2, 2, 6, 6}, Color::FromRgb(0xC04080));  // plain, opaque
    r->DrawText("Bazaar 42", FontBold, 16, 4, 58, Color::FromRgb(0xF2C14E));  // text in its colour
    r->DrawText("Bazaar 42", FontRegular, 12, 60, 62, Color::FromRgb(0x101010).WithAlpha(0.5f));  // faded
    // Drawn by SDL from the spans' pixels: part of a tinted sprite.
    r->DrawSpritePart(*coin, 40, 40, 0.25f, 0.0f, 1.0f, 0.5f, {80, 60, 30, 20}, Color::FromRgb(0xFF8040));
    r->EndFrame();
    return r->ReadFrame();
  };
  const FrameImage direct = draw(true), sdl = draw(false);
  // A page's canvas order: the same frame exactly, opaque everywhere.
  const FrameImage rgba = draw(true, Renderer::PixelOrder::Rgba);
  EXPECT_TRUE(rgba.rgba == direct.rgba);
  for (std::size_t i = 3; i < rgba.rgba.size(); i += 4)
    ASSERT_EQ(rgba.rgba[i], 255) << "pixel " << i / 4;
  int worst = 0;
  for (std::size_t i = 0; i < direct.rgba.size(); ++i)
    worst = std::max(worst, std::abs(int(direct.rgba[i]) - int(sdl.rgba[i])));
  EXPECT_LE(worst, 3);                             // SDL rounds its blend slightly differently
  EXPECT_EQ(direct.At(110, 70), sdl.At(110, 70));  // outside the clip: background
}

}  // namespace
}  // namespace engine
