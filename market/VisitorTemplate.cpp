#include "market/MarketTemplates.h"

#include "platform/core/GameObject.h"

engine::Prefab VisitorTemplate() {
  return [](engine::GameObject& /*root*/) {};
}
