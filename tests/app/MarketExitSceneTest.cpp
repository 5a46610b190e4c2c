// Where visitors walk, in the real market scene headless: with the next bridge not built, ten minutes
// of visitors never go below the last workshop's slot (the stream and the far shore lie there), and
// they leave the market below the last workshop; the queues at the counters never cover a seller's
// stock count.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "market/Building.h"
#include "market/CapacityDisplay.h"
#include "market/MarketLayout.h"
#include "market/Visitor.h"
#include "market/WorldText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "presentation/MainCamera.h"
#include "state/BuildingData.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class MarketExitSceneTest : public ::testing::Test {
 protected:
  MarketExitSceneTest()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-exit-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {}
  ~MarketExitSceneTest() override { Stop(); }

  // A market of `workshops` workshops from slot 0 on, the construction site after them.
  void Start(int workshops) {
    Stop();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(shared.get());
    engine::InstanceSlot<engine::Input>::Install(&input);
    world = std::make_unique<engine::World>(wall);
    GameData& d = shared->gameData;
    d.runtime = 100.0f;
    std::vector<BuildingData> slots;
    slots.reserve(static_cast<std::size_t>(workshops) + 1);
    BuildingLevel levels;
    levels.service = levels.sellerCapacity = levels.reload = levels.unitPrice = levels.shelfCapacity = 3;
    for (int i = 0; i < workshops; ++i)
      slots.emplace_back(i, static_cast<BuildingType>(1 + i % 15), 5, levels, 0, 0);
    slots.emplace_back(workshops, BuildingType::none, 0, BuildingLevel{}, 0, 0);
    d.SetBuildingSlots(slots);
    d.sessionBlockState = SessionBlockState::notStarted;
    app::SceneOptions options;
    options.tutorial = false;
    app::RegisterScenes(*world, options);
    world->LoadScene(app::StartScenePath);
    ASSERT_TRUE(world->RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    world->Step(10, kFrame);
  }
  void Stop() {
    if (world) world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  std::unique_ptr<SharedState> shared;
  engine::Input input;
  engine::FakeWallClock wall;
  std::unique_ptr<engine::World> world;
};

// The slots after 5, 9 and 12 workshops lie behind a bridge: below the last workshop's slot is water.
TEST_F(MarketExitSceneTest, WithTheNextBridgeUnbuiltNoVisitorWalksBelowTheLastWorkshop) {
  for (const int workshops : {5, 9, 12}) {
    SCOPED_TRACE(std::to_string(workshops) + " workshops");
    Start(workshops);
    const GlobalState& root = *GlobalState::Instance();
    // The bottom edge of the last workshop's slot piece; the walking offset may push a corner 0.15 on.
    const float lowest =
        root.BuildingPosition(workshops - 1).y - MarketLayout::WorkshopAboveSlotBottom - 0.2f;
    int seen = 0, left = 0;
    float deepest = 1e9f;
    for (int frame = 0; frame < 10 * 60 * 30; ++frame) {
      world->Step(kFrame);
      if (frame % 5 != 0) continue;
      for (const Visitor* v : world->FindObjectsOfType<Visitor>()) {
        ++seen;
        const float y = v->gameObject().position().y;
        deepest = std::min(deepest, y);
        if (v->state() == Visitor::State::exiting) ++left;
      }
    }
    EXPECT_GT(seen, 0) << "no visitor came";
    EXPECT_GT(left, 0) << "no visitor left the market";
    EXPECT_GE(deepest, lowest) << "a visitor walked below the last workshop's slot";
  }
}

// Visitors queueing beside a counter, or at it, stand where their heads and bubbles reach the seller's
// stock count ("1/2") left of the counter; the count is drawn in front of every one of them, bubbles
// (sorted one in front of their visitor) included.
TEST_F(MarketExitSceneTest, TheQueuesNeverCoverTheSellersStockCount) {
  Start(4);
  int near = 0;
  for (int frame = 0; frame < 3 * 60 * 30; ++frame) {
    world->Step(kFrame);
    if (frame % 5 != 0) continue;
    for (const Building* b : world->FindObjectsOfType<Building>()) {
      ASSERT_NE(b->capacityDisplay, nullptr);
      const WorldText* count = b->capacityDisplay->label;
      ASSERT_NE(count, nullptr);
      const engine::Vector3 at = count->gameObject().position();
      for (const Visitor* v : world->FindObjectsOfType<Visitor>()) {
        const engine::Vector3 feet = v->gameObject().position();
        // A figure is about 1.4 high, a bubble above it about 0.5 more.
        if (std::fabs(feet.x - at.x) > 1.0f || feet.y > at.y + 0.2f || feet.y < at.y - 2.0f) continue;
        ++near;
        EXPECT_GT(count->sortingOrder(), v->gameObject().sortingOrder + 1)
            << "a visitor at (" << feet.x << ", " << feet.y << ") in front of the count at (" << at.x << ", "
            << at.y << ")";
      }
    }
  }
  EXPECT_GT(near, 0) << "no visitor came near a counter";
}

}  // namespace
