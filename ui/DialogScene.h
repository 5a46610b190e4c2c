#pragma once
// Builds the dialogs of the market scene beside the panels: the idle cash dialog, the mega boost
// dialog and the HUD's boost bar, the two manager dialogs; sets the root's references to them.

struct UiSceneObjects;
class GlobalState;
class IdleModal;
class MarketManagerModal;
class MegaBoostBar;
class MegaBoostModal;
class PierManagerModal;

struct DialogSceneObjects {
  IdleModal* idleModal = nullptr;
  MegaBoostModal* megaBoostModal = nullptr;
  MegaBoostBar* megaBoostBar = nullptr;
  MarketManagerModal* marketManagerModal = nullptr;
  PierManagerModal* pierManagerModal = nullptr;
};

class DialogScene {
 public:
  static DialogSceneObjects Build(const UiSceneObjects& ui);
};
