/*
 * Draws sprites, text and filled rectangles into a 32-bit SDL surface, keeping each rasterized
 * result in a cache keyed by its size and look. With direct blitting, cached pixels are held as
 * spans and written straight into the target; otherwise they become textures drawn by SDL's
 * software renderer. Because both ways share one target, SDL's queue is flushed before pixels are
 * written directly, and the background still owed is painted before anything is queued with SDL. A
 * frame runs from BeginFrame, which may postpone its background row by row, to EndFrame, which
 * settles those rows, takes in prefetched sprites and ages the caches. Worker threads only
 * rasterize; the caches, the target and SDL's renderer belong to the calling thread.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace engine {

namespace {

// Together these give an unused entry between 241 and 360 frames of life, depending on where its
// last use falls between two sweeps.
constexpr std::int64_t PruneEvery = 120;  // frames between cache sweeps
constexpr std::int64_t KeepUnused = 240;  // frames an unused cached texture survives
constexpr int MaxTextureSide = 8192;

// SDL keeps only its latest error, so this has to be called before another SDL call can replace
// the message.
void ThrowSdl(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

SDL_Rect ToSdl(PixelRect r) {
  return {r.x, r.y, r.width, r.height};
}

// Modulation is stored in the texture, and cached textures are shared between draws, so each SDL
// draw sets it again instead of relying on what the last one left.
void SetMods(SDL_Texture* t, Color tint) {
  SDL_SetTextureColorMod(t, Color::ToByte(tint.r), Color::ToByte(tint.g), Color::ToByte(tint.b));
  SDL_SetTextureAlphaMod(t, Color::ToByte(tint.a));
}

// Row y of a locked 32-bit surface.
std::uint32_t* PixelRow(SDL_Surface* s, int y) {
  // The pitch counts bytes and may include padding, so the row offset is applied to a byte pointer
  // before the cast to pixels.
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// Lightens every pixel halfway to white, keeping alpha: the pale look of disabled scene objects.
void MakePale(SDL_Surface* s) {
  // All three channels go through the same formula, so their order does not matter: 0 becomes 127,
  // 100 becomes 177 and 255 stays 255.
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    std::uint32_t* row = PixelRow(s, y);
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t p = row[x];
      auto pale = [](std::uint32_t c) { return c + (255u - c) / 2u; };
      row[x] =
          (p & 0xFF000000u) | (pale((p >> 16) & 0xFF) << 16) | (pale((p >> 8) & 0xFF) << 8) | pale(p & 0xFF);
    }
  }
  SDL_UnlockSurface(s);
}

// Multiplies every pixel's colour by a tint packed as 6-bit channels (bits 12-17 red, 6-11 green,
// 0-5 blue), keeping alpha.
void BakeTint(SDL_Surface* s, int packed) {
  // Each 6-bit channel is spread over 0-255 first: 63 gives 255 and 32 gives 129. A pixel channel
  // of 200 under 129 then ends as 200 * 129 / 255 = 101.
  const std::uint32_t r = ((packed >> 12) & 63) * 255 / 63, g = ((packed >> 6) & 63) * 255 / 63,
                      b = (packed & 63) * 255 / 63;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    std::uint32_t* row = PixelRow(s, y);
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t p = row[x];
      row[x] = (p & 0xFF000000u) | ((((p >> 16) & 0xFF) * r / 255) << 16) |
               ((((p >> 8) & 0xFF) * g / 255) << 8) | ((p & 0xFF) * b / 255);
    }
  }
  SDL_UnlockSurface(s);
}

// Whether every pixel is fully opaque: such textures blit without blending.
bool IsOpaque(SDL_Surface* s) {
  // The inner break leaves only the row; the outer loop ends through `opaque`, so the surface is
  // unlocked on both outcomes.
  SDL_LockSurface(s);
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const std::uint32_t* row = PixelRow(s, y);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return opaque;
}

// A tint quantized to 6 bits per channel (steps of 4/255, invisible), or -1 for white.
int PackTint(Color c) {
  // Rounds to the nearest step, so 0.5 becomes 32. Nearby tints share one value and therefore one
  // cached raster. Alpha is left out because it is applied when drawing.
  auto q = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 63.0f + 0.5f); };
  const int packed = (q(c.r) << 12) | (q(c.g) << 6) | q(c.b);
  return packed == 0x3FFFF ? -1 : packed;
}

// The colour a packed tint gives white, as BakeTint makes it: 0xRRGGBB.
std::uint32_t UnpackTint(int packed) {
  const std::uint32_t r = ((packed >> 12) & 63) * 255 / 63, g = ((packed >> 6) & 63) * 255 / 63,
                      b = (packed & 63) * 255 / 63;
  return (r << 16) | (g << 8) | b;
}

void FlipHorizontally(SDL_Surface* s) {
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    std::uint32_t* row = PixelRow(s, y);
    std::reverse(row, row + s->w);
  }
  SDL_UnlockSurface(s);
}

// Swaps each pixel's first and third colour byte: 0xAARRGGBB pixels become R, G, B, A bytes in memory.
void SwapRedAndBlue(SDL_Surface* s) {
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    std::uint32_t* row = PixelRow(s, y);
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t p = row[x];
      row[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
  }
  SDL_UnlockSurface(s);
}

// The single-colour form, for fills and text. Swapping twice gives the original back.
std::uint32_t SwapRedAndBlue(std::uint32_t rgb) {
  return (rgb & 0xFF00FF00u) | ((rgb >> 16) & 0xFFu) | ((rgb & 0xFFu) << 16);
}

// Targets the span paths draw into directly. Their blends treat red and blue alike, so RGBA bytes
// (ABGR8888) only need sprites and colours with those two swapped.
bool DirectFormat(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888 ||
         format == SDL_PIXELFORMAT_ABGR8888;
}

// Rectangles that do not meet give a zero width or height, never a negative one, though x and y
// may then lie outside both.
PixelRect Intersect(PixelRect a, PixelRect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

namespace {

// A sprite's pixels as the cache keeps them: rasterized at the size, then paled, mirrored and tinted.
SDL_Surface* RasterizeForCache(const Sprite& sprite, int width, int height, int flags) {
  // The order matters: paling after the tint would wash the tint out too. Nothing of the renderer
  // is touched here, which lets the worker threads call it without holding a lock. The caller owns
  // the surface returned.
  SDL_Surface* s = sprite.Rasterize(width, height);
  if (!s) return nullptr;
  if (flags & SpritePale) MakePale(s);
  if (flags & SpriteFlipX) FlipHorizontally(s);
  // The bits from 8 upwards hold the packed tint plus one, so that zero can mean no tint. Black
  // packs to 0 and is stored as 1, which keeps it apart from an untinted sprite.
  if (flags >> 8) BakeTint(s, (flags >> 8) - 1);
  return s;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// The web build has no threads: nothing is prefetched, and nothing waits.
struct Renderer::Ahead {
  // Only the members that the shared code of EndFrame, SpriteTexture and prefetchesPending touches
  // are needed here.
  struct Job {
    bool done = false;
    SDL_Surface* result = nullptr;
  };
  std::mutex mutex;
  std::unordered_map<SpriteKey, std::shared_ptr<Job>, SpriteKeyHash> jobs;
  SDL_Surface* Take(const SpriteKey&, bool&) { return nullptr; }
};
#else
// One thread works through the queue in order; the game thread takes over a job it needs before
// the thread has begun it, and waits for one the thread is working on.
struct Renderer::Ahead {
  // The key and sprite are set before the job is published and then only read, so a worker uses
  // them without the lock; the flags and the result are guarded by `mutex`. The shared pointer
  // keeps the sprite alive until its job is gone, even if the game drops it meanwhile.
  struct Job {
    SpriteKey key;
    std::shared_ptr<const Sprite> sprite;
    bool running = false;
    bool done = false;
    SDL_Surface* result = nullptr;
  };
  std::mutex mutex;
  std::condition_variable wake;           // a job was queued, or the thread is to stop
  std::condition_variable finished;       // a job is done
  std::deque<std::shared_ptr<Job>> soon;  // taken first
  std::deque<std::shared_ptr<Job>> queue;
  // A key stays here from Prefetch until Take or EndFrame removes it, while the two deques hold
  // only jobs not yet begun. Whoever removes a finished job becomes the owner of its surface.
  std::unordered_map<SpriteKey, std::shared_ptr<Job>, SpriteKeyHash> jobs;  // queued, running or done
  bool stop = false;
  std::vector<std::thread> threads;

  // A few threads beside the game's own, on machines that have the cores.
  Ahead() {
    // The core count may be reported as 0 when unknown, which still gives one thread. Two cores
    // give one, four give three, and more than four still give three.
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
    for (unsigned i = 0; i < count; ++i)
      threads.emplace_back([this] { Run(); });
  }
  ~Ahead() {
    {
      // Set under the mutex so that a worker which has just found nothing to do cannot fall asleep
      // after missing the wake-up.
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    for (std::thread& t : threads)
      t.join();
    // Results are freed only after the joins, since a worker in the middle of a job still writes
    // its surface on the way out. Jobs not begun have no result and simply vanish.
    for (auto& [key, job] : jobs)
      if (job->result) SDL_FreeSurface(job->result);
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      // The condition is checked again after each wake-up, because another worker may already have
      // taken the job that was announced.
      wake.wait(lock, [this] { return stop || !soon.empty() || !queue.empty(); });
      // Stopping wins over queued work, so destruction waits at most for the jobs already being
      // rasterized.
      if (stop) return;
      auto& from = soon.empty() ? queue : soon;
      std::shared_ptr<Job> job = std::move(from.front());
      from.pop_front();
      job->running = true;
      // Rasterizing is the slow part and runs unlocked, so the game thread can queue and take jobs
      // meanwhile. `running`, set just before, tells Take to wait for this job and not drop it.
      lock.unlock();
      SDL_Surface* s = RasterizeForCache(*job->sprite, job->key.width, job->key.height, job->key.flags);
      lock.lock();
      job->result = s;
      job->running = false;
      job->done = true;
      // Wakes a Take that may be waiting for this very job; its own check of `done` sorts out
      // whether it was.
      finished.notify_all();
    }
  }

  // The finished surface of a job for `key` (waiting for it if it is under way), or nullptr: none,
  // or one not begun yet, which is dropped for the caller to rasterize at once.
  SDL_Surface* Take(const SpriteKey& key, bool& failed) {
    // There are three outcomes: a surface the caller now owns, nullptr with `failed` untouched
    // when the caller should rasterize itself, and nullptr with `failed` set when a worker tried
    // and got nothing.
    std::unique_lock lock(mutex);
    const auto it = jobs.find(key);
    if (it == jobs.end()) return nullptr;
    std::shared_ptr<Job> job = it->second;
    // Removed from the map before waiting, so EndFrame cannot collect the same surface as well.
    // The local pointer keeps the job alive.
    jobs.erase(it);
    if (!job->running && !job->done) {
      // A job sits in one of the two deques, and which one is not recorded, so both are searched.
      std::erase(soon, job);
      std::erase(queue, job);
      return nullptr;
    }
    finished.wait(lock, [&job] { return job->done; });
    failed = job->result == nullptr;
    return job->result;
  }
};
#endif

// Mixes every field that tells two keys apart. The shifted copies of the running hash make the
// order count, so a 100 x 200 raster and a 200 x 100 one do not simply cancel out to the same
// value.
std::size_t Renderer::SpriteKeyHash::operator()(const SpriteKey& k) const {
  std::size_t h = std::hash<std::uint64_t>()(k.sprite);
  h ^= (static_cast<std::size_t>(k.width) * 0x9E3779B1u) + (h << 6) + (h >> 2);
  h ^= (static_cast<std::size_t>(k.height) * 0x85EBCA77u) + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(k.flags) + (h << 6) + (h >> 2);
  return h;
}

// The surface made here is recorded in `_ownedTarget`, which is what makes the destructor free it;
// a surface handed to the constructor stays the property of whoever made it.
std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, PixelOrder order) {
  if (width <= 0 || height <= 0 || width > MaxTextureSide || height > MaxTextureSide)
    throw std::invalid_argument("off-screen size must be between 1 and 8192 pixels per side");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, width, height, 32, order == PixelOrder::Rgba ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGB888);
  if (!s) ThrowSdl("cannot create off-screen surface");
  auto r = std::make_unique<Renderer>(s);
  r->_ownedTarget = s;
  return r;
}

Renderer::Renderer(SDL_Surface* target) : _fonts(std::make_unique<Fonts>()) {
  Retarget(target);
}

// The order is essential. The workers are joined first; cached textures go before the renderer,
// which would otherwise destroy them itself and leave the cache with dangling pointers; the
// surface goes last because the renderer draws into it.
Renderer::~Renderer() {
  _ahead.reset();
  DropCaches();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_ownedTarget) SDL_FreeSurface(_ownedTarget);
}

// The null check comes first, so a refused call leaves the old target in use. Cached textures
// belong to the old renderer, and cached spans carry the old target's byte order, so neither can
// be kept.
void Renderer::Retarget(SDL_Surface* target) {
  if (!target) throw std::invalid_argument("renderer target surface is null");
  DropCaches();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  _target = target;
  _pendingRows.clear();  // a new target starts with a new frame
  _pendingCount = 0;
  _directBlit = DirectFormat(target->format->format);
  _swapRedBlue = target->format->format == SDL_PIXELFORMAT_ABGR8888;
  _renderer = SDL_CreateSoftwareRenderer(target);
  if (!_renderer) ThrowSdl("cannot create software renderer");
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _viewport = {0, 0, target->w, target->h};
  SDL_Rect v = ToSdl(_viewport);
  SDL_RenderSetViewport(_renderer, &v);
}

// Cached entries hold either spans or textures depending on this mode, so a change empties the
// caches. Asking for direct blitting has no effect when the target's format does not allow it.
// Prefetched surfaces need no such care, since they take their final form only in CacheSurface.
void Renderer::SetDirectBlit(bool enabled) {
  PaintAllPendingRows();
  DropCaches();
  _directBlit = enabled && DirectFormat(_target->format->format);
}

int Renderer::targetWidth() const {
  return _target->w;
}
int Renderer::targetHeight() const {
  return _target->h;
}

// Rows still owed are painted first because PaintPendingRows fills the width of the current
// viewport; after the change they would get the wrong columns. Clips are relative to the viewport,
// so they are dropped with it.
void Renderer::SetViewport(PixelRect viewport) {
  PaintAllPendingRows();
  // Keeping the viewport inside the target is what lets the direct paths and the read-backs
  // compute addresses from it.
  _viewport = Intersect(viewport, {0, 0, _target->w, _target->h});
  SDL_Rect v = ToSdl(_viewport);
  SDL_RenderSetViewport(_renderer, &v);
  _clips.clear();
  SDL_RenderSetClipRect(_renderer, nullptr);
}

void Renderer::BeginFrame(Color background) {
  // Draws queued earlier must land before the fills below write to the surface behind SDL's back.
  SDL_RenderFlush(_renderer);
  _clips.clear();
  SDL_RenderSetClipRect(_renderer, nullptr);
  // A viewport smaller than the target leaves bars, which are blacked out each frame.
  if (_viewport.width != _target->w || _viewport.height != _target->h)
    SDL_FillRect(_target, nullptr, SDL_MapRGB(_target->format, 0, 0, 0));
  const std::uint32_t colour = SDL_MapRGB(_target->format, Color::ToByte(background.r),
                                          Color::ToByte(background.g), Color::ToByte(background.b));
  // The background is postponed here: rows are only marked, and one that an opaque sprite later
  // covers from edge to edge is never filled. Surfaces that need locking are left out because
  // PaintPendingRows writes without a lock.
  if (_directBlit && !SDL_MUSTLOCK(_target)) {
    _background = colour;
    _pendingRows.assign(static_cast<std::size_t>(_target->h), 0);
    std::fill(_pendingRows.begin() + _viewport.y, _pendingRows.begin() + _viewport.y + _viewport.height, 1);
    _pendingCount = _viewport.height;
    return;
  }
  SDL_Rect v = ToSdl(_viewport);
  SDL_FillRect(_target, &v, colour);
}

// Takes target rows from y0 up to but not including y1, clamped to the target. A row's mark is
// cleared as it is filled, so later calls cannot paint over what has been drawn since.
// `_pendingCount` always equals the number of marked rows, which makes the early return valid.
void Renderer::PaintPendingRows(int y0, int y1) {
  if (_pendingCount == 0) return;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, static_cast<int>(_pendingRows.size()));
  for (int y = y0; y < y1; ++y) {
    if (!_pendingRows[static_cast<std::size_t>(y)]) continue;
    // Dividing the pitch by 4 relies on 32-bit pixels, and rows are only ever marked for the
    // 32-bit formats DirectFormat accepts.
    auto* row =
        static_cast<std::uint32_t*>(_target->pixels) + static_cast<std::ptrdiff_t>(y) * (_target->pitch / 4);
    std::fill(row + _viewport.x, row + _viewport.x + _viewport.width, _background);
    _pendingRows[static_cast<std::size_t>(y)] = 0;
    --_pendingCount;
  }
}

void Renderer::PaintAllPendingRows() {
  if (_pendingCount > 0) PaintPendingRows(0, static_cast<int>(_pendingRows.size()));
}

void Renderer::EndFrame() {
  // This cannot cover draws waiting in SDL's queue: every path that queues one settles all pending
  // rows beforehand.
  PaintAllPendingRows();
  SDL_RenderFlush(_renderer);
  if (_ahead) {
    // Finished prefetches join the cache, where unused entries age out as any others do; a few
    // per frame, so that many finishing together add little to one frame (a draw takes its own at once).
    constexpr std::size_t PerFrame = 16;
    std::vector<std::pair<SpriteKey, SDL_Surface*>> ready;
    {
      // The lock is held only while collecting. Caching scans and copies whole images, which would
      // keep the workers waiting.
      std::lock_guard lock(_ahead->mutex);
      for (auto it = _ahead->jobs.begin(); it != _ahead->jobs.end() && ready.size() < PerFrame;) {
        if (!it->second->done) {
          ++it;
          continue;
        }
        ready.emplace_back(it->first, it->second->result);
        it = _ahead->jobs.erase(it);
      }
    }
    // A surface whose key is already cached is freed, since the cache would keep its old entry and
    // the new surface would leak. A failed job has no surface and is just forgotten; a later draw
    // then tries for itself.
    for (auto& [key, surface] : ready)
      if (surface && !_sprites.count(key)) {
        CacheSurface(key, surface);
      } else if (surface) {
        SDL_FreeSurface(surface);
      }
  }
  ++_frame;
  if (_frame % PruneEvery == 0) Prune();
}

void Renderer::FillRect(PixelRect rect, Color color) {
  if (rect.width <= 0 || rect.height <= 0 || color.a <= 0.0f) return;
  // SDL draws when its queue is flushed, so the background has to be complete by now or it would
  // be painted over the rectangle later.
  PaintAllPendingRows();
  SDL_SetRenderDrawColor(_renderer, Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                         Color::ToByte(color.a));
  SDL_Rect r = ToSdl(rect);
  SDL_RenderFillRect(_renderer, &r);
}

// Calls `part` for the pieces of `clip` outside the occluded rectangle. The clip is in target
// pixels and `_occluded` in viewport pixels, hence the offset. For a clip of 100 x 100 with 50 x
// 40 occluded at (20, 30), the pieces are 100 x 30 above, 100 x 30 below, 20 x 40 left and 30 x 40
// right. They never overlap, which matters because blending a pixel twice would change its colour.
template <class Part>
void Renderer::ForVisibleParts(PixelRect clip, Part part) const {
  if (_occluded.width <= 0 || _occluded.height <= 0) {
    part(clip);
    return;
  }
  const PixelRect o = Intersect(
      clip, {_viewport.x + _occluded.x, _viewport.y + _occluded.y, _occluded.width, _occluded.height});
  if (o.width <= 0 || o.height <= 0) {
    part(clip);
    return;
  }
  const int right = clip.x + clip.width, bottom = clip.y + clip.height;
  const PixelRect pieces[] = {
      {clip.x, clip.y, clip.width, o.y - clip.y},                       // above
      {clip.x, o.y + o.height, clip.width, bottom - (o.y + o.height)},  // below
      {clip.x, o.y, o.x - clip.x, o.height},                            // left
      {o.x + o.width, o.y, right - (o.x + o.width), o.height},          // right
  };
  for (const PixelRect& p : pieces)
    if (p.width > 0 && p.height > 0) part(p);
}

// Finds a rectangle, in viewport pixels, that DrawSprite would paint fully opaquely with this tint
// and no other flags; empty when none is known. It uses the cache key DrawSprite would use, so
// asking may rasterize the sprite, but the draw that follows finds it ready.
PixelRect Renderer::OpaqueInterior(const Sprite& sprite, PixelRect dst, Color tint) {
  if (tint.a < 1.0f || dst.width <= 0 || dst.height <= 0) return {};
  static const SourceImage* const white = SourceImage::White().get();
  if (&sprite.image() == white) return _directBlit ? dst : PixelRect{};  // filled at full opacity
  // Sprites this large are drawn from a scaled copy, so the opaque pixels of a raster would not
  // match the screen one to one.
  if (dst.width > std::max(2 * _viewport.width, 1) || dst.height > std::max(2 * _viewport.height, 1))
    return {};
  int flags = 0;
  if (const int packed = PackTint(tint); packed >= 0) flags |= (packed + 1) << 8;
  CachedTexture* t = SpriteTexture(sprite, dst.width, dst.height, flags);
  if (!t || !t->spans) return {};
  if (!t->interiorKnown) {
    // Set before the search, so that finding nothing is remembered as well and not searched for
    // again each frame.
    t->interiorKnown = true;
    const SpanImage& img = *t->spans;
    const int w = img.width(), h = img.height(), mid = h / 2;
    // The least inset at which the middle row is opaque (an opaque stretch only grows inwards).
    int lo = 0, hi = (w - 1) / 2;  // the middle pixel or two
    // When even the centre is not opaque, -1 skips both the search and the growing below, and the
    // interior stays empty.
    if (!img.RowIsOpaque(mid, hi, w - hi)) hi = -1;
    // Halves the range of insets. With w = 10 and columns 2 to 7 opaque, lo = 0 and hi = 4: inset
    // 2 works, so hi = 2; inset 1 fails, so lo = 2, and the interior is 6 pixels wide.
    while (hi >= 0 && lo < hi) {
      const int m = (lo + hi) / 2;
      if (img.RowIsOpaque(mid, m, w - m))
        hi = m;
      else
        lo = m + 1;
    }
    if (hi >= 0 && w - 2 * hi > 0) {
      // Grows up and down from the middle row over those same columns, so the result is a usable
      // rectangle but not always the largest one. `top` is included and `bottom` is not.
      int top = mid, bottom = mid + 1;
      while (top > 0 && img.RowIsOpaque(top - 1, hi, w - hi))
        --top;
      while (bottom < h && img.RowIsOpaque(bottom, hi, w - hi))
        ++bottom;
      t->interior = {hi, top, w - 2 * hi, bottom - top};
    }
  }
  if (t->interior.width <= 0) return {};
  return {dst.x + t->interior.x, dst.y + t->interior.y, t->interior.width, t->interior.height};
}

// Clips are stored relative to the viewport, while the direct paths address the whole target. The
// clip is therefore cut to the viewport first and only then moved by its offset.
PixelRect Renderer::DirectClip() const {
  PixelRect clip{0, 0, _viewport.width, _viewport.height};
  if (!_clips.empty()) clip = Intersect(clip, _clips.back());
  clip.x += _viewport.x;
  clip.y += _viewport.y;
  return clip;
}

// The rectangle is relative to the viewport and `rgb` is 0xRRGGBB. The direct way leaves out the
// occluded part and fills owed background only in the rows it touches, whereas the SDL way needs
// all of them filled.
void Renderer::FillBlended(PixelRect rect, std::uint32_t rgb, int alpha) {
  if (rect.width <= 0 || rect.height <= 0 || alpha <= 0) return;
  if (_directBlit) {
    SDL_RenderFlush(_renderer);  // what SDL has queued goes first
    PaintPendingRows(_viewport.y + rect.y, _viewport.y + rect.y + rect.height);
    if (SDL_MUSTLOCK(_target)) SDL_LockSurface(_target);
    // Only the direct fill needs the target's byte order; SDL is given the separate channels and
    // orders them itself.
    const std::uint32_t colour = _swapRedBlue ? SwapRedAndBlue(rgb) : rgb;
    ForVisibleParts(DirectClip(), [&](PixelRect part) {
      SpanImage::Fill(static_cast<std::uint32_t*>(_target->pixels), _target->pitch / 4,
                      {_viewport.x + rect.x, _viewport.y + rect.y, rect.width, rect.height}, part, colour,
                      alpha);
    });
    if (SDL_MUSTLOCK(_target)) SDL_UnlockSurface(_target);
    return;
  }
  PaintAllPendingRows();
  SDL_SetRenderDrawBlendMode(_renderer, alpha >= 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                         static_cast<Uint8>(rgb), static_cast<Uint8>(alpha));
  SDL_Rect r = ToSdl(rect);
  SDL_RenderFillRect(_renderer, &r);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
}

void Renderer::Prefetch(std::shared_ptr<const Sprite> sprite, int width, int height, Color tint, int flags,
                        bool soon) {
#if defined(__EMSCRIPTEN__)
  (void)sprite, (void)width, (void)height, (void)tint, (void)flags, (void)soon;
#else
  // Only what DrawSprite takes from the cache at this size: not the filled white image, nor art
  // drawn larger than twice the viewport (that is scaled from a smaller raster).
  static const SourceImage* const white = SourceImage::White().get();
  if (!_prefetching || !sprite || tint.a <= 0.0f || &sprite->image() == white) return;
  if (width > std::max(2 * _viewport.width, 1) || height > std::max(2 * _viewport.height, 1)) return;
  if (width <= 0 || height <= 0 || width > MaxTextureSide || height > MaxTextureSide) return;
  // Must build the same key as DrawSprite, otherwise the work would be done under a key that no
  // draw looks up.
  if (const int packed = PackTint(tint); packed >= 0) flags |= (packed + 1) << 8;
  const SpriteKey key{sprite->id(), width, height, flags};
  if (_sprites.count(key)) return;
  // The workers start with the first real request, so a renderer that prefetches nothing has no
  // threads.
  if (!_ahead) _ahead = std::make_unique<Ahead>();
  {
    std::lock_guard lock(_ahead->mutex);
    // A key already queued keeps its place, even when it is now asked for with `soon`.
    if (_ahead->jobs.count(key)) return;
    auto job = std::make_shared<Ahead::Job>();
    job->key = key;
    job->sprite = std::move(sprite);
    _ahead->jobs.emplace(key, job);
    (soon ? _ahead->soon : _ahead->queue).push_back(std::move(job));
  }
  // One job needs one worker. Notifying after the lock is released spares that worker from waking
  // only to wait for the mutex.
  _ahead->wake.notify_one();
#endif
}

// Counts finished jobs too, until a draw or EndFrame collects them.
std::size_t Renderer::prefetchesPending() const {
  if (!_ahead) return 0;
  std::lock_guard lock(_ahead->mutex);
  return _ahead->jobs.size();
}

// Looks in the cache, then among the prefetches, and rasterizes on the spot only when both have
// nothing. Failures are not cached, so the next draw tries again. The pointer belongs to the cache
// and is valid only until the entry is swept out.
Renderer::CachedTexture* Renderer::SpriteTexture(const Sprite& sprite, int width, int height, int flags) {
  if (width <= 0 || height <= 0 || width > MaxTextureSide || height > MaxTextureSide) return nullptr;
  const SpriteKey key{sprite.id(), width, height, flags};
  auto it = _sprites.find(key);
  if (it == _sprites.end()) {
    bool failed = false;
    SDL_Surface* s = _ahead ? _ahead->Take(key, failed) : nullptr;
    // A prefetch that failed is not repeated here, since the same call with the same sprite and
    // size has just given nothing.
    if (!s && !failed) s = RasterizeForCache(sprite, width, height, flags);
    if (!s) return nullptr;
    return CacheSurface(key, s);
  }
  it->second.lastUsed = _frame;
  return &it->second;
}

// Takes ownership of `s` and frees it on every path. The entry starts with the current frame as
// its last use, so a prefetched sprite gets the full time before it counts as unused.
Renderer::CachedTexture* Renderer::CacheSurface(const SpriteKey& key, SDL_Surface* s) {
  const bool opaque = IsOpaque(s);
  std::shared_ptr<const SpanImage> spans;
  SDL_Texture* t = nullptr;
  if (_directBlit) {
    // The spans keep the pixels (in the target's byte order); an SDL texture is made only if SDL
    // must draw this sprite.
    if (_swapRedBlue) SwapRedAndBlue(s);
    SDL_LockSurface(s);
    spans =
        std::make_shared<SpanImage>(static_cast<const std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
    SDL_UnlockSurface(s);
  } else {
    t = SDL_CreateTextureFromSurface(_renderer, s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  SDL_FreeSurface(s);
  if (!t && !spans) return nullptr;
  return &_sprites
              .emplace(key,
                       CachedTexture{t, key.width, key.height, _frame, opaque, std::move(spans), false, {}})
              .first->second;
}

// Makes the texture for a span entry the first time SDL has to draw it, then keeps it with the
// entry, where Sweep destroys it. The temporary surface only borrows the span pixels and SDL
// copies them into the texture, so it can be freed at once.
SDL_Texture* Renderer::TextureOf(CachedTexture& cached) {
  if (cached.texture || !cached.spans) return cached.texture;
  const SpanImage& img = *cached.spans;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(img.pixels()), img.width(), img.height(), 32, img.width() * 4,
      _swapRedBlue ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888);
  if (!view) return nullptr;
  cached.texture = SDL_CreateTextureFromSurface(_renderer, view);
  SDL_FreeSurface(view);
  if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
  return cached.texture;
}

// Chooses one of four ways: a plain fill for the white image, a scaled copy for very large
// sprites, a direct blit of spans, or an SDL copy. The cached ways share SpriteTexture, and alpha
// is applied only at drawing, so fading a sprite does not rasterize it again.
void Renderer::DrawSprite(const Sprite& sprite, PixelRect dst, Color tint, int flags) {
  if (tint.a <= 0.0f) return;
  // The tint is baked into the cached texture: SDL blits unmodulated textures on its fast path.
  const int packed = PackTint(tint);
  // A plain rectangle (the white image, tinted) is filled: a screen-sized dimmer needs no texture.
  static const SourceImage* const white = SourceImage::White().get();
  if (&sprite.image() == white && (flags & SpritePale) == 0) {
    FillBlended(dst, packed < 0 ? 0xFFFFFFu : UnpackTint(packed), Color::ToByte(tint.a));
    return;
  }
  if (packed >= 0) flags |= (packed + 1) << 8;
  const int maxW = std::max(2 * _viewport.width, 1), maxH = std::max(2 * _viewport.height, 1);
  if (dst.width > maxW || dst.height > maxH) {
    // Far larger than the screen (a close zoom): cache a screen-sized copy and let SDL scale it,
    // rather than keeping a huge texture.
    PaintAllPendingRows();
    // One factor for both sides keeps the proportions. With a 1080 x 1920 viewport the limit is
    // 2160 x 3840, so a 4320 x 3840 sprite gets a factor of 0.5 and is cached at 2160 x 1920.
    const double fit = std::min(double(maxW) / dst.width, double(maxH) / dst.height);
    const int w = std::max(1, static_cast<int>(dst.width * fit)),
              h = std::max(1, static_cast<int>(dst.height * fit));
    CachedTexture* big = SpriteTexture(sprite, w, h, flags);
    SDL_Texture* texture = big ? TextureOf(*big) : nullptr;
    if (!texture) return;
    // The tint's colour is already in the pixels; modulating by it again would apply it twice.
    SetMods(texture, Color{1, 1, 1, tint.a});
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_Rect d = ToSdl(dst);
    SDL_RenderCopy(_renderer, texture, nullptr, &d);
    return;
  }
  CachedTexture* t = SpriteTexture(sprite, dst.width, dst.height, flags);
  if (!t) return;
  if (t->spans) {
    SDL_RenderFlush(_renderer);  // what SDL has queued goes first
    const PixelRect clip = DirectClip();
    if (_pendingCount > 0) {
      // Rows this sprite covers opaquely from edge to edge need no background beneath.
      const int x = _viewport.x + dst.x, y = _viewport.y + dst.y;
      // A row may skip its background only if the sprite can reach both edges of the viewport, so
      // a narrower clip or any transparency rules this out for all rows.
      const bool acrossViewport = clip.x == _viewport.x && clip.width == _viewport.width && tint.a >= 1.0f;
      const int y0 = std::max(y, clip.y), y1 = std::min(y + t->spans->height(), clip.y + clip.height);
      for (int row = y0; row < y1; ++row) {
        if (!_pendingRows[static_cast<std::size_t>(row)]) continue;
        // Turns the clip's columns into the sprite's own: for a sprite starting 10 pixels left of
        // a 100-pixel viewport, columns 10 up to 110 must be opaque.
        if (acrossViewport && t->spans->RowIsOpaque(row - y, clip.x - x, clip.x + clip.width - x)) {
          _pendingRows[static_cast<std::size_t>(row)] = 0;
          --_pendingCount;
        } else {
          PaintPendingRows(row, row + 1);
        }
      }
    }
    if (SDL_MUSTLOCK(_target)) SDL_LockSurface(_target);
    ForVisibleParts(clip, [&](PixelRect part) {
      t->spans->Blit(static_cast<std::uint32_t*>(_target->pixels), _target->pitch / 4, _viewport.x + dst.x,
                     _viewport.y + dst.y, part, tint.a >= 1.0f ? 255 : Color::ToByte(tint.a));
    });
    if (SDL_MUSTLOCK(_target)) SDL_UnlockSurface(_target);
    return;
  }
  PaintAllPendingRows();
  SDL_Texture* texture = TextureOf(*t);
  if (!texture) return;
  SetMods(texture, Color{1, 1, 1, tint.a});
  // Opaque art (backgrounds) is copied, not blended, unless it is being faded.
  SDL_SetTextureBlendMode(texture, t->opaque && tint.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_Rect d = ToSdl(dst);
  SDL_RenderCopy(_renderer, texture, nullptr, &d);
}

// Draws the part of a sprite between two corners given as fractions of its full raster, stretched
// to `dst`. The tint is applied by modulation and not baked, so differently tinted parts share one
// cached raster.
void Renderer::DrawSpritePart(const Sprite& sprite, int fullWidth, int fullHeight, float u0, float v0,
                              float u1, float v1, PixelRect dst, Color tint, int flags) {
  if (tint.a <= 0.0f || dst.width <= 0 || dst.height <= 0) return;
  PaintAllPendingRows();
  CachedTexture* t = SpriteTexture(sprite, fullWidth, fullHeight, flags);
  SDL_Texture* texture = t ? TextureOf(*t) : nullptr;
  if (!texture) return;
  SetMods(texture, tint);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Fractions become whole source pixels: 0.25 to 0.5 of a 200-pixel width is 50 to 100.
  // Neighbouring parts with a common fraction round it alike, so they meet without a gap or an
  // overlap.
  const int x0 = static_cast<int>(std::clamp(u0, 0.0f, 1.0f) * static_cast<float>(fullWidth) + 0.5f);
  const int x1 = static_cast<int>(std::clamp(u1, 0.0f, 1.0f) * static_cast<float>(fullWidth) + 0.5f);
  const int y0 = static_cast<int>(std::clamp(v0, 0.0f, 1.0f) * static_cast<float>(fullHeight) + 0.5f);
  const int y1 = static_cast<int>(std::clamp(v1, 0.0f, 1.0f) * static_cast<float>(fullHeight) + 0.5f);
  if (x1 <= x0 || y1 <= y0) return;
  SDL_Rect s{x0, y0, x1 - x0, y1 - y0};
  SDL_Rect d = ToSdl(dst);
  SDL_RenderCopy(_renderer, texture, &s, &d);
}

// Draws textured triangles, three vertices each, with positions relative to the viewport and
// texture coordinates as fractions of the raster.
void Renderer::DrawSpriteTriangles(const Sprite& sprite, int fullWidth, int fullHeight,
                                   const std::vector<TexturedVertex>& vertices, Color tint, int flags) {
  if (tint.a <= 0.0f || vertices.size() < 3) return;
  PaintAllPendingRows();
  CachedTexture* t = SpriteTexture(sprite, fullWidth, fullHeight, flags);
  SDL_Texture* texture = t ? TextureOf(*t) : nullptr;
  if (!texture) return;
  // The tint travels in the vertex colours, so modulation left on the shared texture by an earlier
  // draw has to be reset or it would be multiplied in as well.
  SetMods(texture, Color::White());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> v;
  v.reserve(vertices.size());
  const SDL_Color c{Color::ToByte(tint.r), Color::ToByte(tint.g), Color::ToByte(tint.b),
                    Color::ToByte(tint.a)};
  for (const auto& tv : vertices)
    v.push_back(SDL_Vertex{{tv.position.x, tv.position.y}, c, {tv.uv.x, tv.uv.y}});
  // Rounds down to whole triangles: of 8 vertices, 6 are drawn.
  SDL_RenderGeometry(_renderer, texture, v.data(), static_cast<int>(v.size() / 3 * 3), nullptr, 0);
}

Renderer::CachedTexture* Renderer::TextTexture(std::string_view text, FontStyle style, int pixelSize) {
  // The key is built in a kept buffer: looking up a label drawn every frame allocates nothing.
  std::string& key = _textKey;
  key.clear();
  // Style 1 at size 24 with the text "Hi" gives "124|Hi". The bar ends the size, so digits at the
  // start of a text cannot be taken for part of it.
  key += static_cast<char>('0' + style);
  char size[16];
  const int n = std::snprintf(size, sizeof size, "%d|", pixelSize);
  key.append(size, static_cast<std::size_t>(std::max(n, 0)));
  key += text;
  auto it = _texts.find(key);
  if (it == _texts.end()) {
    // A string_view need not end in a zero byte, which SDL_ttf's C string argument requires. The
    // glyphs are rendered white so that one raster serves every text colour.
    const std::string s(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(_fonts->Get(style, pixelSize), s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    CachedTexture cached{nullptr, surface->w, surface->h, _frame, false, nullptr, false, {}};
    if (_directBlit) {
      // White glyphs with their coverage in alpha: painted in the text's colour straight into the frame.
      SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? surface
                              : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb) {
        SDL_LockSurface(argb);
        cached.spans = std::make_shared<SpanImage>(static_cast<const std::uint32_t*>(argb->pixels), argb->w,
                                                   argb->h, argb->pitch / 4);
        SDL_UnlockSurface(argb);
        // The converted copy is freed here only when it is a separate surface; otherwise it is
        // `surface` itself, which is freed further down.
        if (argb != surface) SDL_FreeSurface(argb);
      }
    }
    // Also reached in direct mode when the conversion fails, so the text still gets a texture and
    // DrawText takes the SDL path for it.
    if (!cached.spans) {
      cached.texture = SDL_CreateTextureFromSurface(_renderer, surface);
      if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(surface);
    if (!cached.texture && !cached.spans) return nullptr;
    it = _texts.emplace(key, std::move(cached)).first;
  }
  it->second.lastUsed = _frame;
  return &it->second;
}

// Returns the width of the text in pixels, or 0 when it is empty or cannot be rendered. Fully
// transparent text is still rendered and measured, so a layout that relies on the width does not
// shift while text fades. The position is the top left corner, relative to the viewport.
int Renderer::DrawText(std::string_view text, FontStyle style, int pixelSize, int x, int y, Color color) {
  if (text.empty() || pixelSize <= 0) return 0;
  CachedTexture* t = TextTexture(text, style, pixelSize);
  if (!t) return 0;
  if (color.a <= 0.0f) return t->width;
  if (t->spans) {
    SDL_RenderFlush(_renderer);  // what SDL has queued goes first
    std::uint32_t rgb = (std::uint32_t{Color::ToByte(color.r)} << 16) |
                        (std::uint32_t{Color::ToByte(color.g)} << 8) | Color::ToByte(color.b);
    if (_swapRedBlue) rgb = SwapRedAndBlue(rgb);
    PaintPendingRows(_viewport.y + y, _viewport.y + y + t->spans->height());
    if (SDL_MUSTLOCK(_target)) SDL_LockSurface(_target);
    t->spans->Paint(static_cast<std::uint32_t*>(_target->pixels), _target->pitch / 4, _viewport.x + x,
                    _viewport.y + y, DirectClip(), rgb, color.a >= 1.0f ? 255 : Color::ToByte(color.a));
    if (SDL_MUSTLOCK(_target)) SDL_UnlockSurface(_target);
    return t->width;
  }
  PaintAllPendingRows();
  SetMods(t->texture, color);
  SDL_Rect d{x, y, t->width, t->height};
  SDL_RenderCopy(_renderer, t->texture, nullptr, &d);
  return t->width;
}

void Renderer::PushClip(PixelRect rect) {
  // Each entry is already cut by the ones beneath it, so the top of the stack alone is the clip in
  // force, and an inner clip cannot reach beyond an outer one.
  _clips.push_back(_clips.empty() ? rect : Intersect(_clips.back(), rect));
  ApplyClip();
}

void Renderer::PopClip() {
  // Popping restores the enclosing clip as it was stored; with an empty stack it only switches
  // clipping off again.
  if (!_clips.empty()) _clips.pop_back();
  ApplyClip();
}

void Renderer::ApplyClip() {
  if (_clips.empty()) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  SDL_Rect r = ToSdl(_clips.back());
  // Nested clips that do not meet leave an empty rectangle. It still has to be set as a clip,
  // because passing null would turn clipping off and show everything.
  if (r.w <= 0 || r.h <= 0) r = {-1, -1, 0, 0};  // nothing visible
  SDL_RenderSetClipRect(_renderer, &r);
}

namespace {
// Destroys the cached textures for which `drop` holds.
template <class Cache, class Pred>
void Sweep(Cache& cache, Pred drop) {
  // Erasing returns the next entry, so the iterator is advanced only when an entry is kept. Spans
  // are released with their entry, while textures need the explicit call.
  for (auto it = cache.begin(); it != cache.end();) {
    if (drop(it->second)) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

// Has to run while the renderer that made the textures still exists.
void Renderer::DropCaches() {
  auto all = [](const CachedTexture&) { return true; };
  Sweep(_sprites, all);
  Sweep(_texts, all);
}

void Renderer::Prune() {
  // An entry last used in frame 10 passes the sweep at frame 240 with an age of 230 and is dropped
  // at frame 360.
  auto unused = [this](const CachedTexture& t) { return _frame - t.lastUsed > KeepUnused; };
  Sweep(_sprites, unused);
  Sweep(_texts, unused);
}

// Returns a surface over the target's own memory, starting at the viewport's corner and stepping
// by the target's pitch. Nothing is copied, so it must not outlive the target; the caller frees
// it. Only SDL's queue is flushed here, so callers settle the pending rows first.
SDL_Surface* Renderer::ViewportSurface() const {
  SDL_RenderFlush(_renderer);
  auto* base = static_cast<std::uint8_t*>(_target->pixels) +
               static_cast<std::ptrdiff_t>(_viewport.y) * _target->pitch +
               static_cast<std::ptrdiff_t>(_viewport.x) * _target->format->BytesPerPixel;
  return SDL_CreateRGBSurfaceWithFormatFrom(base, _viewport.width, _viewport.height, 32, _target->pitch,
                                            _target->format->format);
}

FrameImage Renderer::ReadFrame() {
  PaintAllPendingRows();
  FrameImage out;
  if (_viewport.width <= 0 || _viewport.height <= 0) return out;
  out.width = _viewport.width;
  out.height = _viewport.height;
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  SDL_Surface* view = ViewportSurface();
  SDL_ConvertPixels(out.width, out.height, view->format->format, view->pixels, view->pitch,
                    SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
  SDL_FreeSurface(view);
  // The target's fourth byte may be unused or left at any value by drawing, so the picture is made
  // opaque explicitly.
  for (std::size_t i = 3; i < out.rgba.size(); i += 4)
    out.rgba[i] = 255;
  return out;
}

FrameImage Renderer::ReadFrameScaled(int width, int height) {
  PaintAllPendingRows();
  FrameImage out;
  if (width <= 0 || height <= 0 || _viewport.width <= 0 || _viewport.height <= 0) return out;
  // At the viewport's own size there is nothing to scale, so the pixels are read unchanged.
  if (width == _viewport.width && height == _viewport.height) return ReadFrame();
  SDL_Surface* view = ViewportSurface();
  // Created in the view's format because the stretch works between surfaces of one format; the
  // conversion to RGBA follows on the smaller picture.
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, view->format->format);
  SDL_SoftStretchLinear(view, nullptr, small, nullptr);
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  SDL_ConvertPixels(width, height, small->format->format, small->pixels, small->pitch, SDL_PIXELFORMAT_RGBA32,
                    out.rgba.data(), width * 4);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4)
    out.rgba[i] = 255;
  SDL_FreeSurface(small);
  SDL_FreeSurface(view);
  return out;
}

void Renderer::SavePng(const std::filesystem::path& path) {
  PaintAllPendingRows();
  SDL_Surface* view = ViewportSurface();
  const int rc = IMG_SavePNG(view, path.c_str());
  // Freed before the result is checked, so the exception does not leak the surface.
  SDL_FreeSurface(view);
  if (rc != 0) throw std::runtime_error("cannot write " + path.string() + ": " + IMG_GetError());
}

}  // namespace engine
