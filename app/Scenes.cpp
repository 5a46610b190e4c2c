#include "app/Scenes.h"

#include "economy/SceneDecider.h"
#include "economy/VariantManager.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "state/SharedState.h"

namespace app {

namespace {

// The variant manager decides the run's variant when it is created and stays for the whole run;
// the scene decider then loads the market scene in place of this one.
void BuildStartScene(engine::World& world) {
  world.CreateObject("VariantManager").AddComponent<VariantManager>();
  world.CreateObject("SceneDecider").AddComponent<SceneDecider>();
}

void BuildMarketScene(engine::World& world) {
  // First object of the scene, so its texts are loaded before any other component is created.
  // Wired before its Awake, which runs once the whole scene is built.
  auto& localization = world.CreateObject("Localization").AddComponent<LocalizationManager>();
  if (const LocaleLibrary* library = LocaleLibrary::Instance()) library->Configure(localization);
  if (SharedState* shared = SharedState::Instance())
    localization.onLocaleChanged = &shared->channels.onLocaleChanged;
  world.CreateObject("Market");
}

}  // namespace

void RegisterScenes(engine::World& world) {
  world.RegisterScene(StartScenePath, BuildStartScene);
  world.RegisterScene(MarketScenePath, BuildMarketScene);
}

}  // namespace app
