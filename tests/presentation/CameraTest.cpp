// The scrolling camera: limits from the built workshops, flings that coast and stop within them,
// smooth scrolls, fits to the screen's aspect, and touch reports that carry no time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "MarketTouchFixture.h"
#include "presentation/Scroller.h"

namespace presentationtest {
namespace {

using engine::TouchScript;

class CameraTest : public MarketTouchFixture {
 protected:
  // A fling: the finger moves `pixels` up per frame for `frames` frames from beside the workshops.
  void Fling(float pixels, int frames) {
    engine::Vector2 at = ScreenOf(3.5f, StartY);
    TouchScript script;
    script.Add(0, TouchScript::Down, 0, at);
    for (int f = 1; f <= frames; ++f) {
      at.y += pixels;
      script.Add(f, TouchScript::Move, 0, at);
    }
    script.Add(frames + 1, TouchScript::Up, 0, at);
    Play(script, 0);
  }
  void BuildWithWorkshops(int count) {
    Build([this, count](engine::World& w) {
      for (int s = 0; s < count; ++s)
        AddWorkshop(w, s, 15.0f - 5.0f * static_cast<float>(s));
    });
  }
};

TEST_F(CameraTest, StartsAtTheTopWithLimitsFromTheLastWorkshop) {
  BuildWithWorkshops(2);  // the last one at y 10
  EXPECT_FLOAT_EQ(camera->scrollMax(), StartY);
  EXPECT_FLOAT_EQ(CameraY(), StartY);
  EXPECT_FLOAT_EQ(camera->scrollMin(), 10.0f + 8.0f - 13.0f);
  EXPECT_FLOAT_EQ(camera->speed(), 1.0f / PixelsPerUnit);
}

TEST_F(CameraTest, LimitsFollowWorkshopsBuiltAfterTheCameraStartedAndRoomForABridge) {
  // The camera starts before any workshop exists; the layout builds slot 0 later in the first frame.
  Build([](engine::World& w) { w.CreateObject("Layout").AddComponent<engine::Component>(); });
  const float unbuilt = camera->scrollMin();  // nothing built yet: keeps its value
  for (int s = 0; s <= 4; ++s)
    AddWorkshop(*world, s, 15.0f - 5.0f * static_cast<float>(s));
  shared->channels.onBuildingSlotChanged.Raise(4, false);
  world->Step(kFrame);
  // Slot 4 has a bridge after it: three more units of room below.
  EXPECT_FLOAT_EQ(camera->scrollMin(), -5.0f + 8.0f - 13.0f - 3.0f);
  EXPECT_NE(camera->scrollMin(), unbuilt);
}

TEST_F(CameraTest, FlingCoastsDecaysAndStopsWithinTheLimitsLoggingOnce) {
  BuildWithWorkshops(4);  // scrollMin = 0 + 8 - 13 = -5
  Fling(20.0f, 3);        // 1/3 unit per frame: 10 units per second
  ASSERT_FALSE(camera->panning());
  const float afterRelease = CameraY();
  EXPECT_GT(camera->scrollVelocity(), 0.0f);
  EXPECT_EQ(events.Count("Scrolled"), 0);
  int frames = 0;
  while (camera->scrollVelocity() != 0.0f && frames < 1000) {
    world->Step(kFrame);
    ++frames;
    ASSERT_TRUE(std::isfinite(CameraY()));
  }
  EXPECT_LT(frames, 1000);
  EXPECT_LT(CameraY(), afterRelease);
  EXPECT_GE(CameraY(), camera->scrollMin());
  EXPECT_EQ(events.Count("Scrolled"), 1);
  EXPECT_FLOAT_EQ(events.scrolledAt.back(), CameraY());
}

TEST_F(CameraTest, AFlingOfTenUnitsPerSecondAtSixtyFramesStopsAfterNinetyTwoFrames) {
  BuildWithWorkshops(18);  // a long column: no limit in reach
  constexpr float dt = 1.0f / 60.0f;
  engine::Touch move{0, {}, {0, 12.5f}, dt, engine::TouchMoved};  // 12.5 px in 1/60 s, weighted 0.8: 10 u/s
  camera->OnPanStart(move);
  camera->OnPan(move);
  camera->OnPanEnd(move);
  ASSERT_FLOAT_EQ(camera->scrollVelocity(), 10.0f);
  int frames = 0;
  while (camera->scrollVelocity() != 0.0f && frames < 500) {
    world->Step(dt);
    ++frames;
  }
  EXPECT_EQ(frames, 92);
  EXPECT_EQ(events.Count("Scrolled"), 1);
}

TEST_F(CameraTest, AFingerThatRestsBeforeLiftingPlacesTheCameraWithoutAFling) {
  BuildWithWorkshops(4);
  struct Case {
    int restFrames;
    bool coasts;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{5, false}}) {
    camera->SetScrollPosition(StartY);
    engine::Vector2 at = ScreenOf(3.5f, StartY);
    TouchScript script;
    script.Add(0, TouchScript::Down, 0, at);
    for (int f = 1; f <= 3; ++f)
      script.Add(f, TouchScript::Move, 0, at = at + engine::Vector2{0, 20});
    script.Add(4 + c.restFrames, TouchScript::Up, 0, at);
    Play(script, 0);
    EXPECT_EQ(camera->scrollVelocity() != 0.0f, c.coasts) << c.restFrames;
    world->Step(120, kFrame);
    EXPECT_EQ(CameraY() < StartY - 1.0f - 1e-3f, c.coasts) << c.restFrames;
  }
}

TEST_F(CameraTest, CoastingPastTheEndPinsTheCameraWithoutBouncing) {
  BuildWithWorkshops(1);  // scrollMin 10, nine units below the top
  Fling(120.0f, 3);       // 60 units per second
  float previous = CameraY();
  for (int f = 0; f < 200; ++f) {
    world->Step(kFrame);
    EXPECT_LE(CameraY(), previous + 1e-5f);
    EXPECT_GE(CameraY(), camera->scrollMin());
    previous = CameraY();
  }
  EXPECT_FLOAT_EQ(CameraY(), camera->scrollMin());
  EXPECT_EQ(camera->scrollVelocity(), 0.0f);
}

TEST_F(CameraTest, ANewPanDuringCoastingStopsItAndLogsTheInterruption) {
  BuildWithWorkshops(4);
  Fling(20.0f, 3);
  world->Step(3, kFrame);
  ASSERT_NE(camera->scrollVelocity(), 0.0f);
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, ScreenOf(3.5f, 15.0f));
  Play(script, 0);
  const float y = CameraY();
  EXPECT_EQ(camera->scrollVelocity(), 0.0f);
  ASSERT_EQ(events.Count("Scrolled"), 1);
  EXPECT_FLOAT_EQ(events.scrolledAt.back(), y);
  world->Step(10, kFrame);
  EXPECT_FLOAT_EQ(CameraY(), y);  // held by the finger
}

