#pragma once
// The visitors' part of the market scene: the dresser with the art set on the scene root, the
// characters, the entry and exit paths, the visitors' parent at the gate and the visitor factory.
// Build it after the market layout (the factory restores visitors into the workshops at its start).

#include <memory>

namespace engine {
class GameObject;
class World;
}  // namespace engine
class GlobalState;
class RandomVisitor;
class VisitorFactory;
struct VisitorArtSet;

struct VisitorSceneObjects {
  engine::GameObject* visitorAnchor = nullptr;
  engine::GameObject* entryPath = nullptr;
  engine::GameObject* exitPath = nullptr;
  RandomVisitor* randomizer = nullptr;
  VisitorFactory* factory = nullptr;
};

namespace VisitorScene {

// `art` defaults to the game's own art set (assets/visitors).
VisitorSceneObjects Build(engine::World& world, GlobalState& root, engine::GameObject& market,
                          std::shared_ptr<const VisitorArtSet> art = nullptr);

}  // namespace VisitorScene
