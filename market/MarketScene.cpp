#include "market/MarketScene.h"

#include <cmath>
#include <string>

#include "economy/BalancingGeneral.h"
#include "economy/GlobalConstants.h"
#include "market/BuildingFactory.h"
#include "market/FollowPath.h"
#include "market/ManagerButtons.h"
#include "market/MarketArt.h"
#include "market/MarketLayout.h"
#include "market/MarketTemplates.h"
#include "market/Pier.h"
#include "market/ProgressBar.h"
#include "market/ScenePieces.h"
#include "market/Supplier.h"
#include "market/VisitorScene.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "state/GlobalState.h"
#include "state/SlotGeometry.h"

namespace {

using ScenePieces::Bar;
using ScenePieces::Node;
using ScenePieces::PathOf;
using ScenePieces::Sprite;

namespace L = MarketLayout;

// World y of the workshop pivot in slot 0: its look stands on the plot of the first slot piece.
constexpr float FirstWorkshopY = L::TopY - L::GateHeight - L::SlotHeight + L::WorkshopAboveSlotBottom;

// Geometry worked out from the layout constants alone, for placing objects before Build measures
// them for the root. The anchor is the workshop pivot in slot 0: x = 0 - 4.5 + 6.7 = 2.2 and y =
// 27 - 4 - 5 + 0.55 = 18.55.
SlotGeometry Geometry() {
  SlotGeometry g;
  g.buildingAnchor = {L::SlotPlotCenterX, FirstWorkshopY, 0.0f};
  // This height is relative to a workshop's pivot, while the next one is a world height. Slot 0's
  // landing is at 18.55 - 1 = 17.55, and the berth lies the base path length above that.
  g.supplierStopY = L::SupplierStopY;
  g.storagePathFirstNodeY = FirstWorkshopY + L::SupplierStopY + GlobalConstants::SupplierBasePathLength;
  return g;
}

// The top edge of slot `i`'s background piece.
float SlotTop(const SlotGeometry& g, int i) {
  // Goes down from the pivot to the piece's bottom edge, then up by one slot height: a pivot at
  // 18.55 gives 18.55 - 0.55 + 5 = 23, the gate's lower edge. Starting from BuildingPosition keeps
  // the art in step with the workshops' spacing.
  return g.BuildingPosition(i).y - L::WorkshopAboveSlotBottom + L::SlotHeight;
}

void AddBackgroundPiece(engine::GameObject& parent, const std::string& name, const std::string& art,
                        float centerY) {
  engine::GameObject& piece = parent.CreateChild(name);
  // Callers pass world heights; they hold as local ones because the column object is left unmoved.
  piece.SetLocalPosition({L::ColumnCenterX, centerY, L::BackgroundZ});
  piece.sortingOrder = L::BackgroundSortingOrder;
  auto& sr = piece.AddComponent<engine::SpriteRenderer>();
  // No size is set: art 900 px wide at 100 pixels per unit is 9 units, which is already
  // ColumnWidth.
  sr.sprite = engine::Assets::LoadSprite(art, L::ArtPixelsPerUnit);
}

engine::GameObject& BuildCamera(engine::World& world, float y) {
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.SetPosition({L::ColumnCenterX, y, L::CameraZ});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = L::CameraOrthographicSize;
  camera.backgroundColor = engine::Color::FromRgb(0x78B356);
  auto& pixelPerfect = cam.AddComponent<engine::PixelPerfectCamera>();
  pixelPerfect.refResolutionX = L::ReferenceWidth;
  pixelPerfect.refResolutionY = L::ReferenceHeight;
  pixelPerfect.assetsPPU = static_cast<int>(L::ArtPixelsPerUnit);
  return cam;
}

// Stacks the pieces by their centres: the gate at 27 - 2 = 25, slot 0 at 23 - 2.5 = 20.5, and the
// end piece 3 units below the bottom edge of the last slot.
engine::GameObject& BuildRiverColumn(engine::World& world, const SlotGeometry& g) {
  engine::GameObject& column = world.CreateObject("River");
  AddBackgroundPiece(column, "Gate", "market/market_gate.svg", L::TopY - L::GateHeight / 2);
  for (int i = 0; i < L::SlotCount; ++i) {
    AddBackgroundPiece(column, "Slot " + std::to_string(i), "market/river_segment.svg",
                       SlotTop(g, i) - L::SlotHeight / 2);
    // The crossing is placed from the top of the next slot, so the last drawn slot gets none even
    // when a session block ends there.
    if (Balancing::General::SessionBlockAfter(i) && i + 1 < L::SlotCount) {
      // The river runs on under the stream: a slot piece behind it fills the gap.
      engine::GameObject& under = column.CreateChild("Under crossing " + std::to_string(i));
      // Half the crossing's height above the next slot's top, so the band starts exactly at that
      // edge: a top at 10 gives a centre at 11.5 and a band from 10 to 13. The stream below uses
      // the same centre and the same sorting order; only z separates them, 11 for the river and
      // 9.5 for the stream in front.
      under.SetLocalPosition(
          {L::ColumnCenterX, SlotTop(g, i + 1) + L::CrossingHeight / 2, L::BackgroundZ + 1.0f});
      under.sortingOrder = L::BackgroundSortingOrder;
      auto& river = under.AddComponent<engine::SpriteRenderer>();
      river.sprite = engine::Assets::LoadSprite("market/river_segment.svg", L::ArtPixelsPerUnit);
      river.size = engine::Vector2{L::ColumnWidth, L::CrossingHeight};
      engine::GameObject& crossing = column.CreateChild("Crossing " + std::to_string(i));
      crossing.SetLocalPosition(
          {L::ColumnCenterX, SlotTop(g, i + 1) + L::CrossingHeight / 2, L::BackgroundZ - 0.5f});
      crossing.sortingOrder = L::BackgroundSortingOrder;
      auto& sr = crossing.AddComponent<engine::SpriteRenderer>();
      sr.sprite = MarketArt::Load("crossing_water");
      sr.size = engine::Vector2{L::ColumnWidth, L::CrossingHeight};
    }
  }
  // Hangs from the last slot's bottom edge instead of BottomY, which counts slot heights only and
  // leaves out the crossings between slots.
  AddBackgroundPiece(column, "End", "market/market_end.svg",
                     SlotTop(g, L::SlotCount - 1) - L::SlotHeight - L::EndHeight / 2);
  return column;
}

// Builds the boat at the berth and gives the Supplier pointers to its walker, its path and each
// part it controls. The object itself carries the movement and the tap box, so the parts are
// placed relative to it and travel along.
Supplier& BuildBoat(engine::World& world, GlobalState& root, engine::GameObject& market,
                    engine::GameObject& storagePath, engine::Vector3 berth) {
  engine::GameObject& o = world.CreateObject("Supplier", &market);
  o.SetPosition(berth);
  // Objects higher up get a lower order and so lie further back; the 2 lifts the boat above things
  // sorted by the same height.
  o.sortingOrder = -static_cast<int>(berth.y) + 2;
  auto& walker = o.AddComponent<FollowPath>();
  auto& supplier = o.AddComponent<Supplier>();
  supplier.root = &root;
  supplier.followPath = &walker;
  supplier.storagePath = &storagePath;
  auto& hull = Sprite(o, "Boat", "boat_hull", {0.5f, 0.5f}, {0, 0, 0.3f});
  supplier.boat = &hull.gameObject();
  supplier.boatAnimator = &hull.gameObject().AddComponent<engine::Animator>();
  supplier.roofedBoat = &Sprite(o, "Roof", "boat_roof", {0.5f, 0.5f}, {0, 0.35f, 0.2f}).gameObject();
  supplier.goodsTransform = &Sprite(o, "Goods", "boat_goods", {0.5f, 0.5f}, {0, 0, 0.25f}).gameObject();
  supplier.rowerTransform =
      &Sprite(o, "Rower", "boat_rower_0", {0.5f, 0.5f}, {-0.5f, -0.9f, 0.1f}).gameObject();
  engine::GameObject& foam = Node(o, "Foam", {0, 1.6f, 0.35f});
  Sprite(foam, "Puff", "boat_foam", {0.5f, 0.5f}, {0, 0, 0});
  supplier.foamParticle = &foam;
  engine::GameObject& cargo = Node(o, "Cargo", {0, 1.3f, -0.2f});
  supplier.balanceTransform = &cargo;
  supplier.balanceText = &cargo.AddComponent<WorldText>();
  supplier.balanceText->height = 0.34f;
  supplier.workProgress = &Bar(o, "WorkProgress", {0, -1.75f, -0.2f});
  // Starts hidden, as does the glow below; the pointers stay valid while the objects are inactive.
  supplier.workProgress->gameObject().SetActive(false);
  supplier.enhancedWorkProgress = &Bar(o, "EnhancedWorkProgress", {0, -1.75f, -0.2f});
  auto& aura = Sprite(o, "ActiveEffect", "manager_aura", {0.5f, 0.5f}, {0, 0, 0.4f});
  aura.gameObject().SetActive(false);
  supplier.activeEffectWrapper = &aura.gameObject();
  // The active pier manager's icon in the glow (set by the managers).
  auto& managerIcon =
      Sprite(aura.gameObject(), "ManagerIcon", "manager_button", {0.5f, 0.5f}, {0.7f, 0.9f, -0.02f});
  managerIcon.size = engine::Vector2{0.5f, 0.5f};
  // Runs after the parts are created, because it reaches only children that exist by now. With one
  // shared order, depth is what separates them: hull 0.3, goods 0.25, roof 0.2, rower 0.1.
  for (engine::GameObject* c : o.children())
    c->sortingOrder = o.sortingOrder;
  auto& box = o.AddComponent<engine::BoxCollider2D>();
  box.size = {1.5f, 3.0f};
  return supplier;
}

// Builds the warehouse with its level badge and manager button around the Pier component, which
// receives the tap. The boat must exist already, since the pier keeps a pointer to it.
Pier& BuildPier(engine::World& world, GlobalState& root, engine::GameObject& market, Supplier& supplier,
                DialogRequests& dialogs) {
  engine::GameObject& o = world.CreateObject("Pier", &market);
  o.SetPosition({L::WarehouseX, L::TopY - L::WarehouseYBelowTop, 0.0f});
  // The cast drops the fraction: y = 27 - 3.6 = 23.4 gives -23. The landing takes one less, -24,
  // and so stays behind the warehouse.
  o.sortingOrder = -static_cast<int>(o.position().y);
  Sprite(o, "Warehouse", "warehouse", {0.5f, 0.0f}, {0, 0, 0.3f}).gameObject().sortingOrder = o.sortingOrder;
  // A child of the market, not of the pier, so its place counts from the market's origin: x = -3 +
  // 1 = -2 and y = 27 - 1.7 - 1.2 = 24.1.
  auto& landing = Sprite(market, "Landing", "pier", {0.5f, 0.5f},
                         {L::RiverX + 1.0f, L::TopY - L::PierYBelowTop - 1.2f, 0.5f});
  landing.gameObject().sortingOrder = o.sortingOrder - 1;
  auto& pier = o.AddComponent<Pier>();
  pier.supplier = &supplier;
  // Pier::Awake throws if the root or the dialogs are null, so both must be set before the
  // component awakes.
  pier.root = &root;
  pier.dialogs = &dialogs;
  engine::GameObject& badge = Node(o, "LevelButton", {0.9f, 2.2f, -0.2f});
  badge.sortingOrder = o.sortingOrder;
  auto& badgeSprite = badge.AddComponent<engine::SpriteRenderer>();
  badgeSprite.sprite = MarketArt::Load("level_badge");
  badgeSprite.size = engine::Vector2{1.1f, 1.1f};
  engine::GameObject& text = Node(badge, "Text", {0, 0, -0.01f});
  text.sortingOrder = o.sortingOrder;
  pier.levelButton = &text.AddComponent<WorldText>();
  pier.levelButton->height = 0.26f;
  auto& marker = Sprite(badge, "UpgradeMarker", "upgrade_arrow", {0.5f, 0.5f}, {0.5f, 0.45f, -0.02f});
  marker.size = engine::Vector2{0.45f, 0.45f};
  marker.gameObject().sortingOrder = o.sortingOrder;
  // Hidden until Pier::UpdateLevelButton compares the next level's price with the balance.
  marker.gameObject().SetActive(false);
  pier.upgradeIndicatorSimple = &marker.gameObject();
  // The pier manager's boost button right of the warehouse, below the HUD (hidden until the managers
  // runtime offers it or a manager is assigned).
  engine::GameObject& managerButtons = Node(o, "ManagerButtons", {2.25f, 1.0f, -0.3f});
  // The template has to run before the loop, which can pass the pier's sorting order only to
  // children already created.
  ManagerButtonsTemplate()(managerButtons);
  for (engine::GameObject* c : managerButtons.children())
    c->sortingOrder = o.sortingOrder;
  managerButtons.sortingOrder = o.sortingOrder;
  managerButtons.SetActive(false);
  auto& box = o.AddComponent<engine::BoxCollider2D>();
  box.size = {3.2f, 3.0f};
  // The warehouse sprite has its pivot at the bottom centre, so the box is raised by half its
  // height and covers y from 0 to 3 above the pier's origin.
  box.offset = {0.0f, 1.5f};
  return pier;
}

}  // namespace

