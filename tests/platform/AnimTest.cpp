/*
 * Checks state machines, frame sequences and particles against numbers worked out by hand from the
 * time steps. The animator tests share one small controller and mostly call Advance directly, so
 * each step has an exact length. The player and particle tests step a whole world on a fake clock
 * instead, which takes the components through their normal per-frame update.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/FrameSequence.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
namespace {

// Side Idle is the hub: a bool leads to Walk and back, while Celebrate and Collect play once and
// return when they reach their exit time.
std::shared_ptr<AnimatorController> VisitorController() {
  auto c = std::make_shared<AnimatorController>();
  c->State("Side Idle", 1.0f)
      .State("Walk", 0.5f)
      .State("Celebrate", 2.0f, /*loop=*/false)
      .State("Collect", 0.3f, false)
      .Parameter("walking", ParameterBool)
      .Parameter("emotion", ParameterInt)
      .Parameter("MoneyCollect", ParameterTrigger);
  // The values after the conditions are the exit-time flag, the exit time and the blend length.
  // Walk therefore reacts to the bool at once but takes 0.25 s to blend out, while an empty
  // condition list leaves the exit time alone to decide.
  c->Transition({"Side Idle", "Walk", {{"walking", AnimatorCondition::If}}})
      .Transition({"Walk", "Side Idle", {{"walking", AnimatorCondition::IfNot}}, false, 1.0f, 0.25f})
      .Transition({"Side Idle", "Celebrate", {{"emotion", AnimatorCondition::Equals, 2}}})
      .Transition({"Celebrate", "Side Idle", {}, true, 1.0f})
      .Transition({"", "Collect", {{"MoneyCollect", AnimatorCondition::If}}})
      .Transition({"Collect", "Side Idle", {}, true, 1.0f});
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    animator = &world.CreateObject("Visitor").AddComponent<Animator>();
    animator->controller = VisitorController();
    // A step of zero length settles the animator in Side Idle without using up time, before a test
    // reads State() or hooks onStateChanged.
    animator->Advance(0);
  }
  std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }
  // The world is built on the clock, so the clock has to come first.
  FakeWallClock clock;
  World world{clock};
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolTransitionsAndTimedBlend) {
  EXPECT_EQ(State(), "Side Idle");
  animator->SetBool("walking", true);
  animator->Advance(0.1f);
  EXPECT_EQ(State(), "Walk");
  // Walk is 0.5 s long, so 0.6 / 0.5 gives 1.2. The 0.1 s step that made the switch does not count
  // towards Walk.
  animator->Advance(0.6f);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.2f, 1e-5f);  // looping keeps counting
  animator->SetBool("walking", false);
  animator->Advance(0.1f);  // the blend starts: Walk is still the current state
  EXPECT_EQ(State(), "Walk");
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetNextAnimatorStateInfo()->name, "Side Idle");
  animator->Advance(0.2f);
  EXPECT_EQ(State(), "Walk");
  animator->Advance(0.1f);  // 0.3 s >= 0.25 s blend
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Side Idle"));
  EXPECT_FALSE(animator->IsInTransition());
  // Side Idle already runs during the blend: 0.2 + 0.1 s of its 1 s length gives 0.3, so it does
  // not restart when it becomes the current state.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f, 1e-5f);
}

TEST_F(AnimatorTest, ExitTimeIntConditionAndTriggersFromAnyState) {
  // A value other than 2 must not satisfy the Equals condition.
  animator->SetInteger("emotion", 1);
  animator->Advance(0.1f);
  EXPECT_EQ(State(), "Side Idle");
  animator->SetInteger("emotion", 2);
  animator->Advance(0.1f);
  EXPECT_EQ(State(), "Celebrate");
  // Reset while Celebrate is still playing, so that the return to Side Idle does not lead straight
  // back into it. The state stays, because only its exit time ends it: 1.9 of 2 s is 0.95, just
  // short of 1.
  animator->SetInteger("emotion", 0);
  animator->Advance(1.9f);
  EXPECT_EQ(State(), "Celebrate");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.95f, 1e-5f);
  animator->Advance(0.2f);  // a non-looping state holds at 1 and leaves at its exit time
  EXPECT_EQ(State(), "Side Idle");

  animator->SetTrigger("MoneyCollect");
  animator->Advance(0.01f);
  EXPECT_EQ(State(), "Collect");
  EXPECT_FALSE(animator->GetBool("MoneyCollect"));  // used up by the transition
  // Collect lasts 0.3 s, so this step passes its exit time.
  animator->Advance(0.31f);
  EXPECT_EQ(State(), "Side Idle");
  animator->Advance(0.5f);
  EXPECT_EQ(State(), "Side Idle");  // the trigger does not fire twice
}

