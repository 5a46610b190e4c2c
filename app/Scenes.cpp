#include "app/Scenes.h"

#include <string>

#include "economy/SceneDecider.h"
#include "economy/VariantManager.h"
#include "guidance/StoryTellerScene.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "market/GlobalManager.h"
#include "market/MarketScene.h"
#include "market/MegaBoost.h"
#include "market/Supplier.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/InlineSprites.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/SafeAreaPanel.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "platform/widgets/UiEventSystem.h"
#include "presentation/MainCamera.h"
#include "presentation/PresentationScene.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SaveData.h"
#include "state/SharedState.h"
#include "telemetry/AdOptions.h"
#include "telemetry/GlobalAds.h"
#include "telemetry/LocalAdNetwork.h"
#include "telemetry/TelemetryRuntime.h"

namespace app {

namespace {

// Layout of the HUD in reference pixels (1080 x 1920, origin bottom left).
namespace HudLayout {
inline constexpr int ReferenceWidth = 1080;
inline constexpr int ReferenceHeight = 1920;
inline constexpr float TopBarHeight = 170.0f;
inline constexpr float TopBarMargin = 24.0f;
inline constexpr float CashPanelWidth = 520.0f;
inline constexpr float CashPanelHeight = 120.0f;
inline constexpr float CashIconSize = 96.0f;
inline constexpr float CashFontSize = 64.0f;
}  // namespace HudLayout
namespace L = HudLayout;

// Development: puts the scrolling camera over a market slot once the camera has started.
class CameraSlotPlacement : public engine::Component {
 public:
  int slot = 0;
  void Start() override {
    GlobalState* root = GlobalState::Instance();
    if (MainCamera* camera = MainCamera::Instance(); camera && root)
      camera->SetScrollPosition(root->BuildingPosition(slot).y + 2.0f);
  }
};

// The variant manager decides the run's variant when it is created and stays for the whole run;
// the scene decider then loads the market scene in place of this one.
void BuildStartScene(engine::World& world) {
  world.CreateObject("VariantManager").AddComponent<VariantManager>();
  world.CreateObject("SceneDecider").AddComponent<SceneDecider>();
}

// The HUD: a top bar with the cash counter (its text is filled by the HUD logic), inside the safe area.
engine::GameObject& BuildHud(engine::World& world) {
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
  hud.AddComponent<engine::Animator>();  // the coin's collect fires "MoneyCollect" on it
  return hud;
}

// Rewarded videos: the gateway and the run's provider (the local sponsored break, or none).
void BuildAds(engine::World& world) {
  engine::GameObject& o = world.CreateObject("Ads");
  auto& provider = o.AddComponent<LocalAdNetwork>();
  if (const AdOptions* options = AdOptions::Instance()) provider.options = *options;
  auto& ads = o.AddComponent<GlobalAds>();
  ads.network = &provider;
  ads.gameId = provider.options.gameId;
  ads.rewardedPlacementId = provider.options.placementId;
}

void BuildMarketScene(engine::World& world, const SceneOptions& options) {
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
  // The telemetry before the root, so its fan-out has started when the root's first events come.
  telemetry::TelemetryObjects telemetry;
  if (const auto* runtime = telemetry::TelemetryRuntime::Instance())
    telemetry = telemetry::BuildTelemetry(world, *runtime);
  auto& globalState = world.CreateObject("GlobalState").AddComponent<GlobalState>();
  globalState.saveData = &saveData;
  telemetry.Connect(globalState);
  globalState.targetFrameRate = world.targetFrameRate();  // the run's choice (30 unless --fps or headless)
  MarketSceneOptions marketOptions;
  marketOptions.cameraSlot = options.cameraSlot;
  const MarketSceneObjects market = MarketScene::Build(world, globalState, marketOptions);
  saveData.supplier = market.supplier;
  saveData.visitorAnchor = market.visitors;
  const PresentationSceneObjects presentation = PresentationScene::Build(world, globalState, *market.camera);
  StoryTellerScene::Build(world, globalState, presentation.scroller);
  if (options.cameraSlot)
    world.CreateObject("CameraSlotPlacement").AddComponent<CameraSlotPlacement>().slot = *options.cameraSlot;
  // Managers and the mega boost's end step run after the market's objects exist.
  auto& managers = world.CreateObject("GlobalManager").AddComponent<GlobalManager>();
  managers.supplier = market.supplier;
  managers.pierManagerButtons = market.pierManagerButtons;
  managers.activePierManagerEffectSprite = market.pierManagerIcon;
  world.CreateObject("MegaBoostClock").AddComponent<MegaBoostClock>();
  globalState.Hud = &BuildHud(world);
  BuildAds(world);
}

}  // namespace

void RegisterScenes(engine::World& world, const SceneOptions& options) {
  world.RegisterScene(StartScenePath, BuildStartScene);
  world.RegisterScene(MarketScenePath, [options](engine::World& w) { BuildMarketScene(w, options); });
}

}  // namespace app
