#include "market/MarketTemplates.h"

#include "platform/core/GameObject.h"

engine::Prefab ConstructionSiteTemplate() {
  return [](engine::GameObject& /*root*/) {};
}
