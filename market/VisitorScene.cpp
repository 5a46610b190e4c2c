/*
 * Assembles the visitors' objects at run time: the dresser and the character templates go on the
 * scene root, the gate, paths and factory under the market object. All positions are derived from
 * the first and last workshop slots, so the root must already know its building positions. The
 * pointers are both stored on the root, for the other market code, and returned to the caller.
 */
#include "market/VisitorScene.h"

#include "market/MarketExit.h"
#include "market/MarketLayout.h"
#include "market/MarketTemplates.h"
#include "market/VisitorFactory.h"
#include "market/VisitorLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "presentation/RandomVisitor.h"
#include "presentation/VisitorCharacters.h"
#include "state/GlobalState.h"

namespace VisitorScene {

namespace {

namespace L = MarketLayout;
namespace V = VisitorLayout;

// Takes a world position, unlike the workshop's own paths, whose nodes are local. The number is
// the child count before the node is added, so the first is "Node 0".
engine::GameObject& PathNode(engine::GameObject& path, engine::Vector3 at) {
  engine::GameObject& node = path.CreateChild("Node " + std::to_string(path.children().size()));
  node.SetPosition(at);
  return node;
}

}  // namespace

VisitorSceneObjects Build(engine::World& world, GlobalState& root, engine::GameObject& market,
                          std::shared_ptr<const VisitorArtSet> art) {
  if (!art) art = VisitorArtSet::Load((engine::Assets::Directory() / "visitors").string());
  VisitorSceneObjects made;

  // The dresser lives on the scene root; the characters are the root's scene content.
  made.randomizer = &root.gameObject().AddComponent<RandomVisitor>();
  VisitorCharacters::ConfigureRandomizer(*made.randomizer, *art);
  made.randomizer->SortSprites();
  root.availableCharacters = {VisitorCharacters::MaleTemplate(art), VisitorCharacters::FemaleTemplate(art)};
  root.jokerCharacter = VisitorCharacters::JokerTemplate(art);

  // The street above the first workshop, where its queue begins.
  const engine::Vector3 slot0 = root.BuildingPosition(0);
  // With slot 0 at the origin the street is at (-2.68, 4.2), the gate at y 4.2 + 3.2 = 7.4 and the
  // entry path's node at 4.2 + 0.15 = 4.35.
  const engine::Vector3 street{slot0.x + V::QueueLaneX, slot0.y + V::QueueEntryY, 0.0f};
  const float exitX = slot0.x + V::ExitLaneX;
  const float exitY = root.BuildingPosition(L::SlotCount - 1).y - V::ExitBelowSlots;

  made.visitorAnchor = &market.CreateChild("Visitors");
  made.visitorAnchor->SetPosition({street.x, street.y + V::GateAboveStreet, 0.0f});
  made.entryPath = &market.CreateChild("EntryPath");
  PathNode(*made.entryPath, {street.x, street.y + V::StreetAboveQueue, 0.0f});
  made.exitPath = &market.CreateChild("ExitPath");
  engine::GameObject& exitNode = PathNode(*made.exitPath, {exitX, exitY, 0.0f});
  // The node follows the built slots: visitors leave below the last workshop, never across the water.
  auto& exit = made.exitPath->AddComponent<MarketExit>();
  exit.root = &root;
  exit.node = &exitNode;
  exit.street = {exitX, street.y, 0.0f};
  root.visitorAnchor = made.visitorAnchor;
  root.entryPathTransform = made.entryPath;
  root.exitPathTransform = made.exitPath;

  engine::GameObject& factoryObject = market.CreateChild("VisitorFactory");
  made.factory = &factoryObject.AddComponent<VisitorFactory>();
  // VisitorFactory::Awake throws without a root, so it has to be set before the component wakes.
  made.factory->root = &root;
  made.factory->randomizer = made.randomizer;
  made.factory->visitorTemplate = VisitorTemplate(root);
  made.factory->visitorAnchor = made.visitorAnchor;
  (void)world;
  return made;
}

}  // namespace VisitorScene
