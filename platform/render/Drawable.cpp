/*
 * Registers components under their base type, so all subclasses share one list per base, and reads
 * order and depth from the object on each call, so changes there need no new registration.
 */
#include "platform/render/Drawable.h"

#include "platform/core/GameObject.h"
#include "platform/core/WorldRegistry.h"

namespace engine {

void Drawable::OnEnable() {
  WorldRegistry<Drawable>::Add(world(), this);
}
void Drawable::OnDisable() {
  WorldRegistry<Drawable>::Remove(world(), this);
}
int Drawable::sortingOrder() const {
  return gameObject().sortingOrder;
}
float Drawable::depth() const {
  return gameObject().position().z;
}

void ScreenLayer::OnEnable() {
  WorldRegistry<ScreenLayer>::Add(world(), this);
}
void ScreenLayer::OnDisable() {
  WorldRegistry<ScreenLayer>::Remove(world(), this);
}
int ScreenLayer::layerOrder() const {
  return gameObject().sortingOrder;
}

}  // namespace engine
