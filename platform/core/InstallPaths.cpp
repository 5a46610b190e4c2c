/*
 * Picks the folder of read-only game data: a path relative to the running binary first, then the
 * source tree, then a fixed install path. The build can define the three macros to move the last
 * two and the relative part. The choice is made once per process, so folders created later are not
 * noticed.
 */
#include "platform/core/InstallPaths.h"

#include <system_error>

#ifndef BAZAAR_SOURCE_ASSET_DIR
#define BAZAAR_SOURCE_ASSET_DIR "assets"
#endif
#ifndef BAZAAR_INSTALLED_ASSET_DIR
#define BAZAAR_INSTALLED_ASSET_DIR "/usr/share/riverside-bazaar/assets"
#endif
#ifndef BAZAAR_DATA_SUBDIR
#define BAZAAR_DATA_SUBDIR "share/riverside-bazaar/assets"
#endif

namespace engine::InstallPaths {

std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

std::filesystem::path FirstExisting(const std::filesystem::path& relativeToExe,
                                    const std::filesystem::path& sourceTree,
                                    const std::filesystem::path& installed) {
  std::error_code error;
  for (const auto* candidate : {&relativeToExe, &sourceTree}) {
    if (!candidate->empty() && std::filesystem::is_directory(*candidate, error)) return *candidate;
  }
  return installed;
}

std::filesystem::path AssetDirectory() {
  static const std::filesystem::path directory = [] {
    auto exeDir = ExecutableDirectory();
    std::filesystem::path relative;
    // With the default subfolder, a binary in /opt/game/bin gives
    // /opt/game/share/riverside-bazaar/assets. An unknown binary folder leaves `relative` empty,
    // which FirstExisting skips.
    if (!exeDir.empty()) relative = (exeDir.parent_path() / BAZAAR_DATA_SUBDIR).lexically_normal();
    return FirstExisting(relative, BAZAAR_SOURCE_ASSET_DIR, BAZAAR_INSTALLED_ASSET_DIR);
  }();
  return directory;
}

}  // namespace engine::InstallPaths
