// The debug click mark: it follows touches, shrinks and whitens in half a second and fades in two,
// the swipe line spans the swipe; on a release build it switches itself off and the dispatch is unchanged.

#include "presentation/ClickIndicator.h"

#include <gtest/gtest.h>

#include "MarketTouchFixture.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/SwipeLine.h"

namespace presentationtest {
namespace {

using engine::TouchScript;

class ClickIndicatorTest : public MarketTouchFixture {
 protected:
  void BuildWith(bool debugDevice) {
    Build([this, debugDevice](engine::World& w) {
      AddWorkshop(w, 0, 15.0f);
      engine::GameObject& obj = w.CreateObject("ClickIndicator");
      indicator = &obj.AddComponent<ClickIndicator>();
      indicator->debugDevice = debugDevice;
      engine::GameObject& mark = obj.CreateChild("Mark");
      sprite = &mark.AddComponent<engine::SpriteRenderer>();
      sprite->color = engine::Color::FromRgb(0xFF0000);
      indicator->indicator = sprite;
      line = &obj.CreateChild("Swipe").AddComponent<SwipeLine>();
      indicator->swipeIndicator = line;
      handler->clickIndicator = indicator;
    });
    indicator->mainCamera = engine::Camera::Main(*world);
  }
  ClickIndicator* indicator = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  SwipeLine* line = nullptr;
};

TEST_F(ClickIndicatorTest, TheMarkShrinksWhitensAndFadesWhereTheFingerWent) {
  BuildWith(true);
  EXPECT_EQ(sprite->color.a, 0.0f);  // nothing shows before the first touch
  const engine::Vector2 at = ScreenOf(1.0f, 17.0f);
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, at).Add(1, TouchScript::Move, 0, at + engine::Vector2{0, 60});
  Play(script, 0);
  // The mark sits under the finger, the line from the swipe's start to it.
  const engine::Vector3 mark = sprite->gameObject().position();
  EXPECT_FLOAT_EQ(mark.z, ClickIndicator::OverlayZ);
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_NEAR(line->points[0].y - line->points[1].y, 1.0f, 1e-4f);
  EXPECT_NEAR(line->points[0].x, mark.x, 1e-4f);
  EXPECT_NEAR(line->points[0].y, mark.y, 1e-4f);
  // Fresh: twice the size, red, opaque. After half a second: 1.3 times, white. After two: gone.
  EXPECT_FLOAT_EQ(sprite->gameObject().localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(sprite->color.g, 0.0f);
  world->Step(15, kFrame);
  EXPECT_NEAR(sprite->gameObject().localScale().x, 1.3f, 1e-4f);
  EXPECT_NEAR(sprite->color.b, 1.0f, 1e-4f);
  EXPECT_NEAR(sprite->color.a, 0.75f, 0.02f);
  world->Step(50, kFrame);
  EXPECT_EQ(sprite->color.a, 0.0f);
  // The swipe ends with the finger.
  TouchScript up;
  up.Add(0, TouchScript::Up, 0, at);
  Play(up);
  EXPECT_TRUE(line->points.empty());
}

TEST_F(ClickIndicatorTest, OnAReleaseBuildItIsOffAndTapsWorkTheSame) {
  BuildWith(false);
  EXPECT_FALSE(indicator->gameObject().activeInHierarchy());
  TouchScript script;
  script.Tap(0, 0, ScreenOf(0.5f, 15.5f));
  Play(script);
  EXPECT_EQ(log, (std::vector<std::string>{"workshop down", "workshop up", "workshop pressed"}));
  EXPECT_TRUE(line->points.empty());
}

}  // namespace
}  // namespace presentationtest
