#include "guidance/TutorialScene.h"

#include <optional>
#include <string>
#include <vector>

#include "guidance/StoryTeller.h"
#include "guidance/Tutorial.h"
#include "guidance/TutorialFinger.h"
#include "market/Building.h"
#include "market/CapacityDisplay.h"
#include "market/EmptyBuilding.h"
#include "market/MarketScene.h"
#include "market/MoneyCoin.h"
#include "market/Pier.h"
#include "market/Supplier.h"
#include "market/VisitorFactory.h"
#include "market/WorldButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/UiBuilder.h"
#include "presentation/MainCamera.h"
#include "state/GlobalState.h"
#include "ui/BuildingInfo.h"
#include "ui/DialogRouter.h"
#include "ui/Inventory.h"
#include "ui/ManagerItemRow.h"
#include "ui/ManagerModal.h"
#include "ui/SupplierInfo.h"
#include "ui/TrackedButton.h"
#include "ui/UiScene.h"

namespace L = TutorialLayout;

namespace {

using Target = TutorialFinger::Target;
using Tip = std::optional<engine::Vector2>;

// World position of an object, raised by `dy`. An inactive parent counts as hidden too, so the
// hand vanishes together with whatever contains its target.
Tip TipOf(const engine::GameObject* o, float dy = 0.0f) {
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  const engine::Vector3 p = o->position();
  return engine::Vector2{p.x, p.y + dy};
}

// The centre of an interface element while it is shown, in canvas units.
Tip CanvasTipOf(const engine::Component* c) {
  if (!c || !c->gameObject().activeInHierarchy()) return std::nullopt;
  auto* rt = c->gameObject().GetComponent<engine::RectTransform>();
  if (!rt) return std::nullopt;
  const engine::Rect r = rt->canvasRect();
  // The tip sits in the middle horizontally but only a quarter of the height from r.y: a button
  // with y 100 and height 80 gets 120. The hand's art hangs from that point.
  return engine::Vector2{r.center().x, r.y + r.height * 0.25f};
}

// The cast turns a slot holding something other than a finished workshop into null, so callers
// have one check for a missing root, an empty slot and a construction site.
Building* InSlot(GlobalState* root, int slot) {
  return root ? dynamic_cast<Building*>(root->BuildingSlotToBuilding(slot)) : nullptr;
}

Building* First(GlobalState* root) {
  return InSlot(root, 0);
}

// Targets hold what they point at by handle: a panel, a dialog or a workshop removed meanwhile
// hides the hand instead of being read after it is gone.
template <class T>
engine::Handle<T> Held(T* p) {
  return engine::Handle<T>::From(p);
}

// The first row of `rows` that shows a manager, and its button `which`.
Tip RowButtonTip(const std::vector<ManagerItemRow*>& rows, PanelKit::LabelledButton ManagerItemRow::*which) {
  // A negative market index marks a row without a manager. A row whose button is hidden does not
  // end the search; the next row is tried. The member pointer lets one scan serve both the assign
  // and the activate buttons.
  for (ManagerItemRow* row : rows)
    if (row && row->marketIndex() >= 0)
      if (Tip tip = CanvasTipOf((row->*which).button)) return tip;
  return std::nullopt;
}

}  // namespace

