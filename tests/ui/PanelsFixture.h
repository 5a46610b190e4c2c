#pragma once
// The real market scene, headless, driven by touch scripts: workshops built by the root, the balance
// set by hand, taps on scene objects (by their collider) and on interface elements (by their rectangle).

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "economy/PseudoCash.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "presentation/MainCamera.h"
#include "state/BuildingData.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/PauseSequence.h"
#include "state/SharedState.h"
#include "ui/DialogRouter.h"

// The middle of an interface element on the screen (origin bottom left).
inline engine::Vector2 ScreenCentre(const engine::Graphic& g) {
  const engine::Canvas* canvas = engine::Canvas::Of(g.gameObject());
  const engine::Rect r = g.canvasRect();
  const float s = canvas->scaleFactor();
  return {(r.x + r.width / 2) * s, (r.y + r.height / 2) * s};
}

// One finger's tap at a screen point, played through the input as the window would, then `frames`
// more frames so the tap's effects have run.
inline void PlayTap(engine::World& world, engine::Input& input, engine::Vector2 screen, float frame,
                    int frames) {
  engine::TouchScript tap;
  tap.Tap(0, 0, screen);
  tap.Run(world, input, frame, 1);
  input.BeginFrame((tap.lastFrame() + 2) * static_cast<double>(frame));
  world.Step(frames, frame);
}

// These runs play a market after the tutorial: it would hold the taps in its story.
inline app::SceneOptions NoTutorial() {
  app::SceneOptions o;
  o.tutorial = false;
  return o;
}

class RecordingMixer final : public engine::AudioMixer {
 public:
  void PlayOneShot(std::shared_ptr<const engine::AudioClip> clip, float /*volume*/,
                   engine::AudioChannel /*channel*/) override {
    // A null clip is recorded as an empty name, so the call still counts.
    played.push_back(clip ? clip->name() : "");
  }
  void PlayMusic(std::shared_ptr<const engine::AudioClip> /*clip*/, float /*volume*/,
                 bool /*loop*/) override {}
  bool Played(const std::string& name) const {
    for (const auto& p : played)
      if (p == name) return true;
    return false;
  }
  std::vector<std::string> played;
};

class PanelsFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 30.0f;

  PanelsFixture()
      : _dir(std::filesystem::temp_directory_path() / ("bazaar-panels-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(&shared);
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::AudioMixer>::Install(&mixer);
  }
  ~PanelsFixture() override {
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
    std::filesystem::remove_all(_dir);
  }
  void Start() {
    app::RegisterScenes(world, NoTutorial());
    world.LoadScene(app::StartScenePath);
    ASSERT_TRUE(world.RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    world.Step(10, kFrame);
  }
  GlobalState& root() { return *GlobalState::Instance(); }
  DialogRouter& dialogs() { return *world.FindObjectOfType<DialogRouter>(); }
  PauseSequence& pauseSequence() { return *world.FindObjectOfType<PauseSequence>(); }
  GameData& data() { return *root().gameData(); }
  void SetBalance(const PseudoCash& amount) { data().SetBalance(amount); }
  void Build(int slot, BuildingType type, int level = 1) {
    ASSERT_TRUE(root().AddBuilding(BuildingData(slot, type, level, {1, 1, 1, 1, 1}, 0, 0), false));
    world.Step(5, kFrame);
  }
  void Play(const engine::TouchScript& script) {
    script.Run(world, input, kFrame, 1);
    input.BeginFrame((script.lastFrame() + 2) * static_cast<double>(kFrame));
    world.Step(2, kFrame);
  }
  void TapAt(engine::Vector2 screen) {
    engine::TouchScript tap;
    tap.Tap(0, 0, screen);
    Play(tap);
  }
  // The middle of a collider on the screen.
  engine::Vector2 ScreenOf(const engine::BoxCollider2D& box) {
    const engine::Box2D b = box.worldBox();
    const engine::Camera* camera = engine::Camera::Main(world);
    return camera->WorldToScreenPoint({(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, 0}).xy();
  }
  engine::Vector2 ScreenOf(const engine::Graphic& g) { return ScreenCentre(g); }
  void Tap(const engine::Graphic& g) { TapAt(ScreenOf(g)); }
  void Tap(const engine::BoxCollider2D& box) { TapAt(ScreenOf(box)); }
  void PressBack() {
    engine::TouchScript back;
    back.Key(0, engine::Input::KeyBack);
    Play(back);
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  SharedState shared;
  engine::Input input;
  RecordingMixer mixer;
  engine::FakeWallClock wall;
  // Declared after the clock it is built with, and last, so it is destroyed before the services
  // above.
  engine::World world{wall};
};
