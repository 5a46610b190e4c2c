// Touch scripts played through the dispatcher into a tiny market: taps, drags, interface elements,
// dialogs, the story teller, and what lies over a workshop (a coin, a queued visitor).

#include <gtest/gtest.h>

#include "MarketTouchFixture.h"

namespace presentationtest {
namespace {

using engine::TouchScript;
using Log = std::vector<std::string>;

class TouchDispatchTest : public MarketTouchFixture {
 protected:
  void SetUp() override {
    Build([this](engine::World& w) { workshop = &AddWorkshop(w, 0, 15.0f); });
  }
  engine::Vector2 OnWorkshop() const { return ScreenOf(0.5f, 15.5f); }
  engine::GameObject* workshop = nullptr;
};

TEST_F(TouchDispatchTest, DownAndUpOnAWorkshopIsOnePressInTheFrameOfTheRelease) {
  TouchScript script;
  script.Tap(0, 0, OnWorkshop(), 2);
  Play(script, 0);  // frames 0..2: down, stationary, up
  EXPECT_EQ(log, (Log{"workshop down", "workshop over", "workshop up", "workshop pressed"}));
  EXPECT_EQ(events.Count("Clicked"), 1);
  EXPECT_FLOAT_EQ(CameraY(), StartY);  // a tap pans without movement
}

TEST_F(TouchDispatchTest, ADragIsAPanAndNoPressEvenWhenItEndsOnTheWorkshop) {
  const engine::Vector2 from = OnWorkshop();
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, from)
      .Add(1, TouchScript::Move, 0, from + engine::Vector2{0, 30})
      .Add(2, TouchScript::Move, 0, from + engine::Vector2{0, 60})
      .Add(3, TouchScript::Up, 0, from + engine::Vector2{0, 60});
  Play(script, 0);
  // The content followed the finger up by one unit: the camera is one unit lower.
  EXPECT_NEAR(CameraY(), StartY - 1.0f, 1e-4f);
  EXPECT_EQ(log.front(), "workshop down");
  EXPECT_EQ(std::count(log.begin(), log.end(), "workshop pressed"), 0);
  EXPECT_EQ(log.back(), "workshop up");
}

TEST_F(TouchDispatchTest, ACoinOverTheWorkshopTakesTheTap) {
  std::vector<std::string> coinLog;
  // One coin as the workshop's child at its depth, one on its own in front of it.
  engine::GameObject& child = workshop->CreateChild("Coin");
  child.SetLocalPosition({0.5f, 0.5f, 0});
  child.AddComponent<engine::BoxCollider2D>().size = {1, 1};
  child.AddComponent<LoggingReceiver>("coin", coinLog);
  engine::GameObject& front = world->CreateObject("Loose coin");
  front.SetPosition({-1.0f, 14.0f, -0.5f});
  front.AddComponent<engine::BoxCollider2D>().size = {1, 1};
  front.AddComponent<LoggingReceiver>("front coin", coinLog);

  TouchScript script;
  script.Tap(0, 0, OnWorkshop()).Tap(4, 0, ScreenOf(-1.0f, 14.0f));
  Play(script);
  EXPECT_EQ(coinLog, (Log{"coin down", "coin up", "coin pressed", "front coin down", "front coin up",
                          "front coin pressed"}));
  EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatchTest, AQueuedVisitorInFrontOfTheWorkshopDoesNotSwallowTheTap) {
  // Visitors take no taps: their box leads to no receiver, in front or not, on a ray layer or not.
  engine::GameObject& visitor = visitors->CreateChild("Visitor");
  visitor.SetPosition({0.5f, 15.5f, -1.0f});
  visitor.AddComponent<engine::BoxCollider2D>().size = {1, 2};
  engine::GameObject& ignored = visitors->CreateChild("Visitor 2");
  ignored.layer = engine::Physics2D::IgnoreRaycastLayer;
  ignored.SetPosition({0.5f, 15.5f, -2.0f});
  ignored.AddComponent<engine::BoxCollider2D>().size = {1, 2};
  TouchScript script;
  script.Tap(0, 0, OnWorkshop());
  Play(script);
  EXPECT_EQ(log, (Log{"workshop down", "workshop up", "workshop pressed"}));
}

TEST_F(TouchDispatchTest, AnInterfaceButtonOverTheWorkshopTakesTheTouchYetItIsLoggedAndPans) {
  const engine::Vector2 at = OnWorkshop();
  input.SetInterfaceHitTest(
      [at](engine::Vector2 p) { return std::abs(p.x - at.x) < 200 && p.y < at.y + 200; });
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, at)
      .Add(1, TouchScript::Move, 0, at + engine::Vector2{0, 60})
      .Add(2, TouchScript::Up, 0, at + engine::Vector2{0, 60});
  Play(script);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(events.Count("Clicked"), 1);
  EXPECT_LT(CameraY(), StartY - 0.9f);  // panned by a unit, then coasting
}