MarketSceneObjects MarketScene::Build(engine::World& world, GlobalState& root, DialogRequests& dialogs,
                                      const MarketSceneOptions& options) {
  // The rules and the wallet beside the root, before anything can earn or spend.
  model::InstallModel(root);
  // Used for placing only; the root receives the separate, measured geometry below.
  const SlotGeometry g = Geometry();
  MarketSceneObjects made;
  made.market = &world.CreateObject("Market");
  made.river = &BuildRiverColumn(world, g);

  // The workshops' parent, and a stand-in of the workshop template whose paths tell the root the
  // seller's path length and the height of the boat's landing.
  engine::GameObject& anchor = world.CreateObject("Buildings", made.market);
  anchor.SetPosition(g.buildingAnchor);
  engine::GameObject& templateGeometry = anchor.CreateChild("WorkshopTemplate");
  templateGeometry.SetActive(false);
  engine::GameObject& sellerPath =
      PathOf(templateGeometry, "SellerPath",
             {{L::SellerCounterX, L::SellerFloorY, 0}, {L::SellerShelfX, L::SellerFloorY, 0}});
  engine::GameObject& supplierPath =
      PathOf(templateGeometry, "SupplierPath", {{L::SupplierStopX, L::SupplierStopY, 0}});

  // The pier's path: one node at the berth, the base path length above the first landing.
  engine::GameObject& storagePath = world.CreateObject("StoragePath", made.market);
  const engine::Vector3 berth{L::RiverX, g.storagePathFirstNodeY, 0.0f};
  Node(storagePath, "Berth", berth);

  // The anchor and the measured values reach the root before the factory, boat and pier are
  // created, so none of them can meet an unset geometry.
  root.buildingAnchor = &anchor;
  // The root's geometry and the seller's path length, read from the objects just placed, as a workshop
  // built from the template sees them.
  SlotGeometry placed = SlotGeometry::Market();
  placed.buildingTemplate = templateGeometry.localPosition();
  // The stop's height within a workshop: its node relative to the template.
  placed.supplierStopY = supplierPath.children().front()->position().y - templateGeometry.position().y;
  placed.storagePathFirstNodeY = storagePath.children().front()->position().y;
  root.slotGeometry = placed;
  const auto& sellerNodes = sellerPath.children();
  // Needs both nodes of the seller's path. The distance is |2.0 - (-1.2)| = 3.2 units, and the
  // absolute value makes the order of the nodes irrelevant.
  root.SetSellerPathLength(std::fabs(sellerNodes[1]->position().x - sellerNodes[0]->position().x));

  // The layout first, so that everything starting later finds the workshops.
  made.factory = &made.market->AddComponent<BuildingFactory>();
  made.factory->buildingAnchor = &anchor;
  made.factory->root = &root;
  made.factory->dialogs = &dialogs;
  made.supplier = &BuildBoat(world, root, *made.market, storagePath, berth);
  root.supplier = made.supplier;
  made.pier = &BuildPier(world, root, *made.market, *made.supplier, dialogs);
  // Found by the name given in BuildPier; if the names differ, the caller gets a null pointer and
  // the button is not marked as the pier's.
  if (engine::GameObject* buttons = made.pier->gameObject().Find("ManagerButtons")) {
    made.pierManagerButtons = buttons->GetComponent<ManagerButtons>();
    if (made.pierManagerButtons) {
      made.pierManagerButtons->onPier = true;
      made.pierManagerButtons->dialogs = &dialogs;
    }
  }
  // The icon sits inside the glow, so the search starts there and not at the boat.
  if (engine::GameObject* aura = made.supplier->activeEffectWrapper)
    if (engine::GameObject* icon = aura->Find("ManagerIcon"))
      made.pierManagerIcon = icon->GetComponent<engine::SpriteRenderer>();
  // Visitors after the layout: their factory restores visitors into the workshops when it starts.
  VisitorScene::Build(world, root, *made.market);
  made.visitors = root.visitorAnchor;

  // Puts the top of the view on the top of the column: 27 - 8 = 19. A chosen slot centres the view
  // 2 units above its workshop's pivot instead, 20.55 for slot 0.
  float cameraY = L::TopY - L::CameraOrthographicSize;
  if (options.cameraSlot) cameraY = g.BuildingPosition(*options.cameraSlot).y + 2.0f;
  made.camera = &BuildCamera(world, cameraY);
  return made;
}
