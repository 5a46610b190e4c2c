/*
 * Plays effects through the static SoundEffects calls and reads what reached a recording mixer. A
 * call goes to the installed SoundEffectManager, from there to its AudioSource, and ends as an
 * entry in the mixer's played list. The fixture wires this chain together on one object and runs a
 * frame before each test body. Time moves only when a test steps the world, which is how the coin
 * tests set their pauses exactly. The manager is found through global state, so that state is
 * cleared around the tests.
 */
#include "presentation/SoundEffectManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "RecordingMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "state/SoundEffects.h"

using presentationtest::Played;
using presentationtest::RecordingMixer;

namespace {

// Wait multiplies by the same 30, so the two must change together or its seconds come out wrong.
constexpr float kFrame = 1.0f / 30.0f;

// Two samples will do, because the recording mixer looks at the clip's name only.
SoundEffectManager::Clip Named(const char* name) {
  return engine::AudioClip::FromSamples(name, std::vector<float>(2, 0.1f));
}

class SoundEffectsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before the manager is added: adding the component installs it, and a later
    // reset would take it out again.
    engine::InstanceRegistry::ResetAll();
    auto& obj = world.CreateObject("SoundEffects");
    source = &obj.AddComponent<engine::AudioSource>();
    source->mixer = &mixer;
    manager = &obj.AddComponent<SoundEffectManager>();
    manager->audioSource = source;
    manager->dialogOpen = Named("dialogOpen");
    manager->dialogClose = Named("dialogClose");
    manager->buttonPressed = Named("buttonPressed");
    manager->collectIdleMoney = Named("collectIdleMoney");
    manager->constructBuilding = Named("constructBuilding");
    manager->notPossible = Named("notPossible");
    manager->booster = Named("booster");
    manager->megaBoost = Named("megaBoost");
    manager->firework = Named("firework");
    manager->pushPackage = Named("pushPackage");
    manager->coinCollect0 = Named("coinCollect0");
    manager->coinCollect1 = Named("coinCollect1");
    manager->coinCollect2 = Named("coinCollect2");
    world.Step(kFrame);
  }
  // Runs while the world and its manager still exist, since the fixture's members are destroyed
  // only afterwards.
  void TearDown() override { engine::InstanceRegistry::ResetAll(); }

  // Steps the world by whole seconds (frames of 1/30 s).
  void Wait(float seconds) { world.Step(static_cast<int>(seconds * 30.0f + 0.5f), kFrame); }
  std::vector<std::string> PlayedClips() const {
    std::vector<std::string> names;
    for (const auto& p : mixer.played)
      names.push_back(p.clip);
    return names;
  }

  // The world is built from this clock, so the clock must be declared first.
  engine::FakeWallClock wall;
  engine::World world{wall};
  RecordingMixer mixer;
  // Both point at components on an object in the world and are set anew by SetUp.
  engine::AudioSource* source = nullptr;
  SoundEffectManager* manager = nullptr;
};

// Each volume differs from the others and none is 0.5, the default, so a call that read the wrong
// field or ignored its own would show up.
TEST_F(SoundEffectsFixture, EachCallPlaysItsClipOnceAtItsOwnVolumeOnTheEffectsChannel) {
  manager->dialogOpenVolume = 0.1f;
  manager->dialogCloseVolume = 0.2f;
  manager->buttonPressedVolume = 0.3f;
  manager->collectIdleMoneyVolume = 0.4f;
  manager->constructBuildingVolume = 0.6f;
  manager->notPossibleVolume = 0.7f;
  manager->boosterVolume = 0.8f;
  manager->megaBoostVolume = 0.9f;
  manager->fireworkVolume = 1.0f;
  manager->pushPackageVolume = 0.25f;
  manager->coinCollectVolume = 0.35f;
  // Played compares its floats exactly. That works because the same literal is set and expected,
  // and it means the volume must arrive unscaled.
  struct Case {
    std::function<void()> call;
    Played expected;
  };
  const Case cases[] = {
      {SoundEffects::DialogOpen, {"dialogOpen", 0.1f, engine::ChannelEffects}},
      {SoundEffects::DialogClose, {"dialogClose", 0.2f, engine::ChannelEffects}},
      {SoundEffects::ButtonPressed, {"buttonPressed", 0.3f, engine::ChannelEffects}},
      {SoundEffects::CollectIdleMoney, {"collectIdleMoney", 0.4f, engine::ChannelEffects}},
      {SoundEffects::ConstructBuilding, {"constructBuilding", 0.6f, engine::ChannelEffects}},
      {SoundEffects::NotPossible, {"notPossible", 0.7f, engine::ChannelEffects}},
      {SoundEffects::Booster, {"booster", 0.8f, engine::ChannelEffects}},
      {SoundEffects::MegaBoost, {"megaBoost", 0.9f, engine::ChannelEffects}},
      {SoundEffects::Firework, {"firework", 1.0f, engine::ChannelEffects}},
      {SoundEffects::PushPackage, {"pushPackage", 0.25f, engine::ChannelEffects}},
      {SoundEffects::CoinCollect, {"coinCollect0", 0.35f, engine::ChannelEffects}},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the count of one below covers this call alone.
    mixer.played.clear();
    c.call();
    ASSERT_EQ(mixer.played.size(), 1u) << c.expected.clip;
    EXPECT_EQ(mixer.played[0], c.expected);
  }
}

