// The real market scene, headless: a tap reaches the workshop under it (which answers with its push
// sound, or the not-possible one), and a drag beside it scrolls the market instead.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>

#include "app/Scenes.h"
#include "market/Building.h"
#include "market/MoneyCoin.h"
#include "market/Pier.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/RectTransform.h"
#include "presentation/MainCamera.h"
#include "presentation/Scroller.h"
#include "state/BuildingData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "ui/DialogRouter.h"
#include "ui/SupplierInfo.h"

namespace {

// These runs play a market after the tutorial: it would hold the taps in its story.
inline app::SceneOptions NoTutorial() {
  app::SceneOptions o;
  o.tutorial = false;
  return o;
}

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
    app::RegisterScenes(world, NoTutorial());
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
  // The lowest screen edge (pixels from the bottom) of the HUD's bars.
  float HudBottom() const {
    float bottom = 960.0f;
    for (const char* name : {"Canvas/SafeArea/Hud/TopBar", "Canvas/SafeArea/Hud/IdlePanel",
                             "Canvas/SafeArea/Hud/MegaBoostBar"}) {
      const engine::GameObject* bar = world.Find(name);
      EXPECT_NE(bar, nullptr) << name;
      if (!bar) continue;
      const float scale = engine::Canvas::Of(*bar)->scaleFactor();
      bottom = std::min(bottom, bar->GetComponent<engine::RectTransform>()->canvasRect().y * scale);
    }
    return bottom;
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

TEST_F(MarketTapTest, ATapOnTheCoinOverTheWorkshopCollectsItAndPushesNothing) {
  ASSERT_TRUE(
      GlobalState::Instance()->AddBuilding(BuildingData(0, BuildingType::magicLamp, 1, {}, 0, 0), false));
  world.Step(10, kFrame);
  MoneyCoin* coin = world.FindObjectOfType<MoneyCoin>(/*includeInactive=*/true);
  ASSERT_NE(coin, nullptr);
  coin->Add(PseudoCash(40));
  world.Step(kFrame);
  ASSERT_TRUE(coin->shown());
  auto* box = coin->visual->GetComponent<engine::BoxCollider2D>();
  ASSERT_NE(box, nullptr);
  // Where the coin's box and the workshop's box overlap (the coin hangs over the workshop's edge).
  Building* building = world.FindObjectOfType<Building>();
  ASSERT_NE(building, nullptr);
  const engine::Box2D c = box->worldBox();
  const engine::Box2D w = building->gameObject().GetComponent<engine::BoxCollider2D>()->worldBox();
  const engine::Box2D both{{std::max(c.min.x, w.min.x), std::max(c.min.y, w.min.y)},
                           {std::min(c.max.x, w.max.x), std::min(c.max.y, w.max.y)}};
  ASSERT_LT(both.min.x, both.max.x) << "the coin's box does not overlap the workshop's";
  ASSERT_LT(both.min.y, both.max.y) << "the coin's box does not overlap the workshop's";
  const engine::Vector3 at = engine::Camera::Main(world)->WorldToScreenPoint(
      {(both.min.x + both.max.x) / 2, (both.min.y + both.max.y) / 2, 0});
  const PseudoCash before = shared.gameData.balance();
  engine::TouchScript tap;
  tap.Tap(0, 0, at.xy());
  mixer.played.clear();
  Play(tap);
  EXPECT_EQ(mixer.played, (std::vector<std::string>{"coinCollect0"}));  // and no push from the workshop below
  EXPECT_EQ(shared.gameData.balance(), before + PseudoCash(40));
  EXPECT_FALSE(coin->shown());
}

// At the top of the market (where the game starts) the player sees the pier's level badge and the
// boat's load below the HUD's bars, and a tap on the badge opens the boat's panel.
TEST_F(MarketTapTest, AtTheTopThePierBadgeAndTheBoatsLoadShowBelowTheHudAndTheBadgeTakesATap) {
  MainCamera* main = MainCamera::Instance();
  ASSERT_FLOAT_EQ(main->scrollPosition(), main->scrollMax());
  const float hudBottom = HudBottom();
  ASSERT_LT(hudBottom, 900.0f);  // the bars are there at all
  const engine::Camera* camera = engine::Camera::Main(world);
  Pier* pier = world.FindObjectOfType<Pier>();
  ASSERT_NE(pier, nullptr);
  const engine::GameObject* badge = pier->gameObject().Find("LevelButton");
  const engine::GameObject* cargo = world.Find("Market/Supplier/Cargo");
  ASSERT_NE(badge, nullptr);
  ASSERT_NE(cargo, nullptr);
  // Top edges: the badge's art is 1.1 units tall, the load text one line of its height.
  const engine::Vector3 badgeTop =
      camera->WorldToScreenPoint(badge->position() + engine::Vector3{0, 0.55f, 0});
  EXPECT_LT(badgeTop.y, hudBottom);
  const engine::Vector3 cargoTop =
      camera->WorldToScreenPoint(cargo->position() + engine::Vector3{0, 0.2f, 0});
  EXPECT_LT(cargoTop.y, hudBottom);

  engine::TouchScript tap;
  tap.Tap(0, 0, camera->WorldToScreenPoint(badge->position()).xy());
  Play(tap);
  world.Step(5, kFrame);
  ASSERT_NE(world.FindObjectOfType<DialogRouter>()->supplierInfo, nullptr);
  EXPECT_TRUE(world.FindObjectOfType<DialogRouter>()->supplierInfo->gameObject().activeInHierarchy());
}

// When Mira talks about the first workshop, the camera shows it whole between the HUD and the middle
// of the screen, where her speech box begins.
TEST_F(MarketTapTest, TheStorysFirstWorkshopViewShowsItAboveTheSpeechBox) {
  ASSERT_TRUE(
      GlobalState::Instance()->AddBuilding(BuildingData(0, BuildingType::magicLamp, 1, {}, 0, 0), false));
  world.Step(10, kFrame);
  Scroller* scroller = world.FindObjectOfType<Scroller>();
  ASSERT_NE(scroller, nullptr);
  scroller->ScrollTo(Scroller::FirstBuilding);
  ASSERT_TRUE(world.RunUntil(120, kFrame, [] { return !MainCamera::Instance()->scrollingToTarget(); }));
  Building* building = world.FindObjectOfType<Building>();
  ASSERT_NE(building, nullptr);
  const engine::Box2D b = building->gameObject().GetComponent<engine::BoxCollider2D>()->worldBox();
  const engine::Camera* camera = engine::Camera::Main(world);
  EXPECT_LT(camera->WorldToScreenPoint({0, b.max.y, 0}).y, HudBottom());
  EXPECT_GT(camera->WorldToScreenPoint({0, b.min.y, 0}).y, 480.0f);
}

}  // namespace
