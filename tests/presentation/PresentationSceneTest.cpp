// The presentation's part of the market scene: its sounds load from the game's own clips, the root's
// mute settings reach both channels, and the desktop's wheel and keys scroll the camera.

#include "presentation/PresentationScene.h"

#include <gtest/gtest.h>

#include "MarketTouchFixture.h"
#include "RecordingMixer.h"
#include "platform/audio/AudioSource.h"
#include "presentation/SoundEffectManager.h"
#include "state/SoundEffects.h"

namespace presentationtest {
namespace {

class PresentationSceneTest : public MarketTouchFixture {
 protected:
  PresentationSceneTest() { engine::InstanceSlot<engine::AudioMixer>::Install(&mixer); }

  // The market's part as the market builder makes it (root, anchors, camera), then ours.
  void BuildScene(int workshops = 4) {
    world->RegisterScene("Scenes/Presentation", [this, workshops](engine::World& w) {
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>();
      root = &w.CreateObject("GlobalState").AddComponent<GlobalState>();
      buildings = &w.CreateObject("Buildings");
      root->buildingAnchor = buildings;
      for (int s = 0; s < workshops; ++s)
        AddWorkshop(w, s, 15.0f - 5.0f * static_cast<float>(s));
      engine::GameObject& cam = w.CreateObject("Main Camera");
      cam.tag = "MainCamera";
      cam.SetPosition({0, 10, -10});
      cam.AddComponent<engine::Camera>().orthographicSize = 8.0f;
      cam.AddComponent<engine::PixelPerfectCamera>();
      made = PresentationScene::Build(w, *root, dialogs, cam);
      camera = made.camera;
    });
    world->LoadScene("Scenes/Presentation");
    world->Step(kFrame);
  }
  void Settle() {
    world->RunUntil(200, kFrame, [&] { return !camera->scrollingToTarget(); });
  }
  // Feeds wheel steps and keys for the next frame, then runs the scroll out.
  void Navigate(float wheel, std::vector<engine::Input::NavigationKey> keys = {}) {
    input.AddWheel(wheel);
    for (auto k : keys)
      input.PressKey(k);
    input.BeginFrame(0.0);
    world->Step(kFrame);
    input.BeginFrame(0.0);
    Settle();
  }

  RecordingMixer mixer;
  PresentationSceneObjects made;
};

TEST_F(PresentationSceneTest, EveryEffectHasItsOwnShortUnclippedClipAndTheMusicLoops) {
  BuildScene();
  ASSERT_NE(made.soundEffects, nullptr);
  const SoundEffectManager& s = *made.soundEffects;
  const SoundEffectManager::Clip clips[] = {
      s.dialogOpen,   s.dialogClose,  s.buttonPressed, s.collectIdleMoney, s.constructBuilding,
      s.notPossible,  s.booster,      s.megaBoost,     s.firework,         s.pushPackage,
      s.coinCollect0, s.coinCollect1, s.coinCollect2};
  for (const auto& clip : clips) {
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.04f) << clip->name();
    EXPECT_LE(clip->length(), 1.5f) << clip->name();  // effects stay short
    float peak = 0.0f;
    for (float v : clip->samples())
      peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f) << clip->name();   // audible
    EXPECT_LT(peak, 0.95f) << clip->name();  // headroom: nothing clips when a few overlap the music
  }
  ASSERT_EQ(mixer.music.size(), 1u);
  EXPECT_EQ(mixer.music[0].clip, "musicLoop");
  EXPECT_TRUE(mixer.looping);
  SoundEffects::ConstructBuilding();
  ASSERT_EQ(mixer.played.size(), 1u);
  EXPECT_EQ(mixer.played[0].clip, "constructBuilding");
}

struct MuteCase {
  bool music;
  bool sfx;
};
class MuteSettingsTest : public PresentationSceneTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(MuteSettingsTest, TheSettingsMuteMusicAndEffectsEachOnItsChannel) {
  const MuteCase c = GetParam();
  shared->gameData.musicEnabled = c.music;
  shared->gameData.sfxEnabled = c.sfx;
  BuildScene();
  EXPECT_EQ(mixer.muted(engine::ChannelMusic), !c.music);
  EXPECT_EQ(mixer.muted(engine::ChannelEffects), !c.sfx);
  // The settings dialog's switches go through the same sources.
  root->musicAudioSource->SetMute(c.music);
  root->sfxAudioSource->SetMute(c.sfx);
  EXPECT_EQ(mixer.muted(engine::ChannelMusic), c.music);
  EXPECT_EQ(mixer.muted(engine::ChannelEffects), c.sfx);
}

INSTANTIATE_TEST_SUITE_P(Settings, MuteSettingsTest,
                         ::testing::Values(MuteCase{true, true}, MuteCase{false, true}, MuteCase{true, false},
                                           MuteCase{false, false}));

TEST_F(PresentationSceneTest, WheelAndKeysScrollTheColumnWithinItsLimits) {
  BuildScene();  // limits: -5 (last workshop at 0) to 19
  Navigate(-1.0f);
  EXPECT_FLOAT_EQ(CameraY(), StartY - 2.0f);
  Navigate(-2.0f);
  EXPECT_FLOAT_EQ(CameraY(), StartY - 6.0f);
  Navigate(0, {engine::Input::KeyUp});
  EXPECT_FLOAT_EQ(CameraY(), StartY - 5.0f);
  Navigate(0, {engine::Input::KeyPageDown});
  EXPECT_FLOAT_EQ(CameraY(), StartY - 5.0f - 12.8f);
  Navigate(0, {engine::Input::KeyPageDown});
  EXPECT_FLOAT_EQ(CameraY(), camera->scrollMin());
  Navigate(0, {engine::Input::KeyHome});
  EXPECT_FLOAT_EQ(CameraY(), camera->scrollMax());
  Navigate(0, {engine::Input::KeyEnd});
  EXPECT_FLOAT_EQ(CameraY(), -5.0f);
  Navigate(100.0f);
  EXPECT_FLOAT_EQ(CameraY(), StartY);
  // Not while a dialog is open.
  dialogs.isModalOpen = true;
  Navigate(-3.0f, {engine::Input::KeyEnd});
  EXPECT_FLOAT_EQ(CameraY(), StartY);
}

TEST_F(PresentationSceneTest, QuickWheelStepsAddUpAndAWheelStopsCoasting) {
  BuildScene();
  input.AddWheel(-1.0f);
  input.BeginFrame(0.0);
  world->Step(kFrame);
  input.AddWheel(-1.0f);
  input.BeginFrame(0.0);
  world->Step(kFrame);
  input.BeginFrame(0.0);
  Settle();
  EXPECT_FLOAT_EQ(CameraY(), StartY - 4.0f);

  // A fling, then a wheel step: the camera scrolls from where it was, it does not coast on.
  engine::TouchScript script;
  script.Drag(0, 0, ScreenOf(3.5f, 10.0f, CameraY()), ScreenOf(3.5f, 12.0f, CameraY()), 2);
  Play(script, 0);
  ASSERT_NE(camera->scrollVelocity(), 0.0f);
  input.AddWheel(1.0f);
  input.BeginFrame(0.0);
  world->Step(kFrame);
  EXPECT_EQ(camera->scrollVelocity(), 0.0f);
  const float before = CameraY();
  input.BeginFrame(0.0);
  Settle();
  EXPECT_FLOAT_EQ(CameraY(), before + 2.0f);
}

}  // namespace
}  // namespace presentationtest
