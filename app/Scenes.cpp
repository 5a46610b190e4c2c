#include "app/Scenes.h"

#include <string>

#include "app/MarketLayout.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace app {

namespace {

namespace L = MarketLayout;

// Loads the market scene once the start scene runs.
class StartSceneLoader final : public engine::Component {
 public:
  void Start() override { world().LoadSceneAsync(MarketScenePath); }
};

void BuildStartScene(engine::World& world) {
  engine::GameObject& root = world.CreateObject("Start");
  root.AddComponent<StartSceneLoader>();
}

void AddBackgroundPiece(engine::GameObject& parent, const std::string& name, const std::string& art,
                        float centerY) {
  engine::GameObject& piece = parent.CreateChild(name);
  piece.SetLocalPosition({L::ColumnCenterX, centerY, L::BackgroundZ});
  auto& sr = piece.AddComponent<engine::SpriteRenderer>();
  sr.sprite = engine::Assets::LoadSprite(art, L::ArtPixelsPerUnit);
}

void BuildCamera(engine::World& world) {
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.SetPosition({L::ColumnCenterX, L::TopY - L::CameraOrthographicSize, L::CameraZ});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = L::CameraOrthographicSize;
  camera.backgroundColor = engine::Color::FromRgb(0x78B356);
  auto& pixelPerfect = cam.AddComponent<engine::PixelPerfectCamera>();
  pixelPerfect.refResolutionX = L::ReferenceWidth;
  pixelPerfect.refResolutionY = L::ReferenceHeight;
  pixelPerfect.assetsPPU = static_cast<int>(L::ArtPixelsPerUnit);
}

void BuildRiverColumn(engine::World& world) {
  engine::GameObject& column = world.CreateObject("River");
  AddBackgroundPiece(column, "Gate", "market/market_gate.svg", L::TopY - L::GateHeight / 2);
  for (int i = 0; i < L::SlotCount; ++i)
    AddBackgroundPiece(column, "Slot " + std::to_string(i), "market/river_segment.svg", L::SlotCenterY(i));
  AddBackgroundPiece(column, "End", "market/market_end.svg", L::BottomY + L::EndHeight / 2);
}

void BuildMarketScene(engine::World& world) {
  world.CreateObject("Market");
  BuildCamera(world);
  BuildRiverColumn(world);
}

}  // namespace

void RegisterScenes(engine::World& world) {
  world.RegisterScene(StartScenePath, BuildStartScene);
  world.RegisterScene(MarketScenePath, BuildMarketScene);
}

}  // namespace app
