#pragma once
// The market's sprites by what they show (files of assets/market/, see its README), loaded once.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "state/SavedEnums.h"

namespace MarketArt {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

// "magic_lamp" … "holy_grail" for types 1 … 15; empty for any other.
std::string TypeName(BuildingType type);
// A sprite of assets/market/<name>.svg with its pivot (fraction from the bottom left).
SpritePtr Load(const std::string& name, engine::Vector2 pivot = {0.5f, 0.5f});
// The four looks of a workshop type (visual levels 0 … 3); empty for an unknown type.
std::vector<SpritePtr> WorkshopLooks(BuildingType type);
SpritePtr ItemIcon(BuildingType type);
// Shelves by capacity 1, 2, … (the last one for every larger capacity), the same for each tier.
std::vector<SpritePtr> Shelves();
// A seller's pose: character 0 … 3, view "left"/"right"/"up"/"down", pose "idle", "walk0", ...
SpritePtr SellerPose(int character, const std::string& view, const std::string& pose);
inline constexpr int SellerCharacterCount = 4;

}  // namespace MarketArt
