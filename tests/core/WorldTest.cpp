#include <gtest/gtest.h>

#include <algorithm>

#include "Recorder.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/World.h"
#include "platform/core/WorldRegistry.h"

using coretest::Log;
using coretest::Recorder;

namespace {

// The tests using this depend on how many steps are made, not on how long a step is.
constexpr float kFrame = 1.0f / 30.0f;

TEST(World, HierarchyPositionsAndLookups) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  auto& market = world.CreateObject("Market");
  market.SetLocalPosition({0, 10, 0});
  auto& slot = market.CreateChild("Slot");
  slot.SetLocalPosition({1, 2, 3});
  // A world position is the parent's plus the local one: (0, 10, 0) + (1, 2, 3) = (1, 12, 3).
  // Setting the world position goes the other way, so the origin becomes (0, -10, 0) below Market.
  EXPECT_EQ(slot.position(), (engine::Vector3{1, 12, 3}));
  slot.SetPosition({0, 0, 0});
  EXPECT_EQ(slot.localPosition(), (engine::Vector3{0, -10, 0}));
  EXPECT_EQ(world.Find("Market/Slot"), &slot);
  EXPECT_EQ(slot.Path(), "Market/Slot");
  EXPECT_EQ(world.Find("Market/None"), nullptr);

  auto& other = world.CreateObject("Other");
  // Keeping the world position means that the local one is worked out again for the new parent.
  // The slot must also leave Market's child list, or it would be in the tree twice.
  slot.SetParent(&other, /*keepWorldPosition=*/true);
  EXPECT_EQ(slot.position(), (engine::Vector3{0, 0, 0}));
  EXPECT_TRUE(market.children().empty());
  other.SetParent(&slot);  // would be a cycle: refused
  EXPECT_EQ(other.parent(), nullptr);
}

TEST(World, SiblingOrderPutsDialogsInFront) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  auto& canvas = world.CreateObject("Canvas");
  auto& a = canvas.CreateChild("A");
  auto& b = canvas.CreateChild("B");
  auto& c = canvas.CreateChild("C");
  // A, B, C becomes B, C, A, and index 0 then moves A back to the front.
  a.SetAsLastSibling();
  EXPECT_EQ(canvas.children(), (std::vector<engine::GameObject*>{&b, &c, &a}));
  a.SetSiblingIndex(0);
  EXPECT_EQ(a.siblingIndex(), 0);
}

TEST(World, SceneLoadReplacesSceneAtFrameEndAndKeepsPersistentObjects) {
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  world.RegisterScene("Scenes/Start", [&](engine::World& w) {
    auto& keeper = w.CreateObject("Variant");
    keeper.AddComponent<Recorder>(log, "Keep");
    w.DontDestroyOnLoad(keeper);
    w.CreateObject("Decider").AddComponent<Recorder>(log, "Start");
  });
  world.RegisterScene("Scenes/Base", [&](engine::World& w) {
    w.CreateObject("Market").AddComponent<Recorder>(log, "Market");
  });
  world.LoadScene("Scenes/Start");
  // By the end of this step the start scene is live and its components have had their Start, which
  // is why the next frame logs just Update for them.
  world.Step(kFrame);
  auto load = world.LoadSceneAsync("Scenes/Base");
  EXPECT_FALSE(load->isDone);
  log.clear();
  world.Step(kFrame);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(world.activeScene(), "Scenes/Base");
  // The old scene still gets its Update before it is torn down, and the new one is built within
  // the same step. Market is awake and enabled but has no Start or Update yet; those wait for a
  // later frame. Keep shows no OnDisable or OnDestroy because its object was marked with
  // DontDestroyOnLoad.
  EXPECT_EQ(log, (Log{"Keep.Update", "Start.Update", "Start.OnDisable", "Start.OnDestroy", "Market.Awake",
                      "Market.OnEnable"}));
  EXPECT_NE(world.Find("Variant"), nullptr);
  EXPECT_EQ(world.Find("Decider"), nullptr);
  // An unregistered scene name fails at the call itself, not at the end of a frame.
  EXPECT_THROW(world.LoadSceneAsync("Scenes/Missing"), std::invalid_argument);
}

