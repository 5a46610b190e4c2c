/*
 * Checks how the asset folder is chosen: the installed folder if it exists, else the source
 * folder, else the fallback. The parameterized test creates only the folders its case asks for,
 * under a temporary root of its own, and compares the path returned. A last test asks the running
 * binary for its real folders.
 */
#include "platform/core/InstallPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* name;
  bool installExists;
  bool sourceExists;
  const char* expected;  // "install", "source" or "fallback"
};

class InstallPathsChoice : public ::testing::TestWithParam<Case> {};

TEST_P(InstallPathsChoice, FirstExistingFolderWinsElseTheInstalledOne) {
  const Case& c = GetParam();
  // The case name is part of the path, so cases do not see each other's folders; names must
  // therefore differ.
  const fs::path root = fs::temp_directory_path() / ("bazaar-install-paths-" + std::string(c.name));
  fs::remove_all(root);
  const fs::path install = root / "prefix/share/riverside-bazaar/assets";
  const fs::path source = root / "src/assets";
  const fs::path fallback = root / "usr/share/riverside-bazaar/assets";
  if (c.installExists) fs::create_directories(install);
  if (c.sourceExists) fs::create_directories(source);
  // The fallback folder is never created, so the "neither" case shows that it is returned without
  // having to exist.
  const fs::path chosen = engine::InstallPaths::FirstExisting(install, source, fallback);
  const std::string expected = c.expected;
  EXPECT_EQ(chosen, expected == "install" ? install : expected == "source" ? source : fallback);
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallPathsChoice,
                         ::testing::Values(Case{"both", true, true, "install"},
                                           Case{"installed", true, false, "install"},
                                           Case{"buildtree", false, true, "source"},
                                           Case{"neither", false, false, "fallback"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(InstallPaths, BuildTreeReadsTheSourceAssetsAndFindsItsExecutable) {
  EXPECT_FALSE(engine::InstallPaths::ExecutableDirectory().empty());
  // A test binary lives in the build tree, which has no share/riverside-bazaar beside it.
  EXPECT_TRUE(fs::exists(engine::InstallPaths::AssetDirectory() / "market"));
}

}  // namespace
