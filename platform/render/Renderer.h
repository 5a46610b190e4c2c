#pragma once
// The 2D renderer: SDL's software renderer drawing into a 32-bit XRGB surface, which is either the
// window's own surface or a surface in memory (off-screen, the same frame without a screen).
//
// All drawing positions are pixels relative to the viewport's top-left corner (the game area inside
// the letterbox). Sprites are cached as textures at each drawn pixel size, so a frame only blits;
// texts are cached as textures per font, size and string. Sprite tints are baked into the cached
// textures (quantized to 6 bits per channel), so tinted sprites blit as fast as plain ones; only
// alpha is applied while blitting. Unfaded sprites on 32-bit xRGB targets skip SDL's per-pixel blend:
// their opaque runs are copied and only their edges blended (SpanImage). Cached entries not drawn for
// a while are dropped.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/render/Fonts.h"
#include "platform/render/FrameImage.h"
#include "platform/render/SpanImage.h"
#include "platform/render/Sprite.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

enum SpriteDrawFlags { SpriteFlipX = 1, SpritePale = 2 };

// A textured vertex for triangle drawing: position in viewport pixels, texture coordinate in [0, 1].
struct TexturedVertex {
  Vector2 position;
  Vector2 uv;
};

class Renderer {
 public:
  // A renderer with its own off-screen XRGB surface of `width` x `height` pixels.
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
  // Draws into `target` (not owned), e.g. a window surface.
  explicit Renderer(SDL_Surface* target);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Switches to a new target surface (the window was resized); cached textures are rebuilt.
  void Retarget(SDL_Surface* target);
  int targetWidth() const;
  int targetHeight() const;
  // The game area in target pixels; the rest of the target shows black bars.
  PixelRect viewport() const { return _viewport; }
  void SetViewport(PixelRect viewport);

  // Starts a frame: black bars, the viewport filled with `background`.
  void BeginFrame(Color background);
  // Ends a frame: finishes drawing and drops cache entries not used for a while.
  void EndFrame();
  std::int64_t frameCount() const { return _frame; }

  void FillRect(PixelRect rect, Color color);
  // Draws a sprite scaled to `dst` (pre-scaled once, then blitted), tinted and faded by `tint`.
  void DrawSprite(const Sprite& sprite, PixelRect dst, Color tint = Color::White(), int flags = 0);
  // Draws the part [u0, u1] x [v0, v1] (fractions, v from the top) of the sprite as drawn at
  // `fullWidth` x `fullHeight` into `dst`.
  void DrawSpritePart(const Sprite& sprite, int fullWidth, int fullHeight, float u0, float v0, float u1,
                      float v1, PixelRect dst, Color tint = Color::White(), int flags = 0);
  // Draws triangles (three vertices each) textured with the sprite as drawn at `fullWidth` x `fullHeight`.
  void DrawSpriteTriangles(const Sprite& sprite, int fullWidth, int fullHeight,
                           const std::vector<TexturedVertex>& vertices, Color tint = Color::White(),
                           int flags = 0);

  // Rasterizes a sprite at a drawn size on a background
  // thread ahead of its first draw, for art about to come into view: a draw that comes first takes
  // the job over, or waits for it while it runs. Finished ones join the cache at the end of a frame.
  // `soon`: art in or near the view, queued before the rest. (The web build, which has no threads,
  // rasterizes at the first draw as before.)
  // `tint` and `flags` as the draw will give them.
  void Prefetch(std::shared_ptr<const Sprite> sprite, int width, int height, Color tint = Color::White(),
                int flags = 0, bool soon = false);
  // Prefetches queued or under way (finished ones waiting for the end of the frame included).
  std::size_t prefetchesPending() const;
  // Switches prefetching off (every sprite is rasterized at its first draw) or back on; for comparisons.
  void SetPrefetching(bool enabled) { _prefetching = enabled; }

  // Pixels of the viewport (viewport coordinates) that art drawn later in this frame paints
  // opaquely, an opaque panel: sprites and fills drawn until ClearOccluded leave them alone. Only
  // work is saved; the frame comes out the same as long as that art really covers the rectangle.
  void SetOccluded(PixelRect rect) { _occluded = _occlusion ? rect : PixelRect{}; }
  // Switches occlusion off (everything is drawn, covered or not) or back on; for comparisons.
  void SetOcclusion(bool enabled) { _occlusion = enabled; }
  void ClearOccluded() { _occluded = {}; }
  PixelRect occluded() const { return _occluded; }
  // The part of `sprite` drawn at `dst` with `tint` (as DrawSprite draws it) that it covers fully
  // opaquely, in viewport pixels: its rows that are opaque from the inset where the middle row
  // becomes opaque to the same inset from the right. Empty when it has none or cannot tell.
  PixelRect OpaqueInterior(const Sprite& sprite, PixelRect dst, Color tint);

