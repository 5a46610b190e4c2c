#pragma once
// Builds the interface of the market scene: the event system, the canvas with the HUD inside the
// safe area, the modal stack with every panel (workshop, supplier in both layouts, inventory), and
// the loading screen in front of everything; hands the panels to the dialog router.

namespace engine {
class GameObject;
class World;
}  // namespace engine
class BuildingInfo;
class DialogRouter;
class GlobalState;
class Hud;
class Inventory;
class LoadingScreen;
class ModalStack;
class SupplierInfo;
class VisitorFactory;

struct UiSceneObjects {
  GlobalState* root = nullptr;  // the market the dialogs act on
  engine::GameObject* canvas = nullptr;
  engine::GameObject* hud = nullptr;     // the root's Hud (carries the "MoneyCollect" animator)
  engine::GameObject* modals = nullptr;  // every dialog is a child (the root's ModalsAnchor)
  ModalStack* modalStack = nullptr;
  DialogRouter* dialogs = nullptr;  // opens the panels; the later builders add their dialogs to it
  Hud* hudCounters = nullptr;
  BuildingInfo* buildingInfo = nullptr;  // the one workshop panel (both root references)
  SupplierInfo* supplierInfo = nullptr;  // combined-level layout
  SupplierInfo* supplierInfoAdvanced = nullptr;
  Inventory* inventory = nullptr;
  LoadingScreen* loadingScreen = nullptr;
};

class UiScene {
 public:
  // `visitorFactory` ends the loading screen (nullptr: it waits for LoadingScreen::visitorsLoaded).
  static UiSceneObjects Build(engine::World& world, GlobalState& root, DialogRouter& dialogs,
                              VisitorFactory* visitorFactory);
  // The share of the screen's height, from the top, that the HUD's bars cover: down to the lowest
  // bottom edge of its shown children anchored at the top (cash bar, idle rate, boost bar). The scene
  // camera keeps the top of the market below it.
  static float HudTopCover(const engine::GameObject& hud);
};
