// Handles to objects that go away, and removal of what joins a destroyed object late.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/core/Handle.h"
#include "platform/core/World.h"

using coretest::Log;
using coretest::Recorder;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// What a visitor or a panel knows of a workshop.
class SlotHolder {
 public:
  virtual ~SlotHolder() = default;
  virtual int Slot() const = 0;
};

// Stand-in for a workshop.
class Workshop : public engine::Component, public SlotHolder {
 public:
  explicit Workshop(int s) : slot(s) {}
  int Slot() const override { return slot; }
  int slot;
};

// Stand-in for a visitor walking to a workshop: reads its handle every frame.
class Visitor : public engine::Component {
 public:
  engine::Handle<SlotHolder> target;
  std::vector<std::string> seen;
  void Update() override {
    SlotHolder* w = target.Get();
    if (!w)
      seen.push_back("gone");
    else
      seen.push_back(dynamic_cast<engine::Component*>(w)->destroyed() ? "going"
                                                                      : "slot " + std::to_string(w->Slot()));
  }
};

// Runs an action in its Update (the player removing a workshop mid-frame).
class Action : public engine::Component {
 public:
  std::function<void()> run;
  void Update() override {
    if (run) std::exchange(run, nullptr)();
  }
};

TEST(Handle, AHandleToADestroyedWorkshopReadsAsGoneInTheFrameAfterRemoval) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  auto& player = world.CreateObject("player").AddComponent<Action>();
  auto& workshopObject = world.CreateObject("workshop");
  auto& workshop = workshopObject.AddComponent<Workshop>(3);
  auto& visitor = world.CreateObject("visitor").AddComponent<Visitor>();
  visitor.target = engine::Handle<SlotHolder>(workshop);
  const engine::Handle<Workshop> byType(workshop);
  const engine::Handle<engine::GameObject> byObject(workshopObject);
  const auto byInterface = engine::Handle<SlotHolder>::From(&workshop);
  EXPECT_EQ(byInterface, visitor.target);

  world.Step(kFrame);
  player.run = [&] { world.Destroy(workshopObject); };
  world.Step(kFrame);  // removed mid-frame: still there (and marked) until the frame's end
  world.Step(kFrame);
  EXPECT_EQ(visitor.seen, (std::vector<std::string>{"slot 3", "going", "gone"}));
  EXPECT_EQ(byType.Get(), nullptr);
  EXPECT_FALSE(byObject);
  EXPECT_FALSE(byInterface.alive());

  // A workshop built later may take the same slot and even the same memory: the old handles stay
  // gone, because they compare generations.
  auto& rebuilt = world.CreateObject("workshop").AddComponent<Workshop>(3);
  const engine::Handle<Workshop> fresh(rebuilt);
  EXPECT_EQ(fresh.Get(), &rebuilt);
  EXPECT_EQ(fresh->Slot(), 3);
  EXPECT_EQ(byType.Get(), nullptr);
  EXPECT_FALSE(fresh == byType);
}

TEST(Handle, EmptyHandlesAndHandlesThatOutliveTheirWorldReadAsGone) {
  engine::Handle<Workshop> kept;
  engine::Handle<engine::GameObject> keptObject;
  {
    engine::FakeWallClock wall;
    engine::World world(wall);
    auto& o = world.CreateObject("workshop");
    kept = engine::Handle<Workshop>(o.AddComponent<Workshop>(0));
    keptObject = engine::Handle<engine::GameObject>(o);
    EXPECT_TRUE(kept);
    // A component destroyed on its own goes; its object stays.
    world.Destroy(*kept.Get());
    world.Step(kFrame);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(keptObject);
    EXPECT_EQ(keptObject->GetComponent<Workshop>(), nullptr);
  }
  EXPECT_FALSE(keptObject) << "the world is gone";
  // The first object of two worlds takes the same slot, yet they are different objects.
  engine::FakeWallClock wall;
  engine::World one(wall), two(wall);
  EXPECT_FALSE(engine::Handle<engine::GameObject>(one.CreateObject("a")) ==
               engine::Handle<engine::GameObject>(two.CreateObject("a")));
  EXPECT_FALSE(engine::Handle<Workshop>());
  EXPECT_FALSE(engine::Handle<SlotHolder>::From(nullptr));
  struct NotAComponent : SlotHolder {
    int Slot() const override { return 1; }
  } loose;
  EXPECT_FALSE(engine::Handle<SlotHolder>::From(&loose)) << "only components have handles";
}

// What is created under, moved under or added to an object after it was destroyed goes with it, and
// every removed component gets its last steps in creation order.
TEST(Handle, WhatJoinsADestroyedObjectLateGoesWithIt) {
  Log log;
  engine::FakeWallClock wall;
  engine::World world(wall);
  auto& anchor = world.CreateObject("anchor");
  auto& doomed = anchor.CreateChild("doomed");
  doomed.AddComponent<Recorder>(log, "a");
  auto& stray = world.CreateObject("stray");
  stray.AddComponent<Recorder>(log, "b");
  auto& keeper = anchor.CreateChild("keeper");
  world.Step(kFrame);
  log.clear();

  world.Destroy(doomed);
  auto& lateChild = doomed.CreateChild("late");
  lateChild.AddComponent<Recorder>(log, "c");  // never woken: it arrived on a dying object
  doomed.AddComponent<Recorder>(log, "d");
  stray.SetParent(&doomed);
  const engine::Handle<engine::GameObject> late(lateChild), moved(stray);
  world.Step(kFrame);

  EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(late);
  EXPECT_FALSE(moved);
  EXPECT_EQ(anchor.children(), (std::vector<engine::GameObject*>{&keeper}));
  EXPECT_EQ(world.Find("stray"), nullptr);
  EXPECT_EQ(world.handles()->liveCount(), 2u) << "anchor and keeper";
}

}  // namespace