TEST_F(TouchDispatchTest, WhileTheStoryTellerIsOpenOnlyItGetsTheTap) {
  std::vector<std::string> storyLog;
  engine::GameObject& teller = world->CreateObject("StoryTeller");
  handler->storyTeller = &teller.AddComponent<LoggingReceiver>("story", storyLog);
  dialogs.isStoryTellerOpen = true;
  const engine::Vector2 at = OnWorkshop();
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, at)
      .Add(1, TouchScript::Move, 0, at + engine::Vector2{0, 120})
      .Add(2, TouchScript::Up, 0, at + engine::Vector2{0, 120});
  Play(script);
  EXPECT_EQ(storyLog, (Log{"story down"}));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(events.Count("Clicked"), 1);
  EXPECT_FLOAT_EQ(CameraY(), StartY);
}

TEST_F(TouchDispatchTest, AnOpenDialogStopsSceneTapsAndThePan) {
  dialogs.isModalOpen = true;
  const engine::Vector2 at = OnWorkshop();
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, at)
      .Add(1, TouchScript::Move, 0, at + engine::Vector2{0, 120})
      .Add(2, TouchScript::Up, 0, at + engine::Vector2{0, 120});
  Play(script);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(events.Count("Clicked"), 1);
  EXPECT_FLOAT_EQ(CameraY(), StartY);
}

// Opens a dialog when pressed, as a workshop's seller sign opens its panel.
class DialogOpener final : public engine::Component, public engine::TouchReceiver {
 public:
  DialogRequests* dialogs = nullptr;
  void OnTouchPressed() override { dialogs->isModalOpen = true; }
};

TEST_F(TouchDispatchTest, ATapThatOpensADialogStillEndsItsPan) {
  workshop->AddComponent<DialogOpener>().dialogs = &dialogs;
  TouchScript script;
  script.Tap(0, 0, OnWorkshop(), 2);
  Play(script, 0);
  EXPECT_EQ(log.back(), "workshop pressed");
  EXPECT_TRUE(dialogs.isModalOpen);
  EXPECT_FALSE(camera->panning());
}

TEST_F(TouchDispatchTest, TwoFingersDoNotPanAndACanceledTouchDoesNotEndThePan) {
  const engine::Vector2 at = ScreenOf(3.0f, 12.0f);  // beside the workshop
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, at)
      .Add(1, TouchScript::Down, 1, at + engine::Vector2{50, 0})
      .Add(2, TouchScript::Move, 0, at + engine::Vector2{0, 60})
      .Add(3, TouchScript::Move, 1, at + engine::Vector2{50, 60})
      .Add(4, TouchScript::Cancel, 1)
      .Add(4, TouchScript::Cancel, 0);
  Play(script);
  EXPECT_FLOAT_EQ(CameraY(), StartY);
  EXPECT_TRUE(camera->panning());  // the pan begun by the first finger waits for a single-finger release
}

TEST_F(TouchDispatchTest, APressThatBeganAtTheScreenOriginNeverCounts) {
  // A workshop under the bottom-left corner of the screen.
  engine::GameObject& corner = buildings->CreateChild("Corner");
  corner.SetPosition({-4.5f, StartY - 8.0f, 0});
  corner.AddComponent<engine::BoxCollider2D>().size = {2, 2};
  corner.AddComponent<LoggingReceiver>("corner", log);
  TouchScript script;
  script.Tap(0, 0, {0, 0});
  Play(script);
  EXPECT_EQ(log, (Log{"corner down", "corner up"}));
}

}  // namespace
}  // namespace presentationtest
