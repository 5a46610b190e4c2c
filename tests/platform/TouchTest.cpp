/*
 * Exercises the path from raw finger, wheel and key events to what a frame reports about them. A
 * script, built by chained calls or parsed from text, hands its events for one frame to an Input
 * through Apply, and the tests then read touches, wheel and keys back. Other tests feed the
 * tracker themselves and call BeginFrame, which turns queued events into at most one phase per
 * finger and frame. Events therefore have to be queued before the BeginFrame that should report
 * them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"

namespace engine {
namespace {

// Holds the touches by value, so a recorded frame stays as it was while the input moves on.
struct Frame {
  std::vector<Touch> touches;
};

// Plays a script frame by frame (1/30 s apart) and records each frame's touches.
std::vector<Frame> Play(const TouchScript& script, int extraFrames = 1) {
  // One Input lives through the whole run, because phases and deltas depend on the frames before.
  Input input;
  std::vector<Frame> frames;
  // The last scripted frame is included: with lastFrame 4 and one extra frame this records frames
  // 0 to 5, and the extra one shows that a finished touch is gone.
  for (int f = 0; f <= script.lastFrame() + extraFrames; ++f) {
    script.Apply(f, input, f / 30.0);
    frames.push_back({input.touches()});
  }
  return frames;
}

TEST(TouchTest, DownMoveUpReportsEachPhaseWithMovementAndTime) {
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, {100, 200})
      .Add(2, TouchScript::Move, 0, {110, 260})
      .Add(4, TouchScript::Up, 0, {115, 270});
  const auto frames = Play(script);
  // Frames 1 and 3 have no event, yet the held finger is still reported, as stationary.
  const TouchPhase expected[] = {TouchBegan, TouchStationary, TouchMoved, TouchStationary, TouchEnded};
  for (int f = 0; f < 5; ++f) {
    ASSERT_EQ(frames[f].touches.size(), 1u) << "frame " << f;
    EXPECT_EQ(frames[f].touches[0].phase, expected[f]) << "frame " << f;
  }
  EXPECT_EQ(frames[0].touches[0].position, (Vector2{100, 200}));
  EXPECT_EQ(frames[2].touches[0].deltaPosition, (Vector2{10, 60}));
  // Time since the previous frame, not since the last event two frames earlier.
  EXPECT_NEAR(frames[2].touches[0].deltaTime, 1.0f / 30.0f, 1e-6f);
  EXPECT_EQ(frames[1].touches[0].deltaPosition, (Vector2{}));
  EXPECT_EQ(frames[4].touches[0].position, (Vector2{115, 270}));
  // The lift brings its own movement, (115, 270) minus (110, 260), without a separate moved frame.
  EXPECT_EQ(frames[4].touches[0].deltaPosition, (Vector2{5, 10}));
  EXPECT_TRUE(frames[5].touches.empty());
}

TEST(TouchTest, TwoFingersKeepTheirIdsAndOrder) {
  TouchScript script;
  script.Add(0, TouchScript::Down, 0, {10, 10})
      .Add(1, TouchScript::Down, 1, {300, 300})
      .Add(2, TouchScript::Move, 1, {320, 300})
      .Add(3, TouchScript::Up, 0, {10, 10})
      .Add(4, TouchScript::Cancel, 1);
  const auto frames = Play(script);
  ASSERT_EQ(frames[1].touches.size(), 2u);
  EXPECT_EQ(frames[1].touches[0].fingerId, 0);
  EXPECT_EQ(frames[1].touches[0].phase, TouchStationary);
  EXPECT_EQ(frames[1].touches[1].fingerId, 1);
  EXPECT_EQ(frames[1].touches[1].phase, TouchBegan);
  EXPECT_EQ(frames[2].touches[1].phase, TouchMoved);
  // A lifted finger keeps its place in the frame that ends it, so finger 1 moves to index 0 only
  // in frame 4.
  EXPECT_EQ(frames[3].touches[0].phase, TouchEnded);
  EXPECT_EQ(frames[3].touches[1].phase, TouchStationary);
  ASSERT_EQ(frames[4].touches.size(), 1u);
  EXPECT_EQ(frames[4].touches[0].phase, TouchCanceled);
  EXPECT_TRUE(frames[5].touches.empty());
}

TEST(TouchTest, TapWithinOneFrameIsNotLost) {
  Input input;
  input.tracker().Down(0, {50, 60}, 0.01);
  input.tracker().Move(0, {55, 60}, 0.02);
  input.tracker().Up(0, {55, 60}, 0.03);
  input.BeginFrame(1 / 30.0);
  ASSERT_EQ(input.touchCount(), 1);
  // All three events are already queued, but the first frame reports only the press, at its own
  // position.
  EXPECT_EQ(input.GetTouch(0).phase, TouchBegan);
  EXPECT_EQ(input.GetTouch(0).position, (Vector2{50, 60}));
  input.BeginFrame(2 / 30.0);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchEnded);
  // The held-back move and the lift arrive together: 55 - 50 = 5.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{5, 0}));
  input.BeginFrame(3 / 30.0);
  EXPECT_EQ(input.touchCount(), 0);
}

// A quick double tap can lift the finger and put it down again before the lift is reported (the
// mouse is always finger 0): the first touch still ends, and the second begins one frame later.
TEST(TouchTest, FingerDownAgainBeforeItsLiftIsReportedEndsTheFirstTouch) {
  TouchTracker tracker;
  tracker.Down(0, {10, 10}, 0.0);
  tracker.BeginFrame(0.1);
  tracker.Up(0, {12, 10}, 0.11);
  tracker.Down(0, {40, 50}, 0.12);
  tracker.Move(0, {45, 50}, 0.13);
  struct Expected {
    TouchPhase phase;
    Vector2 position;
  };
  const Expected expected[] = {{TouchEnded, {12, 10}}, {TouchBegan, {40, 50}}, {TouchMoved, {45, 50}}};
  // Nothing is queued inside the loop; each BeginFrame takes the next step from what is waiting.
  // The move is not merged into the second press, so it gets the third frame.
  for (int f = 0; f < 3; ++f) {
    tracker.BeginFrame(0.2 + 0.1 * f);
    ASSERT_EQ(tracker.touches().size(), 1u) << "frame " << f;
    EXPECT_EQ(tracker.touches()[0].phase, expected[f].phase) << "frame " << f;
    EXPECT_EQ(tracker.touches()[0].position, expected[f].position) << "frame " << f;
  }
  EXPECT_TRUE(tracker.IsDown(0));
  // An ordinary lift afterwards shows that the second touch is not left stuck.
  tracker.Up(0, {45, 50}, 0.5);
  tracker.BeginFrame(0.6);
  EXPECT_EQ(tracker.touches()[0].phase, TouchEnded);
  tracker.BeginFrame(0.7);
  EXPECT_TRUE(tracker.touches().empty());
}

TEST(TouchTest, PointerOverInterfaceUsesTheInstalledHitTest) {
  Input input;
  EXPECT_FALSE(input.IsPointOverInterface({5, 5}));  // no interface installed
  input.SetInterfaceHitTest([](Vector2 p) { return p.y > 900; });
  input.tracker().Down(3, {10, 950}, 0);
  input.tracker().Down(4, {10, 100}, 0);
  input.BeginFrame(0.03);
  EXPECT_TRUE(input.IsPointerOverInterface(3));
  EXPECT_FALSE(input.IsPointerOverInterface(4));
  EXPECT_FALSE(input.IsPointerOverInterface(7));  // unknown finger
}

TEST(TouchTest, ParsedScriptMatchesBuiltOneAndBadLinesAreNamed) {
  // The comment and the blank line are skipped without shifting any frame.
  const TouchScript parsed = TouchScript::Parse("# a drag\n0 down 0 10 20\n\n1 move 0 10 40\n2 up 0 10 40\n");
  const auto frames = Play(parsed);
  EXPECT_EQ(frames[1].touches[0].deltaPosition, (Vector2{0, 20}));
  EXPECT_EQ(frames[2].touches[0].phase, TouchEnded);
  // In turn: a frame that is no number, an unknown action, a missing coordinate, a negative frame,
  // a lift without a finger, a wheel without and with an unusable amount, a key without and with
  // an unknown name.
  for (const char* bad : {"x down 0 1 1", "0 jump 0 1 1", "0 down 0 1", "-1 down 0 1 1", "3 up", "1 wheel",
                          "1 wheel nan", "1 key", "1 key escape"}) {
    try {
      // The valid first line puts the bad one second, so the message must count lines to name it.
      TouchScript::Parse(std::string("0 down 0 5 5\n") + bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

TEST(TouchTest, LinesOutOfFrameOrderPlayInFrameOrderKeepingTheirOrderWithinAFrame) {
  const TouchScript parsed = TouchScript::Parse("2 key home\n1 wheel 1\n2 key end\n0 wheel 2\n2 key up\n");
  TouchScript built;
  built.Key(2, Input::KeyHome).Wheel(1, 1).Key(2, Input::KeyEnd).Wheel(0, 2).Key(2, Input::KeyUp);
  // The cast gives both list elements the same pointer type, which the deduction of the braced
  // list requires.
  for (const TouchScript* script : {&parsed, static_cast<const TouchScript*>(&built)}) {
    std::vector<std::pair<int, int>> order;  // frame, key or wheel steps
    // A key event carries its key in fingerId, a wheel event its steps in position.y.
    for (const auto& e : script->events())
      order.emplace_back(e.frame,
                         e.action == TouchScript::KeyPress ? e.fingerId : static_cast<int>(e.position.y));
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{
                         {0, 2}, {1, 1}, {2, Input::KeyHome}, {2, Input::KeyEnd}, {2, Input::KeyUp}}));
    Input input;
    // Frame 2 is applied without 0 and 1 before it, and still delivers its three keys in written
    // order.
    script->Apply(2, input, 0.0);
    EXPECT_EQ(input.keys(), (std::vector<Input::NavigationKey>{Input::KeyHome, Input::KeyEnd, Input::KeyUp}));
  }
}

TEST(TouchTest, ScriptedWheelAndKeysArriveInTheirFrameOnly) {
  const TouchScript parsed = TouchScript::Parse("1 wheel -1.5\n1 wheel -0.5\n2 key pagedown\n2 key home\n");
  Input input;
  for (int f = 0; f <= 3; ++f) {
    parsed.Apply(f, input, f / 30.0);
    // Both wheel lines of frame 1 add up, -1.5 - 0.5 = -2, and the sum is back to zero in frame 2.
    EXPECT_EQ(input.wheel(), f == 1 ? -2.0f : 0.0f) << f;
    EXPECT_EQ(input.keys(), f == 2 ? (std::vector<Input::NavigationKey>{Input::KeyPageDown, Input::KeyHome})
                                   : std::vector<Input::NavigationKey>{})
        << f;
    EXPECT_TRUE(input.touches().empty());
  }
}

}  // namespace
}  // namespace engine