TEST_F(AnimatorTest, PlayJumpsToANamedStateAtATime) {
  std::vector<std::string> entered;
  animator->onStateChanged = [&](const std::string& s) { entered.push_back(s); };
  // The start time is a fraction of the length: 0.5 is 1 s into the 2 s state, which leaves 1 s to
  // play.
  animator->Play("Celebrate", 0.5f);
  EXPECT_EQ(State(), "Celebrate");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
  // An unknown name leaves the state as it is and reports no change, which the list of entered
  // states at the end confirms.
  animator->Play("No Such State");
  EXPECT_EQ(State(), "Celebrate");
  // Frame-driven: Update advances by the frame time.
  world.Step(31, 1.0f / 30.0f);  // a little over one more second: past the exit time
  EXPECT_EQ(State(), "Side Idle");
  EXPECT_EQ(entered, (std::vector<std::string>{"Celebrate", "Side Idle"}));
}

TEST(FrameSequenceTest, LoopsOrHoldsTheLastFrameAtThirtyFramesPerSecond) {
  FrameSequence seq;
  for (int i = 0; i < 4; ++i)
    seq.frames.push_back(Sprite::White());
  struct Case {
    bool loop;
    float seconds;
    int frame;
    bool finished;
  };
  // The frame is the number of whole thirtieths of a second passed. A loop wraps it, so 9 with
  // four frames shows frame 1; otherwise it is held at 3. The last frame gets its full time, so a
  // single run is finished at 4/30 s, not at 3/30 s. Negative time shows frame 0.
  const Case cases[] = {
      {true, 0.0f, 0, false},      {true, 1 / 30.0f, 1, false}, {true, 3.5f / 30, 3, false},
      {true, 4 / 30.0f, 0, false}, {true, 9 / 30.0f, 1, false}, {false, 3 / 30.0f, 3, false},
      {false, 4 / 30.0f, 3, true}, {false, 10.0f, 3, true},     {false, -1.0f, 0, false},
  };
  for (const auto& c : cases) {
    seq.loop = c.loop;
    EXPECT_EQ(seq.FrameAt(c.seconds), c.frame) << c.loop << " " << c.seconds;
    EXPECT_EQ(seq.FinishedAt(c.seconds), c.finished) << c.loop << " " << c.seconds;
  }
  // An empty sequence gives index 0 rather than failing, so a caller still has to check that there
  // is a frame to show.
  EXPECT_EQ(FrameSequence{}.FrameAt(1.0f), 0);
}

TEST(FrameSequenceTest, PlayerShowsFramesOnTheSpriteRendererAndReportsTheEnd) {
  FakeWallClock clock;
  World world(clock);
  GameObject& o = world.CreateObject("Coin");
  auto& sr = o.AddComponent<SpriteRenderer>();
  auto& player = o.AddComponent<FrameSequencePlayer>();
  // The checks below compare sprite pointers, not pixels, so each frame needs its own sprite
  // object.
  std::vector<std::shared_ptr<const Sprite>> frames{Sprite::White(),
                                                    Sprite::FromImage("b", SourceImage::White()),
                                                    Sprite::FromImage("c", SourceImage::White())};
  player.sequence.frames = frames;
  player.sequence.loop = false;
  int finished = 0;
  player.onFinished = [&] { ++finished; };
  world.Step(1.0f / 30.0f);  // starts at frame 0 and advances one frame time
  EXPECT_EQ(sr.sprite, frames[1]);
  // Six steps in all run well past the three frames. The last one stays on show and the callback
  // still comes just once.
  world.Step(5, 1.0f / 30.0f);
  EXPECT_EQ(sr.sprite, frames[2]);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(player.isPlaying());
}

TEST(ParticleTest, EmitsAtItsRateWithinItsCapAndDiesOutAfterStopping) {
  FakeWallClock clock;
  World world(clock);
  GameObject& o = world.CreateObject("Sparkles");
  o.SetPosition({1, 2, 0});
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.emissionRate = 30.0f;
  ps.startLifetime = 0.5f;
  ps.gravity = 9.8f;
  // 30 per second over 0.1 s.
  world.Step(10, 0.01f);  // 0.1 s: 3 particles
  EXPECT_EQ(ps.particleCount(), 3);
  world.Step(100, 0.01f);  // lifetime 0.5 s at 30 per second: about 15 alive
  // One particle of leeway, as births and deaths need not fall on the same step.
  EXPECT_NEAR(ps.particleCount(), 15, 1);
  for (const auto& p : ps.particles())
    EXPECT_LT(p.age, 0.5f);

  ps.maxParticles = 5;
  ps.Clear();
  // The cap also limits a direct burst: 50 are asked for and 5 appear.
  ps.Emit(50);
  EXPECT_EQ(ps.particleCount(), 5);

  ps.Stop();
  // 0.6 s outlasts the 0.5 s lifetime, so the particles emitted before the stop have all expired.
  world.Step(60, 0.01f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isAlive());

  // The same seed replays the same particles.
  auto positions = [&](std::uint32_t seed) {
    // Old particles go first and the seed is set before emitting, so the result depends on the
    // seed alone. Three particles stay below the cap of 5 set above.
    ps.Clear();
    ps.SetSeed(seed);
    ps.Emit(3);
    ps.Simulate(0.1f);
    std::vector<float> out;
    for (const auto& p : ps.particles())
      out.push_back(p.position.x);
    return out;
  };
  // Exact float comparison is intended: a replay has to match to the last bit.
  EXPECT_EQ(positions(7), positions(7));
  EXPECT_NE(positions(7), positions(8));
}

}  // namespace
}  // namespace engine
