#pragma once
// The game's art folder and a cache of the sprites loaded from it. Files are named relative to the
// folder ("market/river_segment.svg"); each file is read once per run.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace engine::Assets {

// $BAZAAR_ASSET_DIR, else the folder set by SetDirectory, else InstallPaths::AssetDirectory()
// (the install's assets, or the source tree's in a build tree).
std::filesystem::path Directory();
void SetDirectory(std::filesystem::path directory);

// Loads (once) a whole image as a sprite; throws std::runtime_error naming the file when it fails.
std::shared_ptr<const Sprite> LoadSprite(const std::string& relativePath, float pixelsPerUnit = 100.0f,
                                         Vector2 pivot = {0.5f, 0.5f});
// Drops every cached sprite (tests).
void ClearCache();

}  // namespace engine::Assets
