#include "app/Scenes.h"

#include <string>

#include "app/MarketLayout.h"
#include "economy/SceneDecider.h"
#include "economy/VariantManager.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/InlineSprites.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/SafeAreaPanel.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "platform/widgets/UiEventSystem.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SaveData.h"
#include "state/SharedState.h"

namespace app {

namespace {

namespace L = MarketLayout;

// The variant manager decides the run's variant when it is created and stays for the whole run;
// the scene decider then loads the market scene in place of this one.
void BuildStartScene(engine::World& world) {
  world.CreateObject("VariantManager").AddComponent<VariantManager>();
  world.CreateObject("SceneDecider").AddComponent<SceneDecider>();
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

// The HUD: a top bar with the cash counter (its text is filled by the HUD logic), inside the safe area.
void BuildHud(engine::World& world) {
  engine::InlineSprites::Register("item_coin", engine::Assets::LoadSprite("hud/item_coin.svg"));
  world.CreateObject("EventSystem").AddComponent<engine::UiEventSystem>();
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "Canvas");
  canvas.referenceResolution = {static_cast<float>(L::ReferenceWidth),
                                static_cast<float>(L::ReferenceHeight)};
  engine::GameObject& safe = canvas.gameObject().CreateChild("SafeArea");
  safe.AddComponent<engine::RectTransform>();
  safe.AddComponent<engine::SafeAreaPanel>();
  engine::GameObject& hud = safe.CreateChild("Hud");
  hud.AddComponent<engine::RectTransform>().Stretch();

  const engine::Vector2 top{0.5f, 1.0f};
  engine::Image& bar = engine::Ui::CreateImage(hud, "TopBar", engine::Assets::LoadSprite("hud/top_bar.svg"),
                                               top, {0, -L::TopBarMargin},
                                               {L::ReferenceWidth - 2 * L::TopBarMargin, L::TopBarHeight});
  engine::Image& panel =
      engine::Ui::CreateImage(bar.gameObject(), "CashPanel", engine::Assets::LoadSprite("hud/cash_panel.svg"),
                              {0.5f, 0.5f}, {0, 0}, {L::CashPanelWidth, L::CashPanelHeight});
  engine::Ui::CreateImage(panel.gameObject(), "CashIcon", engine::Assets::LoadSprite("hud/item_coin.svg"),
                          {0.0f, 0.5f}, {12, 0}, {L::CashIconSize, L::CashIconSize});
  engine::RichText& cash = engine::Ui::CreateRichText(
      panel.gameObject(), "CashText", "", L::CashFontSize, {0.5f, 0.5f}, {L::CashIconSize / 2, 0},
      {L::CashPanelWidth - L::CashIconSize - 40, L::CashPanelHeight}, engine::Color::FromRgb(0xFFF6CF));
  cash.bold = true;
}

void BuildMarketScene(engine::World& world) {
  // First object of the scene, so its texts are loaded before any other component is created.
  // Wired before its Awake, which runs once the whole scene is built.
  auto& localization = world.CreateObject("Localization").AddComponent<LocalizationManager>();
  if (const LocaleLibrary* library = LocaleLibrary::Instance()) library->Configure(localization);
  if (SharedState* shared = SharedState::Instance())
    localization.onLocaleChanged = &shared->channels.onLocaleChanged;
  // The registry, then the save component (it loads when enabled), then the root, whose creation
  // step reads the loaded record.
  world.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>();
  auto& saveData = world.CreateObject("SaveData").AddComponent<SaveData>();
  auto& globalState = world.CreateObject("GlobalState").AddComponent<GlobalState>();
  globalState.saveData = &saveData;
  globalState.targetFrameRate = world.targetFrameRate();  // the run's choice (30 unless --fps or headless)
  world.CreateObject("Market");
  BuildCamera(world);
  BuildRiverColumn(world);
  BuildHud(world);
}

}  // namespace

void RegisterScenes(engine::World& world) {
  world.RegisterScene(StartScenePath, BuildStartScene);
  world.RegisterScene(MarketScenePath, BuildMarketScene);
}

}  // namespace app
