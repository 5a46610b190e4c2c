#include "market/MarketScene.h"

#include <string>

#include "market/MarketLayout.h"
#include "market/VisitorScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "state/GlobalState.h"

namespace {

namespace L = MarketLayout;

void AddBackgroundPiece(engine::GameObject& parent, const std::string& name, const std::string& art,
                        float centerY) {
  engine::GameObject& piece = parent.CreateChild(name);
  piece.SetLocalPosition({L::ColumnCenterX, centerY, L::BackgroundZ});
  auto& sr = piece.AddComponent<engine::SpriteRenderer>();
  sr.sprite = engine::Assets::LoadSprite(art, L::ArtPixelsPerUnit);
}

engine::GameObject& BuildCamera(engine::World& world) {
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
  return cam;
}

engine::GameObject& BuildRiverColumn(engine::World& world) {
  engine::GameObject& column = world.CreateObject("River");
  AddBackgroundPiece(column, "Gate", "market/market_gate.svg", L::TopY - L::GateHeight / 2);
  for (int i = 0; i < L::SlotCount; ++i)
    AddBackgroundPiece(column, "Slot " + std::to_string(i), "market/river_segment.svg", L::SlotCenterY(i));
  AddBackgroundPiece(column, "End", "market/market_end.svg", L::BottomY + L::EndHeight / 2);
  return column;
}

}  // namespace

MarketSceneObjects MarketScene::Build(engine::World& world, GlobalState& root) {
  MarketSceneObjects made;
  made.market = &world.CreateObject("Market");
  made.camera = &BuildCamera(world);
  made.river = &BuildRiverColumn(world);
  // Visitors last: their factory restores visitors into the workshops when it starts.
  VisitorScene::Build(world, root, *made.market);
  return made;
}
