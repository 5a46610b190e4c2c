#include "market/MarketTemplates.h"

#include "platform/core/GameObject.h"

engine::Prefab MoneyCoinTemplate() {
  return [](engine::GameObject& /*root*/) {};
}
