#pragma once
// Opens and closes the market's dialogs on request: the market's taps, the tutorial, idle cash and the
// developer panel ask through `DialogRequests`. It holds the panels it opens (set by the interface's
// scene builders), refuses a request while another dialog is open, and keeps the workshop and supplier
// panels shut until the running tutorial reaches them.
//
// The dialogs' parent is required: a router without it stops the creation step naming it. A panel
// the scene did not build is not opened (test scenes build only some of them); the tutorial is
// optional (no tutorial: every gate is open).

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "state/DialogRequests.h"
#include "state/SceneInterfaces.h"

namespace engine {
class GameObject;
}
class BottleneckWorkshopsHintModal;
class BuildingInfo;
class FeedbackModal;
class IdleModal;
class Inventory;
class MarketManagerModal;
class ModalDialog;
class PierManagerModal;
class SupplierInfo;
class VariantChangedModal;

class DialogRouter final : public engine::Component, public DialogRequests {
 public:
  // Scene settings.
  engine::GameObject* modals = nullptr;  // required: every dialog is one of its children
  BuildingInfo* buildingInfo = nullptr;
  SupplierInfo* supplierInfo = nullptr;          // combined-level layout
  SupplierInfo* supplierInfoAdvanced = nullptr;  // the variant with one upgrade per kind
  Inventory* inventory = nullptr;
  MarketManagerModal* marketManagerModal = nullptr;
  PierManagerModal* pierManagerModal = nullptr;
  FeedbackModal* feedbackModal = nullptr;
  BottleneckWorkshopsHintModal* bottleneckWorkshopsHintModal = nullptr;
  VariantChangedModal* variantChangedModal = nullptr;
  IdleModal* idleModal = nullptr;                     // the idle cash dialog, kept open by CloseAllModals
  IdleCashDialogInterface* idleCashDialog = nullptr;  // offers idle cash (the idle modal in the game)
  // Optional; held by handle, since the tutorial removes itself once it has nothing left to tell.
  engine::Handle<TutorialInterface> tutorial;

  void ShowInventory() override;
  void ShowSellerInfo(int slot) override;
  void ShowSupplierInfo() override;
  void ShowMarketManagerModal(int slot) override;
  void CloseMarketManagerModal() override;
  void ShowPierManagerModal() override;
  void ClosePierManagerModal() override;
  void ShowFeedbackModal() override;
  bool ShowBottleneckWorkshopsHintModal() override;
  void ShowVariantChangedNotice() override;
  void CloseAllModals(const engine::GameObject* keep = nullptr) override;
  bool ShowIdleCash(double awaySeconds, const PseudoCash& amount) override;

  // The running tutorial's state; "finished" without a tutorial.
  TutorialState LiveTutorialState() const;

  void Awake() override;

 private:
  bool DialogBlocked() const { return isModalOpen; }
};
