/*
 * Resolves the art folder and keeps loaded sprites in one process-wide map. LoadSprite asks
 * Directory for the folder only on a cache miss.
 */
#include "platform/render/Assets.h"

#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/core/InstallPaths.h"

namespace engine::Assets {

namespace {
std::filesystem::path& Configured() {
  static std::filesystem::path dir;
  return dir;
}
std::map<std::tuple<std::string, float, float, float>, std::shared_ptr<const Sprite>>& Cache() {
  static std::map<std::tuple<std::string, float, float, float>, std::shared_ptr<const Sprite>> cache;
  return cache;
}
}  // namespace

std::filesystem::path Directory() {
  if (const char* env = std::getenv("BAZAAR_ASSET_DIR"); env && *env) return env;
  if (!Configured().empty()) return Configured();
  return InstallPaths::AssetDirectory();
}

void SetDirectory(std::filesystem::path directory) {
  Configured() = std::move(directory);
  // Keys hold only relative paths, so without this the old folder's sprites would still be
  // returned.
  ClearCache();
}

std::shared_ptr<const Sprite> LoadSprite(const std::string& relativePath, float pixelsPerUnit,
                                         Vector2 pivot) {
  // The same file at 100 and at 50 pixels per unit makes two entries and is read twice.
  auto key = std::make_tuple(relativePath, pixelsPerUnit, pivot.x, pivot.y);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // If loading throws, nothing is cached and the next call tries again.
  auto sprite = Sprite::Load(Directory() / relativePath, pixelsPerUnit, pivot);
  cache.emplace(std::move(key), sprite);
  return sprite;
}

void ClearCache() {
  Cache().clear();
}

}  // namespace engine::Assets