TutorialSceneObjects TutorialScene::Build(engine::World& world, GlobalState& root,
                                          const MarketSceneObjects& market, const UiSceneObjects& ui,
                                          StoryTeller* storyTeller) {
  const engine::Handle<GlobalState> heldRoot = Held(&root);

  // The scene hand, in a holder at the origin.
  engine::GameObject& holder = world.CreateObject("TutorialCameraOffset");
  engine::GameObject& sceneHandArt = holder.CreateChild("SceneFinger");
  auto& sprite = sceneHandArt.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::Assets::LoadSprite("guidance/pointer_hand.svg", 100.0f, {0.5f, 1.0f});
  sprite.size = engine::Vector2{L::SceneHandWidth, L::SceneHandHeight};
  sceneHandArt.SetPosition({0, 0, L::SceneHandZ});
  sceneHandArt.SetActive(false);
  auto& sceneFinger = world.CreateObject("TutorialSceneFinger").AddComponent<TutorialFinger>();
  sceneFinger.hand = &sceneHandArt;
  // The build button of the construction site in `slot` (what the player taps); none while no site
  // shows it there (once the workshop stands, the hand has nothing to point at).
  engine::World* w = &world;
  auto slotTip = [w](int slot) -> Target {
    return [w, slot]() -> Tip {
      for (EmptyBuilding* site : w->FindObjectsOfType<EmptyBuilding>())
        if (site->slot() == slot && site->buildCostsButton)
          if (Tip tip = TipOf(&site->buildCostsButton->gameObject(), L::BoardTipY))
            return engine::Vector2{tip->x + L::BoardTipX, tip->y};
      return std::nullopt;
    };
  };
  auto workshopTip = [heldRoot]() -> Tip {
    Building* b = First(heldRoot.Get());
    return b ? TipOf(&b->gameObject(), L::WorkshopTipY) : std::nullopt;
  };
  sceneFinger.targets[101] = slotTip(0);
  sceneFinger.targets[201] = workshopTip;
  sceneFinger.targets[202] = workshopTip;
  sceneFinger.targets[203] = [heldRoot]() -> Tip {
    Building* b = First(heldRoot.Get());
    return b && b->shelves ? TipOf(&b->shelves->gameObject()) : std::nullopt;
  };
  Supplier* supplier = market.supplier;
  sceneFinger.targets[301] = [boat = Held(supplier)]() -> Tip {
    Supplier* s = boat.Get();
    return s ? TipOf(s->boat) : std::nullopt;
  };
  sceneFinger.targets[401] = [heldRoot]() -> Tip {
    Building* b = First(heldRoot.Get());
    auto* coin = b ? dynamic_cast<MoneyCoin*>(b->moneyCoin) : nullptr;
    return coin ? TipOf(&coin->gameObject()) : std::nullopt;
  };
  // The seller's level badge opens the workshop panel.
  sceneFinger.targets[402] = [heldRoot]() -> Tip {
    Building* b = First(heldRoot.Get());
    return b && b->sellerLevelButton ? TipOf(b->sellerLevelButton, L::ButtonTipY) : std::nullopt;
  };
  sceneFinger.targets[407] = slotTip(1);
  // The managers are reached through the second workshop's manager button.
  sceneFinger.targets[501] = [heldRoot]() -> Tip {
    Building* b = InSlot(heldRoot.Get(), 1);
    return b ? TipOf(b->managerButtons) : std::nullopt;
  };
  // The pier's info button (its level badge) opens the supplier panel.
  Pier* pier = market.pier;
  engine::GameObject* pierInfoButton = pier ? pier->gameObject().Find("LevelButton") : nullptr;
  // 601 (watching the boat's rounds) shows no hand: a tap on the pier there would offer the boat's
  // upgrades before the story asks for them, and a bigger boat never falls short of a workshop.
  sceneFinger.targets[602] = [badge = Held(pierInfoButton)]() -> Tip { return TipOf(badge.Get()); };
  // What each step points at, around its tip, for the camera that frames it.
  const TutorialFinger::Extent workshop{L::WorkshopAbove, L::SceneHandReach};
  const TutorialFinger::Extent board{L::BoardAbove, L::SceneHandReach};
  sceneFinger.extents = {
      {101, board}, {201, workshop}, {202, workshop}, {301, {L::BoatAbove, L::SceneHandReach}}, {407, board}};
  sceneFinger.camera = market.camera ? market.camera->GetComponent<MainCamera>() : nullptr;

  // The dialog-layer hand, on its own canvas above the dialogs.
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "TutorialCanvas", L::CanvasSortingOrder);
  canvas.fitReference = true;  // scaled like the main interface: the full width on narrow screens
  engine::Image& canvasHand = engine::Ui::CreateImage(
      canvas.gameObject(), "CanvasFinger", engine::Assets::LoadSprite("guidance/pointer_hand.svg"), {0, 0},
      {0, 0}, {L::CanvasHandWidth, L::CanvasHandHeight});
  canvasHand.raycastTarget = false;
  if (auto* rt = canvasHand.gameObject().GetComponent<engine::RectTransform>()) rt->pivot = {0.5f, 1.0f};
  canvasHand.gameObject().SetActive(false);
  auto& canvasFinger = world.CreateObject("TutorialCanvasFinger").AddComponent<TutorialFinger>();
  canvasFinger.hand = &canvasHand.gameObject();
  canvasFinger.onCanvas = true;
  const auto inventory = Held(ui.inventory);
  canvasFinger.targets[102] = [inventory]() -> Tip {
    Inventory* inv = inventory.Get();
    return inv ? CanvasTipOf(inv->buyButton.button) : std::nullopt;
  };
  const auto panel = Held(ui.buildingInfo);
  auto shelf = [panel]() -> Tip {
    BuildingInfo* info = panel.Get();
    return info ? CanvasTipOf(info->upgradeButtons[BuildingInfo::ShelfCapacity].button) : std::nullopt;
  };
  canvasFinger.targets[403] = shelf;
  canvasFinger.targets[404] = shelf;
  canvasFinger.targets[405] = [panel]() -> Tip {
    BuildingInfo* info = panel.Get();
    return info ? CanvasTipOf(info->closeButton) : std::nullopt;
  };
  const auto managers = Held(ui.dialogs ? ui.dialogs->marketManagerModal : nullptr);
  canvasFinger.targets[502] = [managers]() -> Tip {
    MarketManagerModal* m = managers.Get();
    return m ? CanvasTipOf(m->buyButton.button) : std::nullopt;
  };
  canvasFinger.targets[503] = [managers]() -> Tip {
    MarketManagerModal* m = managers.Get();
    return m ? RowButtonTip(m->availableRows(), &ManagerItemRow::assignButton) : std::nullopt;
  };
  canvasFinger.targets[504] = [managers]() -> Tip {
    MarketManagerModal* m = managers.Get();
    return m ? RowButtonTip(m->assignedRows(), &ManagerItemRow::activateButton) : std::nullopt;
  };
  canvasFinger.targets[40502] = [advanced = Held(ui.supplierInfoAdvanced)]() -> Tip {
    SupplierInfo* info = advanced.Get();
    return info ? CanvasTipOf(info->attributeButtons[SupplierInfo::Capacity].button) : std::nullopt;
  };
  auto up = [simple = Held(ui.supplierInfo)]() -> Tip {
    SupplierInfo* info = simple.Get();
    return info ? CanvasTipOf(info->upgradeButton.button) : std::nullopt;
  };
  canvasFinger.targets[4050201] = up;
  // The last boat upgrade, on whichever supplier panel the pier opened in this variant.
  canvasFinger.targets[603] = [simple = Held(ui.supplierInfo),
                               advanced = Held(ui.supplierInfoAdvanced)]() -> Tip {
    if (SupplierInfo* info = simple.Get(); info && info->gameObject().activeInHierarchy())
      return CanvasTipOf(info->upgradeButton.button);
    SupplierInfo* info = advanced.Get();
    return info ? CanvasTipOf(info->attributeButtons[SupplierInfo::Capacity].button) : std::nullopt;
  };

  engine::GameObject& o = world.CreateObject("Tutorial");
  auto& tutorial = o.AddComponent<Tutorial>();
  tutorial.root = &root;
  tutorial.dialogs = ui.dialogs;
  tutorial.storyTeller = storyTeller;
  tutorial.supplier = supplier;
  tutorial.capacityHighlightFor = [](Building& b) -> engine::SpriteRenderer* {
    if (!b.capacityDisplay) return nullptr;
    engine::GameObject& display = b.capacityDisplay->gameObject();
    engine::GameObject& glowObject = display.CreateChild("CapacityHighlight");
    glowObject.sortingOrder = display.sortingOrder;
    glowObject.SetLocalPosition({0.0f, L::CapacityHighlightY, 0.05f});  // just behind the count
    auto& glow = glowObject.AddComponent<engine::SpriteRenderer>();
    glow.sprite = engine::Assets::LoadSprite("guidance/capacity_highlight.svg", 100.0f, {0.5f, 0.5f});
    glow.size = engine::Vector2{L::CapacityHighlightWidth, L::CapacityHighlightHeight};
    glow.SetEnabled(false);
    return &glow;
  };
  if (supplier) {
    tutorial.boat = {supplier->boat, supplier->roofedBoat, supplier->rowerTransform};
    tutorial.supplierDefaultPosition = supplier->gameObject().position();
  }
  tutorial.pierInfoButton = pierInfoButton;
  tutorial.buildingInfoNewSellerBehaviour = ui.buildingInfo;
  tutorial.supplierInfo = ui.supplierInfo;
  tutorial.supplierInfoAdvancedUpgrades = ui.supplierInfoAdvanced;
  tutorial.inventory = ui.inventory ? &ui.inventory->gameObject() : nullptr;
  if (ui.dialogs && ui.dialogs->marketManagerModal)
    tutorial.marketManagerModal = &ui.dialogs->marketManagerModal->gameObject();
  tutorial.cameraOffsetWrapper = &holder;
  tutorial.myCamera = market.camera;
  tutorial.sceneFinger = &sceneFinger;
  tutorial.canvasFinger = &canvasFinger;
  tutorial.visitorFactory = world.FindObjectOfType<VisitorFactory>(true);
  root.tutorial = &tutorial;
  if (ui.dialogs) ui.dialogs->tutorial = engine::Handle<TutorialInterface>(tutorial);
  return {&tutorial, &sceneFinger, &canvasFinger};
}
