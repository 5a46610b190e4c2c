#pragma once
// Builds the market's part of the market scene: the camera, the river column with its slots and
// crossings, the pier with its warehouse and the supplier boat, and the layout that creates the
// workshops and the construction site. The composition root creates the shared objects and the scene
// root first and hands the root in; the builder sets the root's scene references.

#include <optional>

namespace engine {
class GameObject;
class SpriteRenderer;
class World;
}  // namespace engine
class BuildingFactory;
class DialogRequests;
class GlobalState;
class ManagerButtons;
class Pier;
class Supplier;

struct MarketSceneOptions {
  std::optional<int> cameraSlot;  // development: start with the camera over this slot
};

// What the builder made, for the composition root to wire to other subsystems.
struct MarketSceneObjects {
  engine::GameObject* market = nullptr;  // parent of the market's logic objects
  engine::GameObject* camera = nullptr;
  engine::GameObject* river = nullptr;  // the background column
  BuildingFactory* factory = nullptr;
  Supplier* supplier = nullptr;
  Pier* pier = nullptr;
  engine::GameObject* visitors = nullptr;             // parent of every visitor (the root's visitorAnchor)
  ManagerButtons* pierManagerButtons = nullptr;       // the pier manager's boost button (hidden)
  engine::SpriteRenderer* pierManagerIcon = nullptr;  // the pier manager's icon in the boat's glow
};

class MarketScene {
 public:
  // `dialogs` opens the panels and dialogs that taps on the market ask for.
  static MarketSceneObjects Build(engine::World& world, GlobalState& root, DialogRequests& dialogs,
                                  const MarketSceneOptions& options = {});
};
