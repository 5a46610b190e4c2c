/*
 * Pins down the order in which a world calls its components' lifecycle steps. Recorder components
 * write each step they receive into a shared Log as "name.step", and the tests compare that log
 * with an exact list, so an extra, missing or swapped call fails. The table-driven cases load a
 * scene, run one frame and then act on the world. The tests after them create objects directly in
 * a running world, where steps arrive at different moments than during a scene load.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "platform/core/World.h"

using coretest::Log;
using coretest::Recorder;

namespace {

// One row of the table: a scene, something done to it, and the two logs expected.
struct LifecycleCase {
  const char* name;
  // Builds the scene, then acts on the world after the first frame; the log of that act is compared.
  std::function<void(engine::World&, Log&)> build;
  std::function<void(engine::World&)> act;
  // Compared before any frame has run, so it can hold Awake and OnEnable but no Start or Update.
  Log expectedAfterLoad;
  // Holds only what act causes, because the log is cleared after the first frame.
  Log expectedAfterAct;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

constexpr float kFrame = 1.0f / 30.0f;

TEST_P(LifecycleTest, StepsArriveInOrder) {
  const LifecycleCase& c = GetParam();
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  world.RegisterScene("Scene", [&](engine::World& w) { c.build(w, log); });
  world.LoadScene("Scene");
  EXPECT_EQ(log, c.expectedAfterLoad);
  // The Start and Update entries of this frame are dropped by the clear below, so a Start in a
  // case's second log belongs to a component that could not start earlier.
  world.Step(kFrame);  // starts everything
  log.clear();
  c.act(world);
  EXPECT_EQ(log, c.expectedAfterAct);
}

// A recorder that runs an action in its Start.
class StartAction : public Recorder {
 public:
  // The action runs after the base class has logged Start, so whatever it triggers appears in the
  // log behind this component's own entry.
  StartAction(Log& log, std::string name, std::function<void()> action)
      : Recorder(log, std::move(name)), _action(std::move(action)) {}
  void Start() override {
    Recorder::Start();
    _action();
  }

 private:
  std::function<void()> _action;
};

// Creation order matters: A comes before B in the expected logs because its object is made first.
void TwoRecorders(engine::World& w, Log& log) {
  w.CreateObject("a").AddComponent<Recorder>(log, "A");
  w.CreateObject("b").AddComponent<Recorder>(log, "B");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTest,
    ::testing::Values(LifecycleCase{"AllCreatedAndEnabledBeforeAnyStarts",
                                    TwoRecorders,
                                    [](engine::World& w) { w.Step(kFrame); },
                                    {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
                                    {"A.Update", "B.Update"}},
                      LifecycleCase{"InactiveObjectWaitsForActivation",
                                    [](engine::World& w, Log& log) {
                                      auto& o = w.CreateObject("hidden");
                                      // Must come before the component is added: on an inactive
                                      // object even Awake is held back, which is why the log after
                                      // loading is empty.
                                      o.SetActive(false);
                                      o.AddComponent<Recorder>(log, "H");
                                    },
                                    [](engine::World& w) {
                                      // Lookup still finds an inactive object. Awake and OnEnable,
                                      // held back until now, come with the activation, and the
                                      // frame after it adds Start and Update.
                                      w.Find("hidden")->SetActive(true);
                                      w.Step(kFrame);
                                    },
                                    {},
                                    {"H.Awake", "H.OnEnable", "H.Start", "H.Update"}},
                      LifecycleCase{"DisabledComponentAwakesButDoesNotStart",
                                    [](engine::World& w, Log& log) {
                                      // During a scene load Awake waits until the scene is built,
                                      // so disabling here comes before any OnEnable and the log
                                      // shows D.Awake alone. In a running world the same call logs
                                      // Awake, OnEnable and OnDisable.
                                      w.CreateObject("o").AddComponent<Recorder>(log, "D").SetEnabled(false);
                                    },
                                    [](engine::World& w) {
                                      // A frame while disabled adds nothing to the log; Start
                                      // comes only in the frame after enabling.
                                      w.Step(kFrame);
                                      w.Find("o")->GetComponent<Recorder>()->SetEnabled(true);
                                      w.Step(kFrame);
                                    },
                                    {"D.Awake"},
                                    {"D.OnEnable", "D.Start", "D.Update"}},
                      LifecycleCase{"ReenableDoesNotStartAgain",
                                    TwoRecorders,
                                    [](engine::World& w) {
                                      auto* a = w.Find("a")->GetComponent<Recorder>();
                                      // Both calls report at once, before the frame. The component
                                      // started in the first frame, so only Update follows.
                                      a->SetEnabled(false);
                                      a->SetEnabled(true);
                                      w.Step(kFrame);
                                    },
                                    {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
                                    {"A.OnDisable", "A.OnEnable", "A.Update", "B.Update"}},
                      LifecycleCase{"DeactivatingParentDisablesChildren",
                                    [](engine::World& w, Log& log) {
                                      auto& p = w.CreateObject("p");
                                      p.CreateChild("c").AddComponent<Recorder>(log, "C");
                                    },
                                    [](engine::World& w) {
                                      w.Find("p")->SetActive(false);
                                      // The child is off during this frame, so no C.Update
                                      // appears. No frame follows the reactivation, so the log
                                      // ends with C.OnEnable.
                                      w.Step(kFrame);
                                      w.Find("p")->SetActive(true);
                                    },
                                    {"C.Awake", "C.OnEnable"},
                                    {"C.OnDisable", "C.OnEnable"}},
                      LifecycleCase{"DestroyTakesEffectAtEndOfFrame",
                                    TwoRecorders,
                                    [](engine::World& w) {
                                      // Only marks the object. In the next frame A already misses
                                      // its Update, B still updates, and A's OnDisable and
                                      // OnDestroy come after that; the second frame shows B alone.
                                      w.Destroy(*w.Find("a"));
                                      w.Step(kFrame);
                                      w.Step(kFrame);
                                    },
                                    {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
                                    {"B.Update", "A.OnDisable", "A.OnDestroy", "B.Update"}},
                      LifecycleCase{"PauseAndResumeReachEnabledComponents",
                                    TwoRecorders,
                                    [](engine::World& w) {
                                      // With its object inactive, B receives neither Pause nor
                                      // Resume; its OnDisable is the one entry it adds.
                                      w.Find("b")->SetActive(false);
                                      w.SetApplicationPaused(true);
                                      w.SetApplicationPaused(true);  // a second pause is not repeated
                                      w.SetApplicationPaused(false);
                                    },
                                    {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
                                    {"B.OnDisable", "A.Pause", "A.Resume"}},
                      LifecycleCase{
                          "ShutdownQuitsThenTearsDown",
                          TwoRecorders,
                          [](engine::World& w) { w.Shutdown(); },
                          {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
                          {"A.Quit", "B.Quit", "A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Without a scene load around it, AddComponent itself delivers Awake and OnEnable before
// returning. Start and the first Update then share the next frame.
TEST(Lifecycle, RuntimeComponentGetsAwakeAndEnableAtOnceAndStartsNextFrame) {
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  auto& o = world.CreateObject("o");
  o.AddComponent<Recorder>(log, "R");
  EXPECT_EQ(log, (Log{"R.Awake", "R.OnEnable"}));
  world.Step(kFrame);
  EXPECT_EQ(log, (Log{"R.Awake", "R.OnEnable", "R.Start", "R.Update"}));
}

// B's Start enables A, made before it, and C, made after it: C's turn is still to come in that frame,
// A's has passed, so A starts in the next frame and from then on updates first, in creation order.
TEST(Lifecycle, ComponentsEnabledDuringAStartStartWhenTheirTurnComes) {
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  world.CreateObject("a").AddComponent<Recorder>(log, "A").SetEnabled(false);
  // A is disabled in this frame, so it passes without a Start and leaves A still waiting for one.
  world.Step(kFrame);
  // The lookups happen when Start runs, not here, since object c does not exist yet at this point.
  world.CreateObject("b").AddComponent<StartAction>(log, "B", [&world] {
    world.Find("a")->GetComponent<Recorder>()->SetEnabled(true);
    world.Find("c")->GetComponent<Recorder>()->SetEnabled(true);
  });
  world.CreateObject("c").AddComponent<Recorder>(log, "C").SetEnabled(false);
  // Logs B.Start, A.OnEnable, C.OnEnable, C.Start, B.Update and C.Update. A is enabled but not
  // started, so it gets no Update in this frame.
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(log, (Log{"A.Awake", "A.OnEnable", "A.OnDisable", "B.Awake", "B.OnEnable", "C.Awake",
                      "C.OnEnable", "C.OnDisable", "B.Start", "A.OnEnable", "C.OnEnable", "C.Start",
                      "B.Update", "C.Update", "A.Start", "A.Update", "B.Update", "C.Update"}));
}

// A component that destroys another one from inside its own per-frame step.
class Killer : public engine::Component {
 public:
  // Keeps a reference to the caller's pointer, not a copy, so the victim can be chosen after this
  // component is built. The pointer variable must stay alive for as long as the world is stepped.
  explicit Killer(engine::Component*& victim) : _victim(victim) {}
  void Update() override {
    if (_victim) world().Destroy(*_victim);
    // Clearing the pointer makes the kill happen once; a later Update would otherwise pass on a
    // component that is already gone.
    _victim = nullptr;
  }

 private:
  engine::Component*& _victim;
};

TEST(Lifecycle, ComponentDestroyedDuringUpdateGetsNoFurtherStepsAndGoesAtFrameEnd) {
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  engine::Component* victim = nullptr;
  auto& o = world.CreateObject("o");
  // Added before the victim so that its Update runs first. In the other order V.Update would be
  // logged before the removal.
  o.AddComponent<Killer>(victim);
  victim = &o.AddComponent<Recorder>(log, "V");
  // Drops the Awake and OnEnable that adding V has just logged.
  log.clear();
  world.Step(kFrame);
  // Started before the killer ran? No: Start ran for both, then the killer's Update removed V's.
  EXPECT_EQ(log, (Log{"V.Start", "V.OnDisable", "V.OnDestroy"}));
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  // The Killer is what remains: destroying one component leaves its object and the other
  // components in place.
  EXPECT_EQ(o.components().size(), 1u);
}

TEST(Lifecycle, DestroyedObjectLeavesHierarchyWithItsChildren) {
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  auto& root = world.CreateObject("root");
  auto& mid = root.CreateChild("mid");
  mid.CreateChild("leaf").AddComponent<Recorder>(log, "L");
  // Only mid is named, yet the leaf below it must get its last steps too, which the final log
  // entry shows. The object itself stays readable until the frame ends, so it can still be asked
  // whether it is destroyed.
  world.Destroy(mid);
  EXPECT_TRUE(mid.destroyed());
  EXPECT_EQ(world.Find("root/mid"), nullptr);  // already invisible to lookups
  world.Step(kFrame);
  // The parent's child list is checked only after the step, since the removal takes effect at the
  // frame's end.
  EXPECT_TRUE(root.children().empty());
  EXPECT_EQ(log.back(), "L.OnDestroy");
}

}  // namespace
