#pragma once
// Where the game's read-only data (art, sounds, locale tables) lives. An installed game keeps it in
// <prefix>/share/riverside-bazaar/assets beside <prefix>/bin; a build tree reads the source tree's assets/.

#include <filesystem>

namespace engine::InstallPaths {

// The folder of the running executable (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutableDirectory();

// The asset folder: <exe>/../share/riverside-bazaar/assets when it exists (an install, wherever it was
// moved), else the source tree's assets/ when it exists (a build tree), else the configured install's.
std::filesystem::path AssetDirectory();

// The same choice with the candidates given, first existing one wins; the last is the fallback.
std::filesystem::path FirstExisting(const std::filesystem::path& relativeToExe,
                                    const std::filesystem::path& sourceTree,
                                    const std::filesystem::path& installed);

}  // namespace engine::InstallPaths
