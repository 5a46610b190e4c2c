#pragma once
// What the market, the camera, the story teller, the tutorial and idle cash ask of the market's
// dialogs. The interface's dialog router (ui/DialogRouter) answers it; every scene piece that opens a
// dialog or waits for one is given it when the scene is built.

#include "economy/PseudoCash.h"

namespace engine {
class GameObject;
}

class DialogRequests {
 public:
  virtual ~DialogRequests() = default;

  // Requests while a dialog is open are ignored (the inventory opens regardless); the workshop and
  // supplier panels also wait for the tutorial to reach them.
  virtual void ShowInventory() = 0;
  virtual void ShowSellerInfo(int slot) = 0;
  virtual void ShowSupplierInfo() = 0;
  virtual void ShowMarketManagerModal(int slot) = 0;
  virtual void CloseMarketManagerModal() = 0;
  virtual void ShowPierManagerModal() = 0;
  virtual void ClosePierManagerModal() = 0;
  virtual void ShowFeedbackModal() = 0;
  // False (and nothing shown) while a dialog is open.
  virtual bool ShowBottleneckWorkshopsHintModal() = 0;
  // The variant-changed notice (the gift waits in it until the player closes it).
  virtual void ShowVariantChangedNotice() = 0;
  // Hides every shown dialog except `keep`, the variant-changed notice and the idle cash dialog
  // (both wait for the player's choice).
  virtual void CloseAllModals(const engine::GameObject* keep = nullptr) = 0;
  // Closes the other dialogs and offers idle cash in its dialog (which pays it). False when the scene
  // has no idle cash dialog.
  virtual bool ShowIdleCash(double awaySeconds, const PseudoCash& amount) = 0;

  bool isModalOpen = false;        // a dialog is open; the modal stack keeps it
  bool isStoryTellerOpen = false;  // the story teller is on screen
};