TEST_F(CameraTest, ScrollToReachesItsTargetOrTheNearestLimit) {
  BuildWithWorkshops(4);
  struct Case {
    float target;
    float expected;
  };
  const Case cases[] = {{12.0f, 12.0f}, {-100.0f, -5.0f}, {100.0f, StartY}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    camera->ScrollTo(c.target);
    const bool reached = world->RunUntil(120, kFrame, [&] { return !camera->scrollingToTarget(); });
    EXPECT_TRUE(reached) << c.target;
    EXPECT_FLOAT_EQ(CameraY(), c.expected) << c.target;
  }
  // The named positions of the story teller.
  Scroller& scroller = world->CreateObject("Scroller").AddComponent<Scroller>();
  scroller.root = root;
  scroller.ScrollTo(Scroller::Top);
  world->RunUntil(120, kFrame, [&] { return !camera->scrollingToTarget(); });
  EXPECT_FLOAT_EQ(CameraY(), StartY);
  scroller.ScrollTo(Scroller::FirstBuilding);
  world->RunUntil(120, kFrame, [&] { return !camera->scrollingToTarget(); });
  // Just below the first workshop's foot, inside the limits.
  EXPECT_FLOAT_EQ(CameraY(), std::clamp(root->BuildingPosition(0).y - Scroller::FirstBuildingCameraBelow,
                                        camera->scrollMin(), camera->scrollMax()));
}

