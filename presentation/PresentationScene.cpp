/*
 * Builds the scene objects for input, sound and camera movement and connects them by raw pointers.
 * Build first puts MainCamera on the given camera object, because the touch handler, the desktop
 * scrolling and the scroller all receive that pointer, and then calls the helpers for the click
 * overlay, the effects and the music. The mute switches are stored on the GlobalState root, while
 * the camera, touch handler, effects and scroller go back to the caller in one struct of
 * non-owning pointers.
 */
#include "presentation/PresentationScene.h"

#include <exception>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/AudioChannelSwitch.h"
#include "presentation/ClickIndicator.h"
#include "presentation/DesktopScrollInput.h"
#include "presentation/GlobalTouchHandler.h"
#include "presentation/MainCamera.h"
#include "presentation/Scroller.h"
#include "presentation/SoundEffectManager.h"
#include "presentation/SwipeLine.h"
#include "state/GlobalState.h"

namespace {

namespace L = PresentationLayout;

// A clip of assets/sounds; a missing or broken file is logged and leaves that effect silent.
SoundEffectManager::Clip LoadSound(const std::string& name) {
  // The name carries no folder or extension: "dialogOpen" becomes sounds/dialogOpen.wav under the
  // asset directory.
  const auto path = engine::Assets::Directory() / "sounds" / (name + ".wav");
  try {
    return engine::AudioClip::LoadWav(path);
  } catch (const std::exception& e) {
    // A null clip is an accepted result, so one unreadable sound doesn't stop the rest of the
    // scene from being built.
    engine::Log::Warning(e.what());
    return nullptr;
  }
}

// The source, its mute switch and the manager share one object, and the manager plays through the
// source set here.
SoundEffectManager& BuildSoundEffects(engine::World& world, GlobalState& root) {
  engine::GameObject& obj = world.CreateObject("SoundEffects");
  auto& source = obj.AddComponent<engine::AudioSource>();
  source.channel = engine::ChannelEffects;
  root.sfxAudioSource = &obj.AddComponent<AudioChannelSwitch>();
  auto& sounds = obj.AddComponent<SoundEffectManager>();
  sounds.audioSource = &source;
  // Only clips are assigned, so each effect keeps the default volume of 0.5 declared beside it.
  sounds.dialogOpen = LoadSound("dialogOpen");
  sounds.dialogClose = LoadSound("dialogClose");
  sounds.buttonPressed = LoadSound("buttonPressed");
  sounds.collectIdleMoney = LoadSound("collectIdleMoney");
  sounds.constructBuilding = LoadSound("constructBuilding");
  sounds.notPossible = LoadSound("notPossible");
  sounds.booster = LoadSound("booster");
  sounds.megaBoost = LoadSound("megaBoost");
  sounds.firework = LoadSound("firework");
  sounds.pushPackage = LoadSound("pushPackage");
  sounds.coinCollect0 = LoadSound("coinCollect0");
  sounds.coinCollect1 = LoadSound("coinCollect1");
  sounds.coinCollect2 = LoadSound("coinCollect2");
  return sounds;
}

void BuildMusic(engine::World& world, GlobalState& root) {
  engine::GameObject& obj = world.CreateObject("Music");
  auto& music = obj.AddComponent<engine::AudioSource>();
  music.channel = engine::ChannelMusic;
  music.clip = LoadSound("musicLoop");
  // 0.35 against the effects' default of 0.5.
  music.volume = L::MusicVolume;
  music.loop = true;
  music.playOnAwake = true;
  root.musicAudioSource = &obj.AddComponent<AudioChannelSwitch>();
}

ClickIndicator& BuildClickIndicator(engine::World& world, engine::Camera* camera) {
  engine::GameObject& obj = world.CreateObject("ClickIndicator");
  auto& indicator = obj.AddComponent<ClickIndicator>();
  indicator.mainCamera = camera;
  engine::GameObject& mark = obj.CreateChild("Mark");
  // The same value as SwipeLine's default order, which keeps both debug marks over the market.
  mark.sortingOrder = 1000;
  auto& sprite = mark.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::Assets::LoadSprite("debug/click_mark.svg", L::ClickMarkPixelsPerUnit);
  sprite.color = engine::Color::FromRgb(0xFF3030);
  indicator.indicator = &sprite;
  // Has no points yet and therefore draws nothing.
  indicator.swipeIndicator = &obj.CreateChild("Swipe").AddComponent<SwipeLine>();
  return indicator;
}

}  // namespace

// `root` and `dialogs` are kept as pointers by components made here, so both must outlive them.
PresentationSceneObjects PresentationScene::Build(engine::World& world, GlobalState& root,
                                                  DialogRequests& dialogs, engine::GameObject& cameraObject) {
  PresentationSceneObjects made;
  made.camera = &cameraObject.AddComponent<MainCamera>();
  made.camera->root = &root;
  // Fetched, not added: the camera object must already carry its engine::Camera, which the touch
  // handler and the click overlay receive.
  auto* camera = cameraObject.GetComponent<engine::Camera>();

  engine::GameObject& touch = world.CreateObject("TouchHandler");
  made.touchHandler = &touch.AddComponent<GlobalTouchHandler>();
  made.touchHandler->mainCamera = made.camera;
  made.touchHandler->dialogs = &dialogs;
  made.touchHandler->camera = camera;
  auto& desktop = touch.AddComponent<DesktopScrollInput>();
  desktop.mainCamera = made.camera;
  desktop.dialogs = &dialogs;
  // The debug overlay removes itself at its start on a release build.
  made.touchHandler->clickIndicator = &BuildClickIndicator(world, camera);

  made.soundEffects = &BuildSoundEffects(world, root);
  BuildMusic(world, root);

  engine::GameObject& scroller = world.CreateObject("Scroller");
  made.scroller = &scroller.AddComponent<Scroller>();
  made.scroller->mainCamera = made.camera;
  made.scroller->root = &root;
  return made;
}
