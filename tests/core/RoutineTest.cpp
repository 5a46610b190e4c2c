/*
 * Checks when coroutines started on a component resume, and what ends them. Each routine marks its
 * progress in the fixture's trace as text@frame, and the tests drive the world with fixed steps of
 * 0.1 s, so an expected trace fixes both the order and the frame of every resumption. StartRoutine
 * runs the body up to its first wait, before any Step; after that only Step moves it on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace {

constexpr float kFrame = 0.1f;
using Trace = std::vector<std::string>;

class Host : public engine::Component {};

// Members are initialized in the order of declaration, and each one here needs those before it:
// the world takes the clock, the object comes from the world and the host from the object.
struct RoutineFixture : ::testing::Test {
  engine::FakeWallClock wall;
  engine::World world{wall};
  engine::GameObject& object = world.CreateObject("host");
  Host& host = object.AddComponent<Host>();
  Trace trace;
  void Mark(const std::string& what) {
    trace.push_back(what + "@" + std::to_string(world.clock().frameCount()));
  }
};

// The coroutine keeps the reference, not a copy, so the fixture must live as long as the routine
// can resume. It does, since it owns the world that resumes it.
engine::Routine Frames(RoutineFixture& f) {
  f.Mark("begin");
  co_await engine::NextFrame{};
  f.Mark("next");
  co_await engine::NextFrame{};
  f.Mark("end");
}

TEST_F(RoutineFixture, NextFrameResumesOncePerFrame) {
  host.StartRoutine(Frames(*this));
  EXPECT_EQ(trace, Trace{"begin@0"});  // runs at once up to its first wait
  world.Step(3, kFrame);
  EXPECT_EQ(trace, (Trace{"begin@0", "next@1", "end@2"}));
  EXPECT_EQ(world.runningRoutineCount(), 0u);
}

engine::Routine Seconds(RoutineFixture& f) {
  co_await engine::WaitForSeconds(0.25f);
  f.Mark("after 0.25s");
}

TEST_F(RoutineFixture, WaitForSecondsUsesGameClock) {
  host.StartRoutine(Seconds(*this));
  // Game time is 0.2 s after two steps, still short of 0.25 s.
  world.Step(2, kFrame);
  EXPECT_TRUE(trace.empty());
  world.Step(kFrame);  // game time 0.3
  EXPECT_EQ(trace, Trace{"after 0.25s@3"});
}

TEST_F(RoutineFixture, WaitForSecondsFollowsTimeScale) {
  world.clock().SetTimeScale(0.5f);
  host.StartRoutine(Seconds(*this));
  // Each step adds 0.1 * 0.5 = 0.05 s, so the wait ends in the fifth frame instead of the third.
  world.Step(5, kFrame);  // 0.25 s of game time
  EXPECT_EQ(trace, Trace{"after 0.25s@5"});
}

engine::Routine EndOfFrame(RoutineFixture& f, bool& drawn) {
  co_await engine::WaitForEndOfFrame{};
  f.Mark(drawn ? "after draw" : "before draw");
}

TEST_F(RoutineFixture, WaitForEndOfFrameResumesAfterDrawing) {
  bool drawn = false;
  // The hook sets the flag during Step. A routine resumed earlier in the frame would leave the
  // mark "before draw@1".
  world.SetDrawHook([&] { drawn = true; });
  host.StartRoutine(EndOfFrame(*this, drawn));
  world.Step(kFrame);
  EXPECT_EQ(trace, Trace{"after draw@1"});
}

engine::Routine Until(RoutineFixture& f, const int& counter) {
  co_await engine::WaitUntil([&counter] { return counter >= 3; });
  f.Mark("counter reached 3");
}

TEST_F(RoutineFixture, WaitUntilChecksEveryFrame) {
  int counter = 0;
  host.StartRoutine(Until(*this, counter));
  // The counter is raised before each step, so it is 3 when frame 3 checks it; the two further
  // rounds show that the routine ends after one mark.
  for (int i = 0; i < 5; ++i) {
    ++counter;
    world.Step(kFrame);
  }
  EXPECT_EQ(trace, Trace{"counter reached 3@3"});
}

engine::Routine Inner(RoutineFixture& f) {
  f.Mark("inner begin");
  co_await engine::NextFrame{};
  f.Mark("inner end");
}

engine::Routine Outer(RoutineFixture& f) {
  f.Mark("outer begin");
  // Inner starts at once in frame 0, and when it ends in frame 1 the outer routine goes on in that
  // same frame: nesting costs no extra frame.
  co_await Inner(f);
  f.Mark("outer end");
  co_await engine::NextFrame{};
  f.Mark("outer done");
}

TEST_F(RoutineFixture, NestedRoutineRunsToItsEndFirst) {
  host.StartRoutine(Outer(*this));
  world.Step(2, kFrame);
  EXPECT_EQ(trace, (Trace{"outer begin@0", "inner begin@0", "inner end@1", "outer end@1", "outer done@2"}));
}

engine::Routine Forever(RoutineFixture& f) {
  for (;;) {
    co_await engine::NextFrame{};
    f.Mark("tick");
  }
}

TEST_F(RoutineFixture, RoutinesStopWithTheirOwner) {
  host.StartRoutine(Forever(*this));
  world.Step(kFrame);
  object.SetActive(false);  // deactivation stops routines
  world.Step(2, kFrame);
  EXPECT_EQ(trace, Trace{"tick@1"});
  object.SetActive(true);
  // Activating the object again does not revive the stopped routine, so a new one is started. It
  // ticks in frame 4 and is gone by frame 5.
  host.StartRoutine(Forever(*this));
  world.Destroy(object);
  world.Step(2, kFrame);                          // the removal at the end of frame 4 stops it
  EXPECT_EQ(trace, (Trace{"tick@1", "tick@4"}));  // it still runs in the frame of the Destroy call
  EXPECT_EQ(world.runningRoutineCount(), 0u);
}

engine::Routine Throws(RoutineFixture& f) {
  co_await engine::NextFrame{};
  f.Mark("throwing");
  throw std::runtime_error("boom");
}

TEST_F(RoutineFixture, ErrorEndsOnlyThatRoutine) {
  // The throwing routine is started first, so an error that escaped it would cost the second one
  // its mark in frame 1.
  host.StartRoutine(Throws(*this));
  host.StartRoutine(Frames(*this));
  world.Step(3, kFrame);
  EXPECT_EQ(trace, (Trace{"begin@0", "throwing@1", "next@1", "end@2"}));
}

engine::Routine DeactivatesItsOwner(RoutineFixture& f) {
  co_await engine::NextFrame{};
  // Stopping takes effect at the next wait: the body runs on to its co_await, so the coroutine's
  // state must stay valid until then.
  f.object.SetActive(false);  // stops this very routine while it runs
  f.Mark("still running");
  co_await engine::NextFrame{};
  f.Mark("must not run");
}

TEST_F(RoutineFixture, RoutineMayStopItself) {
  host.StartRoutine(DeactivatesItsOwner(*this));
  world.Step(3, kFrame);
  EXPECT_EQ(trace, Trace{"still running@1"});
}

}  // namespace
