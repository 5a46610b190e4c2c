#include "guidance/TutorialScene.h"

#include <optional>
#include <string>

#include "guidance/StoryTeller.h"
#include "guidance/Tutorial.h"
#include "guidance/TutorialFinger.h"
#include "market/Building.h"
#include "market/EmptyBuilding.h"
#include "market/MarketScene.h"
#include "market/MoneyCoin.h"
#include "market/Pier.h"
#include "market/Supplier.h"
#include "market/VisitorFactory.h"
#include "market/WorldButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/UiBuilder.h"
#include "state/GlobalState.h"
#include "ui/BuildingInfo.h"
#include "ui/Inventory.h"
#include "ui/SupplierInfo.h"
#include "ui/TrackedButton.h"
#include "ui/UiScene.h"

namespace L = TutorialLayout;

namespace {

using Target = TutorialFinger::Target;
using Tip = std::optional<engine::Vector2>;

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
  return engine::Vector2{r.center().x, r.y + r.height * 0.25f};
}

Building* First(GlobalState* root) {
  return root ? dynamic_cast<Building*>(root->BuildingSlotToBuilding(0)) : nullptr;
}

}  // namespace

TutorialSceneObjects TutorialScene::Build(engine::World& world, GlobalState& root,
                                          const MarketSceneObjects& market, const UiSceneObjects& ui,
                                          StoryTeller* storyTeller) {
  GlobalState* r = &root;

  // The scene hand, in a holder that the tutorial moves to keep it in view.
  engine::GameObject& holder = world.CreateObject("TutorialCameraOffset");
  engine::GameObject& sceneHandArt = holder.CreateChild("SceneFinger");
  auto& sprite = sceneHandArt.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::Assets::LoadSprite("guidance/pointer_hand.svg", 100.0f, {0.5f, 1.0f});
  sprite.size = engine::Vector2{L::SceneHandWidth, L::SceneHandHeight};
  sceneHandArt.SetPosition({0, 0, L::SceneHandZ});
  sceneHandArt.SetActive(false);
  auto& sceneFinger = world.CreateObject("TutorialSceneFinger").AddComponent<TutorialFinger>();
  sceneFinger.hand = &sceneHandArt;
  // The build button of the construction site in `slot` (the one the player taps); while the site is
  // not there yet, the slot's place.
  engine::World* w = &world;
  auto slotTip = [r, w](int slot) -> Target {
    return [r, w, slot]() -> Tip {
      for (EmptyBuilding* site : w->FindObjectsOfType<EmptyBuilding>())
        if (site->slot() == slot && site->buildCostsButton)
          return TipOf(&site->buildCostsButton->gameObject(), L::ButtonTipY);
      const engine::Vector3 p = r->BuildingPosition(slot);
      return engine::Vector2{p.x, p.y + L::WorkshopTipY};
    };
  };
  auto workshopTip = [r]() -> Tip {
    Building* b = First(r);
    return b ? TipOf(&b->gameObject(), L::WorkshopTipY) : std::nullopt;
  };
  sceneFinger.targets[101] = slotTip(0);
  sceneFinger.targets[201] = workshopTip;
  sceneFinger.targets[202] = workshopTip;
  sceneFinger.targets[203] = [r]() -> Tip {
    Building* b = First(r);
    return b && b->shelfes ? TipOf(&b->shelfes->gameObject()) : std::nullopt;
  };
  Supplier* supplier = market.supplier;
  sceneFinger.targets[301] = [supplier]() -> Tip { return supplier ? TipOf(supplier->boat) : std::nullopt; };
  sceneFinger.targets[401] = [r]() -> Tip {
    Building* b = First(r);
    auto* coin = b ? dynamic_cast<MoneyCoin*>(b->moneyCoin) : nullptr;
    return coin ? TipOf(&coin->gameObject()) : std::nullopt;
  };
  // The seller's level badge opens the workshop panel.
  sceneFinger.targets[402] = [r]() -> Tip {
    Building* b = First(r);
    return b && b->sellerLevelButton ? TipOf(b->sellerLevelButton, L::ButtonTipY) : std::nullopt;
  };
  sceneFinger.targets[407] = slotTip(1);
  Pier* pier = market.pier;
  auto pierTip = [pier]() -> Tip { return pier ? TipOf(&pier->gameObject(), 0.4f) : std::nullopt; };
  // 601 (watching the boat's rounds) shows no hand: a tap on the pier there would open the boat's
  // upgrades before the story has asked for them, and a bigger boat never misses a workshop.
  sceneFinger.targets[602] = pierTip;

  // The dialog-layer hand, on its own canvas above the dialogs.
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "TutorialCanvas", L::CanvasSortingOrder);
  engine::Image& canvasHand = engine::Ui::CreateImage(
      canvas.gameObject(), "CanvasFinger", engine::Assets::LoadSprite("guidance/pointer_hand.svg"), {0, 0},
      {0, 0}, {L::CanvasHandWidth, L::CanvasHandHeight});
  canvasHand.raycastTarget = false;
  if (auto* rt = canvasHand.gameObject().GetComponent<engine::RectTransform>()) rt->pivot = {0.5f, 1.0f};
  canvasHand.gameObject().SetActive(false);
  auto& canvasFinger = world.CreateObject("TutorialCanvasFinger").AddComponent<TutorialFinger>();
  canvasFinger.hand = &canvasHand.gameObject();
  canvasFinger.onCanvas = true;
  if (Inventory* inv = ui.inventory)
    canvasFinger.targets[102] = [inv]() -> Tip { return CanvasTipOf(inv->buyButton.button); };
  if (BuildingInfo* info = ui.buildingInfo) {
    auto shelf = [info]() -> Tip {
      return CanvasTipOf(info->upgradeButtons[BuildingInfo::ShelfCapacity].button);
    };
    canvasFinger.targets[403] = shelf;
    canvasFinger.targets[404] = shelf;
    canvasFinger.targets[405] = [info]() -> Tip { return CanvasTipOf(info->closeButton); };
  }
  if (SupplierInfo* adv = ui.supplierInfoAdvanced)
    canvasFinger.targets[40502] = [adv]() -> Tip {
      return CanvasTipOf(adv->attributeButtons[SupplierInfo::Capacity].button);
    };
  if (SupplierInfo* simple = ui.supplierInfo) {
    auto up = [simple]() -> Tip { return CanvasTipOf(simple->upgradeButton.button); };
    canvasFinger.targets[4050201] = up;
    canvasFinger.targets[603] = up;
  }

  engine::GameObject& o = world.CreateObject("Tutorial");
  auto& tutorial = o.AddComponent<Tutorial>();
  tutorial.root = &root;
  tutorial.storyTeller = storyTeller;
  tutorial.supplier = supplier;
  if (supplier) {
    tutorial.boat = {supplier->boat, supplier->roofedBoat, supplier->rowerTransform};
    tutorial.supplierDefaultPosition = supplier->gameObject().position();
  }
  tutorial.pierInfoButton = nullptr;
  tutorial.buildingInfoNewSellerBehaviour = ui.buildingInfo;
  tutorial.supplierInfo = ui.supplierInfo;
  tutorial.supplierInfoAdvancedUpgrades = ui.supplierInfoAdvanced;
  tutorial.inventory = ui.inventory ? &ui.inventory->gameObject() : nullptr;
  tutorial.marketManagerModal = root.marketManagerModal;
  tutorial.cameraOffsetWrapper = &holder;
  tutorial.myCamera = market.camera;
  tutorial.sceneFinger = &sceneFinger;
  tutorial.canvasFinger = &canvasFinger;
  tutorial.visitorFactory = world.FindObjectOfType<VisitorFactory>(true);
  root.tutorial = &tutorial;
  return {&tutorial, &sceneFinger, &canvasFinger};
}