TEST(World, RunUntilStopsWhenConditionHolds) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  // The first argument is the most frames to run. The condition ends this call at frame 7; the
  // next one uses up its 3 frames, returns false and leaves the count at 10.
  EXPECT_TRUE(world.RunUntil(100, kFrame, [&] { return world.clock().frameCount() == 7; }));
  EXPECT_EQ(world.clock().frameCount(), 7);
  EXPECT_FALSE(world.RunUntil(3, kFrame, [] { return false; }));
  EXPECT_EQ(world.clock().frameCount(), 10);
}

TEST(World, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  world.CreateObject("a").AddComponent<Recorder>(log, "A");
  auto& hidden = world.CreateObject("b");
  hidden.AddComponent<Recorder>(log, "B");
  hidden.SetActive(false);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
}

// A host that quits after a given number of polls and sends the app to the background once in
// between: on its second poll, back once the loop has waited on it `waitsInBackground` times.
class ScriptedHost : public engine::Host {
 public:
  bool PollEvents(engine::World& world) override {
    ++polls;
    if (polls == 2) world.SetApplicationPaused(true);
    if (world.inBackground() && waits == waitsInBackground) world.SetApplicationPaused(false);
    return polls <= lastPoll;
  }
  void WaitForEvents(engine::World& world) override {
    EXPECT_TRUE(world.inBackground());
    ++waits;
  }
  int polls = 0;
  int waits = 0;
  int waitsInBackground = 0;
  int lastPoll = 4;
};

// Fixed frames that count how often the loop restarted their beat.
class CountingTimer : public engine::FrameTimer {
 public:
  explicit CountingTimer(float step) : _step(step) {}
  float NextFrame(int) override { return _step; }
  void Restart() override { ++restarts; }
  int restarts = 0;

 private:
  float _step;
};

TEST(FrameLoop, RunsUntilHostQuitsThenShutsDown) {
  engine::FakeWallClock wall;
  Log log;  // outlives the world, whose teardown still reports
  engine::World world(wall);
  world.CreateObject("o").AddComponent<Recorder>(log, "R");
  engine::FixedFrameTimer timer(0.5f);
  ScriptedHost host;
  engine::FrameLoop loop(world, timer, host);
  // Poll 2 goes to the background and comes back within the same poll (as the market bot leaves), so
  // its frame still runs.
  EXPECT_EQ(loop.Run(), 4);
  EXPECT_DOUBLE_EQ(world.clock().time().seconds, 2.0);
  EXPECT_EQ(log, (Log{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.Pause", "R.Resume", "R.Update",
                      "R.Update", "R.Update", "R.Quit", "R.OnDisable", "R.OnDestroy"}));
  EXPECT_TRUE(world.roots().empty());
}

TEST(FrameLoop, InTheBackgroundNoFrameRunsAndTheLoopWaitsOnTheHost) {
  engine::FakeWallClock wall;
  Log log;
  engine::World world(wall);
  world.CreateObject("o").AddComponent<Recorder>(log, "R");
  CountingTimer timer(0.5f);
  ScriptedHost host;
  host.waitsInBackground = 3;
  host.lastPoll = 8;
  engine::FrameLoop loop(world, timer, host);
  // Poll 1 a frame; poll 2 to the background, then a wait after it and after polls 3 and 4, none of
  // them with a frame; poll 5 back, frames at polls 5 to 8.
  EXPECT_EQ(loop.Run(), 5);
  EXPECT_EQ(host.waits, 3);
  EXPECT_EQ(loop.backgroundWakeups(), 3);
  EXPECT_EQ(timer.restarts, 1) << "the first frame after the pause starts a new beat";
  EXPECT_DOUBLE_EQ(world.clock().time().seconds, 5 * 0.5);
  const Log expected{"R.Awake",  "R.OnEnable",  "R.Start",    "R.Update", "R.Pause",
                     "R.Resume", "R.Update",    "R.Update",   "R.Update", "R.Update",
                     "R.Quit",   "R.OnDisable", "R.OnDestroy"};
  EXPECT_EQ(log, expected);
}

