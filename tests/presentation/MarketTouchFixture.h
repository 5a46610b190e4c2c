#pragma once
// A tiny market for touch and camera tests: the scene root with a workshop anchor, the scrolling
// camera on a 540 x 960 screen (60 pixels per unit, looking at y 19 at the start), the touch
// dispatcher reading a test input, and receivers that log the handler calls they get.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <memory>
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/TouchReceiver.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "presentation/GlobalTouchHandler.h"
#include "presentation/MainCamera.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/Tracking.h"
#include "tests/support/DialogRequestLog.h"

namespace presentationtest {

inline constexpr float kFrame = 1.0f / 30.0f;

// Logs "<name> <handler>" for every handler call.
class LoggingReceiver : public engine::Component, public engine::TouchReceiver {
 public:
  LoggingReceiver(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
  void OnTouchDown() override { _log.push_back(_name + " down"); }
  void OnTouchOver() override { _log.push_back(_name + " over"); }
  void OnTouchUp() override { _log.push_back(_name + " up"); }
  void OnTouchPressed() override { _log.push_back(_name + " pressed"); }

 private:
  std::string _name;
  std::vector<std::string>& _log;
};

// A workshop as the root finds it (by slot under the anchor) that also takes taps.
class FakeWorkshop final : public LoggingReceiver, public BuildingInterface {
 public:
  FakeWorkshop(int slot, std::vector<std::string>& log) : LoggingReceiver("workshop", log), _slot(slot) {}
  int BuildingSlot() const override { return _slot; }

 private:
  int _slot;
};

class EventLog final : public TrackingSink {
 public:
  void OnEvent(const TrackingEvent& event) override {
    std::string line(event.name);
    if (line == "Scrolled" && !event.parameters.empty())
      if (const float* y = std::get_if<float>(&event.parameters.back().value)) scrolledAt.push_back(*y);
    names.push_back(std::move(line));
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& s : names)
      n += s == name;
    return n;
  }
  std::vector<std::string> names;
  std::vector<float> scrolledAt;
};

// The run's shared state and a world on a fake wall clock, reset between tests.
class StateFixture : public ::testing::Test {
 protected:
  StateFixture() {
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<SharedState>::Install(shared.get());
    world = std::make_unique<engine::World>(clock);
  }
  ~StateFixture() override {
    world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }
  engine::FakeWallClock clock;
  std::unique_ptr<SharedState> shared;
  std::unique_ptr<engine::World> world;
};

class MarketTouchFixture : public StateFixture {
 protected:
  static constexpr float StartY = 19.0f;  // 27 minus the orthographic size 8
  static constexpr float PixelsPerUnit = 60.0f;

  MarketTouchFixture() {
    world->screen().SetSize(540, 960);
    engine::InstanceSlot<engine::Input>::Install(&input);
    Tracking::InstallSink(&events);
  }
  ~MarketTouchFixture() override { Tracking::InstallSink(nullptr); }

  // Builds the scene; `extra` adds objects before the first frame.
  void Build(const std::function<void(engine::World&)>& extra = {}) {
    world->RegisterScene("Scenes/Touch", [this, extra](engine::World& w) {
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>();
      root = &w.CreateObject("GlobalState").AddComponent<GlobalState>();
      buildings = &w.CreateObject("Buildings");
      root->buildingAnchor = buildings;
      visitors = &w.CreateObject("Visitors");
      root->visitorAnchor = visitors;
      engine::GameObject& cam = w.CreateObject("Main Camera");
      cam.tag = "MainCamera";
      cam.SetPosition({0, 10, -10});
      auto& c = cam.AddComponent<engine::Camera>();
      c.orthographicSize = 8.0f;
      cam.AddComponent<engine::PixelPerfectCamera>();
      camera = &cam.AddComponent<MainCamera>();
      camera->root = root;
      handler = &w.CreateObject("Touch").AddComponent<GlobalTouchHandler>();
      handler->dialogs = &dialogs;
      if (extra) extra(w);
    });
    world->LoadScene("Scenes/Touch");
    world->Step(kFrame);
  }

  // A workshop with a 4 x 4 box centred at (0, y) in `slot`.
  engine::GameObject& AddWorkshop(engine::World& /*w*/, int slot, float y) {
    engine::GameObject& ws = buildings->CreateChild("Workshop " + std::to_string(slot));
    ws.SetPosition({0, y, 0});
    ws.AddComponent<engine::BoxCollider2D>().size = {4, 4};
    ws.AddComponent<FakeWorkshop>(slot, log);
    return ws;
  }

  // Screen pixel of a world point while the camera is at camera y `cameraY`.
  static engine::Vector2 ScreenOf(float x, float y, float cameraY = StartY) {
    return {270.0f + x * PixelsPerUnit, 480.0f + (y - cameraY) * PixelsPerUnit};
  }

  // Plays the script, then reads the input once more so later frames see no touches (as the host
  // does before every frame).
  void Play(const engine::TouchScript& script, int extraFrames = 1) {
    script.Run(*world, input, kFrame, extraFrames);
    input.BeginFrame((script.lastFrame() + extraFrames + 1) * static_cast<double>(kFrame));
  }
  float CameraY() const { return camera->scrollPosition(); }

  engine::Input input;
  EventLog events;
  std::vector<std::string> log;
  GlobalState* root = nullptr;
  DialogRequestLog dialogs;
  engine::GameObject* buildings = nullptr;
  engine::GameObject* visitors = nullptr;
  MainCamera* camera = nullptr;
  GlobalTouchHandler* handler = nullptr;
};

}  // namespace presentationtest