  // Draws a single-line text with its top-left corner at (x, y); returns its width in pixels.
  int DrawText(std::string_view text, FontStyle style, int pixelSize, int x, int y, Color color);
  Fonts& fonts() { return *_fonts; }

  // Restricts drawing to `rect` (viewport pixels), intersected with the current clip.
  void PushClip(PixelRect rect);
  void PopClip();

  // Read-back of the viewport: the whole frame, a bilinear downscaled copy, a PNG file.
  FrameImage ReadFrame();
  FrameImage ReadFrameScaled(int width, int height);
  // Writes the viewport as PNG; throws std::runtime_error when the file cannot be written.
  void SavePng(const std::filesystem::path& path);

  // Switches the direct sprite blit off (SDL blends every sprite) or back on, where the target allows
  // it; for comparisons. Cached textures are rebuilt.
  void SetDirectBlit(bool enabled);
  bool directBlit() const { return _directBlit; }

  std::size_t cachedSpriteTextures() const { return _sprites.size(); }
  std::size_t cachedTextTextures() const { return _texts.size(); }

 private:
  struct CachedTexture {
    SDL_Texture* texture = nullptr;  // sprites with `spans` get theirs when SDL must draw them
    int width = 0;
    int height = 0;
    std::int64_t lastUsed = 0;
    bool opaque = false;                     // every pixel fully opaque
    std::shared_ptr<const SpanImage> spans;  // for the direct blit onto 32-bit xRGB targets
    bool interiorKnown = false;
    PixelRect interior;  // OpaqueInterior, relative to the texture
  };
  struct SpriteKey {
    std::uint64_t sprite;
    int width;
    int height;
    int flags;
    bool operator==(const SpriteKey&) const = default;
  };
  struct SpriteKeyHash {
    std::size_t operator()(const SpriteKey& k) const;
  };

  CachedTexture* SpriteTexture(const Sprite& sprite, int width, int height, int flags);
  // Caches a rasterized, finished surface (freed here); nullptr on failure.
  CachedTexture* CacheSurface(const SpriteKey& key, SDL_Surface* s);
  struct Ahead;  // the prefetch threads and their jobs
  std::unique_ptr<Ahead> _ahead;
  bool _prefetching = true;
  PixelRect _occluded;  // viewport coordinates; empty: none
  bool _occlusion = true;
  // Calls `part` with each piece of `clip` (target coordinates) outside the occluded rectangle.
  template <class Part>
  void ForVisibleParts(PixelRect clip, Part part) const;
  CachedTexture* TextTexture(std::string_view text, FontStyle style, int pixelSize);
  // The SDL texture of a cached sprite, made from its spans' pixels on first use; nullptr on failure.
  SDL_Texture* TextureOf(CachedTexture& cached);
  // Fills `rect` (viewport pixels) with `rgb` at opacity `alpha` (0 ... 255).
  void FillBlended(PixelRect rect, std::uint32_t rgb, int alpha);
  // The current clip in target pixels, for drawing straight into the target.
  PixelRect DirectClip() const;
  void DropCaches();
  void Prune();
  void ApplyClip();
  SDL_Surface* ViewportSurface() const;  // a view of the viewport pixels, freed by the caller
  // The frame's background is painted row by row when something first draws there (not at all where
  // the first thing drawn is opaque art across the whole row): rows [y0, y1) of the target, or all.
  void PaintPendingRows(int y0, int y1);
  void PaintAllPendingRows();

  SDL_Surface* _target = nullptr;
  bool _directBlit = false;  // the target is 32-bit xRGB, so unfaded sprites are blitted by SpanImage
  SDL_Surface* _ownedTarget = nullptr;
  SDL_Renderer* _renderer = nullptr;
  PixelRect _viewport;
  std::vector<std::uint8_t> _pendingRows;  // per target row: the background is not painted yet
  int _pendingCount = 0;
  std::uint32_t _background = 0;  // the frame's background, as a target pixel
  std::vector<PixelRect> _clips;
  std::unique_ptr<Fonts> _fonts;
  std::unordered_map<SpriteKey, CachedTexture, SpriteKeyHash> _sprites;
  std::unordered_map<std::string, CachedTexture> _texts;
  std::string _textKey;  // TextTexture's lookup key, kept to spare an allocation per label
  std::int64_t _frame = 0;
};

}  // namespace engine
