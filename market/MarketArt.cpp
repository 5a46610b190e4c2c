/*
 * Turns building types, capacities and seller poses into sprite file names and loads them. Each
 * loader builds a name and hands it to Load, which adds the folder and the extension. Types
 * outside 1 to 15 have an empty name, and the workshop and item loaders stop there instead of
 * asking for a file.
 */
#include "market/MarketArt.h"

#include <array>

#include "platform/render/Assets.h"

namespace MarketArt {

namespace {
// The order follows the numeric values of BuildingType, shifted by one, so a new type has to go in
// at its matching place.
constexpr std::array<const char*, 15> TypeNames = {
    "magic_lamp",   "one_ring",   "voodoo_doll",        "love_potion",         "holy_grenade",
    "flute",        "mjorn",      "seven_league_boots", "necronomicon",        "beans",
    "magic_carpet", "hades_helm", "excalibur",          "ark_of_the_covenant", "holy_grail"};
}  // namespace

std::string TypeName(BuildingType type) {
  const int t = static_cast<int>(type);
  // Type 1 reads index 0 and type 15 reads index 14; 0 or 16 gives the empty string.
  return t >= 1 && t <= 15 ? TypeNames[static_cast<std::size_t>(t - 1)] : std::string();
}

SpritePtr Load(const std::string& name, engine::Vector2 pivot) {
  return engine::Assets::LoadSprite("market/" + name + ".svg", 100.0f, pivot);
}

std::vector<SpritePtr> WorkshopLooks(BuildingType type) {
  std::vector<SpritePtr> looks;
  const std::string name = TypeName(type);
  if (name.empty()) return looks;
  for (int v = 0; v < 4; ++v)
    looks.push_back(Load("workshop_" + name + "_" + std::to_string(v), {0.5f, 0.0f}));
  return looks;
}

SpritePtr ItemIcon(BuildingType type) {
  const std::string name = TypeName(type);
  return name.empty() ? nullptr : Load("item_" + name);
}

std::vector<SpritePtr> Shelves() {
  // Capacity ≤ 3 → one board, ≤ 6 → two, ≤ 9 → three, else four.
  std::vector<SpritePtr> shelves;
  // Index 0 stands for capacity 1, so capacity 4 is at index 3 and shows shelf_1. The tenth entry
  // is the four-board shelf.
  for (int capacity = 1; capacity <= 10; ++capacity)
    shelves.push_back(Load("shelf_" + std::to_string(capacity <= 3   ? 0
                                                     : capacity <= 6 ? 1
                                                     : capacity <= 9 ? 2
                                                                     : 3),
                           {0.5f, 0.0f}));
  return shelves;
}

SpritePtr SellerPose(int character, const std::string& view, const std::string& pose) {
  return Load("seller_" + std::to_string(character) + "_" + view + "_" + pose, {0.5f, 0.0f});
}

}  // namespace MarketArt
