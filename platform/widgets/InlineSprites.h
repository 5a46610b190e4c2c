#pragma once
// Sprites that texts may show inline by name (<sprite name="item_coin">), registered by the scene.

#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace engine::InlineSprites {

void Register(const std::string& name, std::shared_ptr<const Sprite> sprite);
// nullptr when no sprite has that name.
std::shared_ptr<const Sprite> Find(const std::string& name);
void Clear();

}  // namespace engine::InlineSprites
