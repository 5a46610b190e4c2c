/*
 * Builds one prefab per seller character: a function that gives an object four child views and a
 * CharacterViews pointing at them. The view's name picks its first sprite and later decides in
 * SellerLook which poses it may show. All views share one animator controller, and of the four
 * only the left one starts active.
 */
#include "market/SellerCharacters.h"

#include <memory>
#include <string>

#include "economy/GlobalConstants.h"
#include "market/MarketArt.h"
#include "market/SellerLook.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/CharacterSetup.h"

namespace {

std::shared_ptr<const engine::AnimatorController> SellerController() {
  // Built on the first call and shared from then on, so a view adds an animator but no new set of
  // states.
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->State("Side Idle");
    for (const char* clip : GlobalConstants::animationClips) {
      c->State(clip, 0.6f, false);
      c->Transition({clip, "Side Idle", {}, true, 1.0f, 0.0f});
    }
    return c;
  }();
  return controller;
}

engine::GameObject& View(engine::GameObject& character, int index, const std::string& view) {
  engine::GameObject& v = character.CreateChild(view);
  auto& sr = v.AddComponent<engine::SpriteRenderer>();
  sr.sprite = MarketArt::SellerPose(index, view, "idle");
  auto& animator = v.AddComponent<engine::Animator>();
  animator.controller = SellerController();
  auto& look = v.AddComponent<SellerLook>();
  look.character = index;
  look.view = view;
  look.animator = &animator;
  look.renderer = &sr;
  v.SetActive(view == "left");
  return v;
}

}  // namespace

std::vector<engine::Prefab> SellerCharacterTemplates() {
  std::vector<engine::Prefab> list;
  list.reserve(MarketArt::SellerCharacterCount);
  for (int i = 0; i < MarketArt::SellerCharacterCount; ++i) {
    // `i` is captured by value because the function runs after the loop has moved on.
    list.push_back([i](engine::GameObject& root) {
      auto& views = root.AddComponent<CharacterViews>();
      views.leftDirection = &View(root, i, "left");
      views.rightDirection = &View(root, i, "right");
      views.upDirection = &View(root, i, "up");
      views.downDirection = &View(root, i, "down");
    });
  }
  return list;
}