TEST_F(CameraTest, ReportsWithoutTimeOrWithBrokenNumbersKeepTheCameraFiniteAndInside) {
  BuildWithWorkshops(2);
  const engine::Vector2 at = ScreenOf(3.5f, StartY);
  // Two reports in the same instant: the move carries no time.
  input.tracker().Down(0, at, 1.0);
  input.BeginFrame(1.0);
  world->Step(kFrame);
  input.tracker().Move(0, at + engine::Vector2{0, 90}, 1.0);
  input.BeginFrame(1.0);
  ASSERT_EQ(input.touches().front().deltaTime, 0.0f);
  world->Step(kFrame);
  input.tracker().Up(0, at + engine::Vector2{0, 90}, 1.0);
  input.BeginFrame(1.0);
  world->Step(kFrame);
  world->Step(60, kFrame);
  EXPECT_TRUE(std::isfinite(CameraY()));
  EXPECT_TRUE(std::isfinite(camera->scrollVelocity()));
  EXPECT_NEAR(CameraY(), StartY - 1.5f, 1e-4f);

  // Reports straight from a broken source.
  engine::Touch broken;
  broken.phase = engine::TouchMoved;
  const engine::Touch reports[] = {{0, {}, {0, 1e30f}, 1e-30f, engine::TouchMoved},
                                   {0, {}, {0, NAN}, kFrame, engine::TouchMoved},
                                   {0, {}, {0, 30}, NAN, engine::TouchMoved},
                                   {0, {}, {0, 30}, -1.0f, engine::TouchMoved}};
  for (const engine::Touch& t : reports) {
    camera->OnPanStart(t);
    camera->OnPan(t);
    camera->OnPanEnd(t);
    world->Step(30, kFrame);
    EXPECT_TRUE(std::isfinite(CameraY()));
    EXPECT_TRUE(std::isfinite(camera->scrollVelocity()));
    EXPECT_GE(CameraY(), camera->scrollMin());
    EXPECT_LE(CameraY(), camera->scrollMax());
  }
}

TEST_F(CameraTest, SetScrollPositionMayLeaveTheLimitsAndTheNextDragClampsFromThere) {
  BuildWithWorkshops(1);
  camera->SetScrollPosition(30.0f);
  EXPECT_FLOAT_EQ(CameraY(), 30.0f);
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, {400, 400}).Add(1, TouchScript::Move, 0, {400, 460});
  Play(script, 0);
  EXPECT_FLOAT_EQ(CameraY(), StartY);
}

TEST_F(CameraTest, ATallerScreenKeepsTheVisibleWidth) {
  world->screen().SetSize(540, 1170);  // 9:19.5
  BuildWithWorkshops(1);
  const auto* c = camera->gameObject().GetComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(c->orthographicSize, 8.0f * 19.5f / 16.0f);
  EXPECT_FLOAT_EQ(camera->scrollMax(), 27.0f - c->orthographicSize);
  EXPECT_EQ(camera->gameObject().GetComponent<engine::PixelPerfectCamera>()->refResolutionY, 2340);
  world->screen().SetSize(540, 960);
}

// The share of the screen the HUD covers at the top: at the top limit the market's top edge (y 27)
// shows just below it; a broken value covers nothing, and at most half the screen is given up.
struct TopCoverCase {
  float cover;
  float edgePixelsFromTop;
};

class CameraTopCoverTest : public CameraTest, public ::testing::WithParamInterface<TopCoverCase> {};

TEST_P(CameraTopCoverTest, TheMarketsTopEdgeShowsBelowTheCover) {
  const float cover = GetParam().cover;
  Build([this, cover](engine::World&) { camera->topCover = [cover] { return cover; }; });
  EXPECT_FLOAT_EQ(CameraY(), camera->scrollMax());
  const float edgeY = 480.0f + (27.0f - CameraY()) * PixelsPerUnit;  // screen pixels from the bottom
  EXPECT_NEAR(960.0f - edgeY, GetParam().edgePixelsFromTop, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Covers, CameraTopCoverTest,
                         ::testing::Values(TopCoverCase{0.15f, 144.0f}, TopCoverCase{0.0f, 0.0f},
                                           TopCoverCase{-0.2f, 0.0f},
                                           TopCoverCase{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           TopCoverCase{0.9f, 480.0f}));

}  // namespace
}  // namespace presentationtest
