#include "app/Scenes.h"

#include <string>

#include "economy/SceneDecider.h"
#include "economy/VariantManager.h"
#include "guidance/StoryTeller.h"
#include "guidance/StoryTellerScene.h"
#include "guidance/TutorialScene.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "market/GlobalManager.h"
#include "market/MarketScene.h"
#include "market/MegaBoost.h"
#include "market/Supplier.h"
#include "market/VisitorFactory.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "presentation/GlobalTouchHandler.h"
#include "presentation/MainCamera.h"
#include "presentation/PresentationScene.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/PauseSequence.h"
#include "state/SaveData.h"
#include "state/SharedState.h"
#include "telemetry/AdOptions.h"
#include "telemetry/GlobalAds.h"
#include "telemetry/LocalAdNetwork.h"
#include "telemetry/TelemetryRuntime.h"
#include "ui/DialogRouter.h"
#include "ui/DialogScene.h"
#include "ui/IdleModal.h"
#include "ui/LoadingScreen.h"
#include "ui/NoticeScene.h"
#include "ui/PreferenceRows.h"
#include "ui/SettingsModal.h"
#include "ui/SettingsScene.h"
#include "ui/UiScene.h"
#include "ui/VariantChangedModal.h"

namespace app {

namespace {

// Development: puts the scrolling camera over a market slot once the camera has started.
class CameraSlotPlacement : public engine::Component {
 public:
  int slot = 0;
  const GlobalState* root = nullptr;
  void Start() override {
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
  if (auto* runtime = telemetry::TelemetryRuntime::Instance())
    telemetry = telemetry::BuildTelemetry(world, *runtime);
  auto& globalState = world.CreateObject("GlobalState").AddComponent<GlobalState>();
  telemetry.Connect(globalState);
  globalState.targetFrameRate = world.targetFrameRate();  // the run's choice (30 unless --fps or headless)
  // The dialog router before everything that opens dialogs; the interface's builders fill it.
  auto& dialogs = world.CreateObject("DialogRouter").AddComponent<DialogRouter>();
  // Right after the root: its start step shows the variant notice and pays idle cash once the root
  // has announced the loaded state.
  auto& pauseSequence = world.CreateObject("PauseSequence").AddComponent<PauseSequence>();
  pauseSequence.root = &globalState;
  pauseSequence.dialogs = &dialogs;
  pauseSequence.saveData = &saveData;
  pauseSequence.telemetry = globalState.customTracking;
  MarketSceneOptions marketOptions;
  marketOptions.cameraSlot = options.cameraSlot;
  const MarketSceneObjects market = MarketScene::Build(world, globalState, dialogs, marketOptions);
  saveData.supplier = market.supplier;
  saveData.visitorAnchor = market.visitors;
  const PresentationSceneObjects presentation =
      PresentationScene::Build(world, globalState, dialogs, *market.camera);
  const StoryTellerSceneObjects story = StoryTellerScene::Build(world, dialogs, presentation.scroller);
  presentation.touchHandler->storyTeller = story.storyTeller;
  if (options.cameraSlot) {
    auto& placement = world.CreateObject("CameraSlotPlacement").AddComponent<CameraSlotPlacement>();
    placement.slot = *options.cameraSlot;
    placement.root = &globalState;
  }
  // Managers and the mega boost's end step run after the market's objects exist.
  auto& managers = world.CreateObject("GlobalManager").AddComponent<GlobalManager>();
  managers.root = &globalState;
  managers.supplier = market.supplier;
  managers.pierManagerButtons = market.pierManagerButtons;
  managers.activePierManagerEffectSprite = market.pierManagerIcon;
  world.CreateObject("MegaBoostClock").AddComponent<MegaBoostClock>();
  // The interface: HUD, panels and their modal stack, the loading screen (it waits for the visitors).
  const UiSceneObjects ui =
      UiScene::Build(world, globalState, dialogs, world.FindObjectOfType<VisitorFactory>(true));
  // The dialogs beside the panels: idle cash, mega boost and its HUD bar, managers.
  DialogScene::Build(ui);
  // At the top of the market the pier and the boat's load stay below the HUD's bars.
  if (presentation.camera && ui.hud)
    presentation.camera->topCover = [hud = ui.hud] { return UiScene::HudTopCover(*hud); };
  // Settings (the HUD's gear) and the dialogs it leads to: statistics, imprint, feedback.
  const SettingsSceneObjects settings = SettingsScene::Build(ui, globalState);
  // The player's own settings below the dialog's other rows: language, numbers, fullscreen, analytics.
  if (settings.settingsModal) PreferenceRows::Build(*settings.settingsModal);
  // The small notices: the variant-changed notice with its gift.
  NoticeScene::Build(ui, globalState);
  BuildAds(world);
  // The story overlay opens once the loading screen has gone; the tutorial starts the first story.
  story.storyTeller->enableAtStart = false;
  story.storyTeller->idleCashModal = &dialogs.idleModal->gameObject();  // the overlay waits while it is shown
  story.storyTeller->waitWhileShown.push_back(&dialogs.variantChangedModal->gameObject());
  story.storyTeller->loadingFinished = [] { return engine::InstanceSlot<LoadingScreen>::Get() == nullptr; };
  if (options.tutorial) TutorialScene::Build(world, globalState, market, ui, story.storyTeller);
}

}  // namespace

void RegisterScenes(engine::World& world, const SceneOptions& options) {
  world.RegisterScene(StartScenePath, BuildStartScene);
  world.RegisterScene(MarketScenePath, [options](engine::World& w) { BuildMarketScene(w, options); });
}

}  // namespace app
