#include "market/MarketTemplates.h"

#include "platform/core/GameObject.h"

engine::Prefab WorkshopTemplate() {
  return [](engine::GameObject& /*root*/) {};
}