TEST(FrameLoop, AVideoPausesWithoutStoppingTheFramesAndTheBackgroundStopsThemDuringIt) {
  using Reason = engine::World::PauseReason;
  engine::FakeWallClock wall;
  Log log;
  engine::World world(wall);
  world.CreateObject("o").AddComponent<Recorder>(log, "R");
  engine::FixedFrameTimer timer(0.5f);
  // Each poll applies the next step: the video starts, the window is minimised and restored during
  // it, the video ends.
  struct Steps : engine::Host {
    bool PollEvents(engine::World& w) override {
      switch (++polls) {
        case 2:
          w.SetApplicationPaused(true, Reason::video);
          break;
        case 3:
          w.SetApplicationPaused(true);
          break;
        case 5:
          w.SetApplicationPaused(false);
          break;
        case 6:
          w.SetApplicationPaused(false, Reason::video);
          break;
        default:
          break;
      }
      return polls <= 7;
    }
    int polls = 0;
  } host;
  engine::FrameLoop loop(world, timer, host);
  // Frames at polls 1, 2 (the video's), 5 (still the video's), 6 and 7; none at 3 and 4.
  EXPECT_EQ(loop.Run(), 5);
  // One pause and one resume: the components hear the first reason begin and the last one end.
  EXPECT_EQ(std::count(log.begin(), log.end(), "R.Pause"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "R.Resume"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "R.Update"), 5);
}

TEST(FrameLoop, StopsAtFrameLimitOrQuitRequest) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  engine::FixedFrameTimer timer;
  ScriptedHost host;
  // From -100 the host agrees to 104 polls and its pause is far off, so the frame limit or the
  // quit request is what stops the loop.
  host.polls = -100;
  engine::FrameLoop loop(world, timer, host);
  EXPECT_EQ(loop.Run(3), 3);
  // The world keeps the request, so even a newly made loop runs no frame.
  world.RequestQuit();
  EXPECT_EQ(engine::FrameLoop(world, timer, host).Run(), 0);
}

}  // namespace

namespace {

// Looks up a sibling component in Awake, as templates' parts do.
class NeedsPartner : public engine::Component {
 public:
  // The Recorder sits on a child that is created after this component is added. Waking straight
  // from AddComponent would find nothing and leave partnerFound false.
  void Awake() override { partnerFound = gameObject().GetComponentInChildren<Recorder>() != nullptr; }
  bool partnerFound = false;
};

TEST(World, TemplateComponentsWakeOnceTheWholeObjectIsBuilt) {
  engine::FakeWallClock wall;
  Log log;
  engine::World world(wall);
  auto& parent = world.CreateObject("Visitors");
  const engine::Prefab visitor = [&](engine::GameObject& o) {
    o.AddComponent<NeedsPartner>();
    o.CreateChild("Body").AddComponent<Recorder>(log, "Body");
    EXPECT_TRUE(log.empty());  // nothing wakes while the template is being built
  };
  auto& made = world.Instantiate(visitor, "Visitor", &parent);
  EXPECT_TRUE(made.GetComponent<NeedsPartner>()->partnerFound);
  EXPECT_EQ(made.parent(), &parent);
  EXPECT_EQ(log, (Log{"Body.Awake", "Body.OnEnable"}));
  world.Step(kFrame);
  EXPECT_EQ(log.back(), "Body.Update");
}

// Two worlds (a game and a tool's preview, or two tests) share no screen and no registry.
TEST(World, ScreenAndRegistriesBelongToTheirWorld) {
  engine::FakeWallClock wall;
  engine::World game(wall), preview(wall);
  game.screen().SetSize(1080, 1920);
  game.screen().SetSleepAllowed(false);
  // A new world's screen starts at width 540 with sleep allowed; values set on the other world
  // must not show here.
  EXPECT_EQ(preview.screen().width(), 540);
  EXPECT_TRUE(preview.screen().sleepAllowed());
  int a = 0, b = 0;
  engine::WorldRegistry<int>::Add(game, &a);
  engine::WorldRegistry<int>::Add(game, &a);  // once only
  engine::WorldRegistry<int>::Add(preview, &b);
  EXPECT_EQ(engine::WorldRegistry<int>::Of(game), (std::vector<int*>{&a}));
  EXPECT_EQ(engine::WorldRegistry<int>::Of(preview), (std::vector<int*>{&b}));
  engine::WorldRegistry<int>::Remove(game, &a);
  EXPECT_TRUE(engine::WorldRegistry<int>::Of(game).empty());
}

}  // namespace
