#pragma once
// Covers the market at the start until the saved visitors are back in the scene: "Loading",
// "Loading .", "Loading ..", "Loading ..." in turn, one step every 10th frame. When the visitors are
// loaded it removes itself and enables the story teller.

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Instance.h"

namespace engine {
class GameObject;
class RichText;
}  // namespace engine
class VisitorFactory;

class LoadingScreen final : public engine::Component {
 public:
  static LoadingScreen* Instance() { return engine::InstanceSlot<LoadingScreen>::Get(); }

  // Scene settings.
  engine::RichText* loadingText = nullptr;
  engine::GameObject* screen = nullptr;
  engine::GameObject* storyTeller = nullptr;  // enabled when the screen goes
  VisitorFactory* visitorFactory = nullptr;   // its visitorsLoaded() ends the screen
  std::array<std::string, 4> loadingTexts{"Loading", "Loading .", "Loading ..", "Loading ..."};
  int loadingTextIndex = 0;
  bool visitorsLoaded = false;  // set by the visitor loading (or read from visitorFactory)

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool _installed = false;
};
