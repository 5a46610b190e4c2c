// The main of every test program: headless SDL drivers (unless the caller chose others), so tests
// never open a window or a sound device, then GoogleTest.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef BAZAAR_SOURCE_DIR
  ::setenv("BAZAAR_SOURCE_DIR", BAZAAR_SOURCE_DIR, 0);
#endif
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