TEST_F(SoundEffectsFixture, DefaultVolumesAreHalf) {
  SoundEffects::Booster();
  SoundEffects::NotPossible();
  ASSERT_EQ(mixer.played.size(), 2u);
  EXPECT_EQ(mixer.played[0].volume, 0.5f);
  EXPECT_EQ(mixer.played[1].volume, 0.5f);
}

TEST_F(SoundEffectsFixture, QuickCoinsRiseThroughTheThreeClipsAndAPauseStartsAgain) {
  // The first coin of a game, then one second apart, then a pause of six seconds.
  SoundEffects::CoinCollect();
  Wait(1);
  SoundEffects::CoinCollect();
  Wait(1);
  SoundEffects::CoinCollect();
  Wait(1);
  SoundEffects::CoinCollect();
  Wait(6);
  SoundEffects::CoinCollect();
  Wait(1);
  SoundEffects::CoinCollect();
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"coinCollect0", "coinCollect1", "coinCollect2",
                                                     "coinCollect2", "coinCollect0", "coinCollect1"}));
}

// Wait rounds to whole frames: 4.9 s gives 147 frames and 5.1 s gives 153, which puts the limit
// between the two.
TEST_F(SoundEffectsFixture, ACoinJustInsideTheLimitKeepsRisingAndOneJustOutsideStartsAgain) {
  SoundEffects::CoinCollect();
  Wait(4.9f);
  SoundEffects::CoinCollect();
  Wait(5.1f);
  SoundEffects::CoinCollect();
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"coinCollect0", "coinCollect1", "coinCollect0"}));
}

TEST_F(SoundEffectsFixture, NothingPlaysWithoutTheChannelOrAClipAndMutingIsTheChannels) {
  manager->booster = nullptr;
  SoundEffects::Booster();
  // The booster has lost its clip above; here the clip is present and the source is missing, so
  // each condition is tried by itself.
  manager->audioSource = nullptr;
  SoundEffects::NotPossible();
  EXPECT_TRUE(mixer.played.empty());
  // Muting is the channel's business: the manager still asks, the mixer stays silent.
  manager->audioSource = source;
  source->SetMute(true);
  SoundEffects::NotPossible();
  // The one entry is the muted call, as the two earlier calls left nothing behind.
  EXPECT_EQ(mixer.played.size(), 1u);
  EXPECT_TRUE(mixer.muted(engine::ChannelEffects));
}

// Does without the fixture, because the first call must find no manager at all.
TEST(SoundEffects, CallsWithoutAManagerDoNothingAndTheManagerUninstallsWhenRemoved) {
  engine::InstanceRegistry::ResetAll();
  SoundEffects::CoinCollect();  // no manager: no effect, no crash
  engine::FakeWallClock wall;
  RecordingMixer mixer;
  {
    engine::World world(wall);
    auto& obj = world.CreateObject("SoundEffects");
    auto& manager = obj.AddComponent<SoundEffectManager>();
    EXPECT_EQ(SoundEffects::Installed(), &manager);
    EXPECT_EQ(SoundEffectManager::Instance(), &manager);
    world.Destroy(obj);
    // The uninstalling is checked only after a frame has run past the Destroy.
    world.Step(kFrame);
    EXPECT_EQ(SoundEffects::Installed(), nullptr);
  }
  // By now the world is gone too, and the static call must still find nothing to use.
  SoundEffects::NotPossible();
  EXPECT_EQ(SoundEffectManager::Instance(), nullptr);
}

}  // namespace
