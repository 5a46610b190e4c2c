// The tap driver in the real market scene, headless at 1/30 s frames: its taps go through the touch
// tracker like a finger's, so the scene's ray and the interface's hit test decide what they reach.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "app/Scenes.h"
#include "autoplay/TapDriver.h"
#include "market/EmptyBuilding.h"
#include "market/WorldButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/widgets/RectTransform.h"
#include "presentation/MainCamera.h"
#include "state/SharedState.h"
#include "ui/Inventory.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class TapDriverTest : public ::testing::Test {
 protected:
  // The three slots are filled before the scene loads, so lookups made during loading find this
  // fixture's objects.
  TapDriverTest()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-taps-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(&shared);
    engine::InstanceSlot<engine::Input>::Install(&input);
    app::SceneOptions options;
    options.tutorial = false;  // its story would take the taps
    app::RegisterScenes(world, options);
    world.LoadScene(app::StartScenePath);
    // An ASSERT cannot be used in a constructor, so a missing camera is recorded as a failure and
    // the setup goes on. The extra frames afterwards already run through the tap driver.
    EXPECT_TRUE(world.RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    Frames(10);
  }
  // The world is shut down by hand while its storage, shared state and input are still installed.
  // Left to the member destructors, the teardown would come after the slots were reset and the
  // directory removed.
  ~TapDriverTest() override {
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
    std::filesystem::remove_all(_dir);
  }
  // Frames as the autoplay host runs them: the driver's events, then the input's frame, then the step.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Read once before the step, so the driver and the input work with the same time for this
      // frame.
      const double now = world.clock().time().seconds;
      taps.FeedFrame(now);
      input.BeginFrame(now);
      world.Step(kFrame);
    }
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  SharedState shared;
  engine::Input input;
  engine::FakeWallClock wall;
  // Declared after the clock it refers to, and after the storage, state and input, so it is
  // destroyed before them.
  engine::World world{wall};
  autoplay::TapDriver taps{input};
};

TEST_F(TapDriverTest, AWorldTapReachesTheSceneAndAnElementTapReachesTheWidget) {
  EmptyBuilding* site = world.FindObjectOfType<EmptyBuilding>();
  ASSERT_NE(site, nullptr);
  ASSERT_NE(site->buildCostsButton, nullptr);
  // The inventory is not shown yet, so the lookup has to include inactive objects.
  auto* inventory = world.FindObjectOfType<Inventory>(/*includeInactive=*/true);
  ASSERT_NE(inventory, nullptr);
  ASSERT_FALSE(inventory->isShown());

  ASSERT_TRUE(taps.TapWorld(world, site->buildCostsButton->gameObject().position().xy()));
  // An accepted tap is only under way at this point; it takes frames to play out, which is why the
  // driver is busy until the next Frames call.
  EXPECT_FALSE(taps.idle());
  EXPECT_FALSE(taps.TapScreen(world, {10, 10})) << "a second gesture while the first runs";
  Frames(3);
  EXPECT_TRUE(taps.idle());
  ASSERT_TRUE(inventory->isShown()) << "the site's button did not get the tap";

  engine::GameObject* close = inventory->gameObject().Find("Board/CloseButton");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(taps.TapElement(world, *close->GetComponent<engine::RectTransform>()));
  Frames(3);
  EXPECT_FALSE(inventory->isShown()) << "the close control did not get the tap";
  // Two accepted taps count; the gesture refused while the first was running does not.
  EXPECT_EQ(taps.tapsSent(), 2);
}

TEST_F(TapDriverTest, TargetsOffTheScreenAreRefused) {
  // Each point has one coordinate just outside and the other at 10. Valid positions run from 0 up
  // to but not including the size, so x equal to the width is already off the screen.
  const float w = static_cast<float>(world.screen().width()), h = static_cast<float>(world.screen().height());
  for (const engine::Vector2 s :
       {engine::Vector2{-1, 10}, engine::Vector2{10, -1}, engine::Vector2{w, 10}, engine::Vector2{10, h}})
    EXPECT_FALSE(taps.TapScreen(world, s)) << s.x << "," << s.y;
  EXPECT_FALSE(taps.TapWorld(world, {0, -500}));  // far below the view
  auto* inventory = world.FindObjectOfType<Inventory>(/*includeInactive=*/true);
  ASSERT_NE(inventory, nullptr);
  EXPECT_FALSE(taps.TapElement(world, *inventory)) << "a hidden element";
  // A refusal leaves no gesture behind and does not raise the count.
  EXPECT_TRUE(taps.idle());
  EXPECT_EQ(taps.tapsSent(), 0);
}

}  // namespace
