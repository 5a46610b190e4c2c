#include "app/Scenes.h"

#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace app {

namespace {

// Loads the market scene once the start scene runs.
class StartSceneLoader final : public engine::Component {
 public:
  void Start() override { world().LoadSceneAsync(MarketScenePath); }
};

void BuildStartScene(engine::World& world) {
  engine::GameObject& root = world.CreateObject("Start");
  root.AddComponent<StartSceneLoader>();
}

void BuildMarketScene(engine::World& world) {
  // First object of the scene, so its texts are loaded before any other component is created.
  // Wired before its Awake, which runs once the whole scene is built.
  auto& localization = world.CreateObject("Localization").AddComponent<LocalizationManager>();
  if (const LocaleLibrary* library = LocaleLibrary::Instance()) library->Configure(localization);
  world.CreateObject("Market");
}

}  // namespace

void RegisterScenes(engine::World& world) {
  world.RegisterScene(StartScenePath, BuildStartScene);
  world.RegisterScene(MarketScenePath, BuildMarketScene);
}

}  // namespace app
