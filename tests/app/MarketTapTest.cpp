// The real market scene, headless: a tap reaches the workshop under it (which answers with its push
// sound, or the not-possible one), and a drag beside it scrolls the market instead.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "app/Scenes.h"
#include "market/Building.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "presentation/MainCamera.h"
#include "state/BuildingData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class CountingMixer final : public engine::AudioMixer {
 public:
  void PlayOneShot(std::shared_ptr<const engine::AudioClip> clip, float /*volume*/,
                   engine::AudioChannel /*channel*/) override {
    played.push_back(clip ? clip->name() : "");
  }
  void PlayMusic(std::shared_ptr<const engine::AudioClip> /*clip*/, float /*volume*/,
                 bool /*loop*/) override {}
  std::vector<std::string> played;
};

class MarketTapTest : public ::testing::Test {
 protected:
  MarketTapTest()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-tap-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(&shared);
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::AudioMixer>::Install(&mixer);
    app::RegisterScenes(world);
    world.LoadScene(app::StartScenePath);
    const bool loaded = world.RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; });
    EXPECT_TRUE(loaded);
    world.Step(10, kFrame);
  }
  ~MarketTapTest() override {
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
    std::filesystem::remove_all(_dir);
  }
  void Play(const engine::TouchScript& script) {
    script.Run(world, input, kFrame, 1);
    input.BeginFrame((script.lastFrame() + 2) * static_cast<double>(kFrame));
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  SharedState shared;
  engine::Input input;
  CountingMixer mixer;
  engine::FakeWallClock wall;
  engine::World world{wall};
};

TEST_F(MarketTapTest, ATapOnAWorkshopReachesItAndADragBesideItScrolls) {
  // The player's first workshop, as the new-workshop dialog builds it (without its price).
  ASSERT_TRUE(
      GlobalState::Instance()->AddBuilding(BuildingData(0, BuildingType::magicLamp, 1, {}, 0, 0), false));
  world.Step(10, kFrame);
  Building* building = world.FindObjectOfType<Building>();
  ASSERT_NE(building, nullptr);
  auto* box = building->gameObject().GetComponent<engine::BoxCollider2D>();
  ASSERT_NE(box, nullptr);
  const engine::Camera* camera = engine::Camera::Main(world);
  const engine::Box2D b = box->worldBox();
  const engine::Vector3 at =
      camera->WorldToScreenPoint({(b.min.x + b.max.x) / 2, b.min.y + (b.max.y - b.min.y) * 0.3f, 0});
  ASSERT_GT(at.y, 0.0f);
  ASSERT_LT(at.y, 960.0f);
  engine::TouchScript tap;
  tap.Tap(0, 0, at.xy());
  mixer.played.clear();
  Play(tap);
  ASSERT_EQ(mixer.played.size(), 1u);
  EXPECT_TRUE(mixer.played[0] == "pushPackage" || mixer.played[0] == "notPossible") << mixer.played[0];

  const float before = MainCamera::Instance()->scrollPosition();
  engine::TouchScript drag;
  drag.Drag(0, 0, at.xy(), at.xy() + engine::Vector2{0, 240}, 4);
  mixer.played.clear();
  Play(drag);
  world.Step(60, kFrame);
  EXPECT_LT(MainCamera::Instance()->scrollPosition(), before - 3.0f);
  EXPECT_TRUE(mixer.played.empty());  // a drag is no press
}

}  // namespace
