#pragma once
// Builds the market's part of the market scene: the camera, the river column with its slots, and the
// anchors under which the layout creates workshops and the construction site. The composition root
// creates the shared objects and the scene root first and hands the root in, so the builder can set
// the root's scene references.

namespace engine {
class GameObject;
class World;
}  // namespace engine
class GlobalState;

// What the builder made, for the composition root to wire to other subsystems.
struct MarketSceneObjects {
  engine::GameObject* market = nullptr;  // parent of the market's logic objects
  engine::GameObject* camera = nullptr;
  engine::GameObject* river = nullptr;  // the background column
};

class MarketScene {
 public:
  static MarketSceneObjects Build(engine::World& world, GlobalState& root);
};
