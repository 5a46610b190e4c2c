#pragma once
// Fades and locks a subtree of the interface: `alpha` multiplies the alpha of everything below,
// `interactable` false disables its buttons, `blocksRaycasts` false lets touches pass through it.

#include "platform/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Products over the enabled groups from `object` up to its canvas.
float GroupAlpha(const GameObject& object);
bool GroupsInteractable(const GameObject& object);
bool GroupsBlockRaycasts(const GameObject& object);

// Clips the drawing of its object's descendants to its rectangle (scroll view viewports).
class RectMask final : public Component {};

}  // namespace engine
