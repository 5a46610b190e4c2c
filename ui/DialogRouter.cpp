/*
 * Decides whether a requested dialog may open, then shows or hides it by switching its game object
 * on or off. Most requests pass the check for an open dialog first, and two also wait for a
 * tutorial step. Panels that belong to a slot are given it before they are switched on. Idle cash
 * instead clears the other dialogs out of the way.
 */
#include "ui/DialogRouter.h"

#include <stdexcept>
#include <vector>

#include "economy/VariantFlags.h"
#include "platform/core/GameObject.h"
#include "ui/BottleneckWorkshopsHintModal.h"
#include "ui/BuildingInfo.h"
#include "ui/FeedbackModal.h"
#include "ui/IdleModal.h"
#include "ui/Inventory.h"
#include "ui/ManagerModal.h"
#include "ui/ModalDialog.h"
#include "ui/SupplierInfo.h"
#include "ui/VariantChangedModal.h"

namespace {

void Show(ModalDialog* dialog) {
  if (dialog) dialog->gameObject().SetActive(true);
}

void Hide(ModalDialog* dialog) {
  if (dialog) dialog->gameObject().SetActive(false);
}

const engine::GameObject* ObjectOf(const ModalDialog* dialog) {
  return dialog ? &dialog->gameObject() : nullptr;
}

}  // namespace

void DialogRouter::Awake() {
  if (!modals) throw std::logic_error("DialogRouter: no dialog parent (modals)");
}

TutorialState DialogRouter::LiveTutorialState() const {
  const TutorialInterface* live = tutorial.Get();
  // A tutorial that has removed itself leaves the handle empty, which counts as finished.
  return live ? live->state() : TutorialState::finished;
}

void DialogRouter::ShowInventory() {
  Show(inventory);
}

void DialogRouter::ShowSellerInfo(int slot) {
  // The gates compare states with <, so they depend on the declaration order of `TutorialState`.
  // The panel is tested here because the slot is set on it before `Show` could skip a null.
  if (DialogBlocked() || LiveTutorialState() < TutorialState::step04_02 || !buildingInfo) return;
  buildingInfo->SetAssociatedSlot(slot);
  Show(buildingInfo);
}

void DialogRouter::ShowSupplierInfo() {
  if (DialogBlocked() || LiveTutorialState() < TutorialState::step04_0501) return;
  // The variant is read on each request, so the layout follows the current one.
  Show(Variant::Current().hasAdvancedSupplierUpgrades ? supplierInfoAdvanced : supplierInfo);
}

void DialogRouter::ShowMarketManagerModal(int slot) {
  if (DialogBlocked() || !marketManagerModal) return;
  marketManagerModal->SetAssociatedSlot(slot);
  Show(marketManagerModal);
}

void DialogRouter::CloseMarketManagerModal() {
  Hide(marketManagerModal);
}

void DialogRouter::ShowPierManagerModal() {
  if (!DialogBlocked()) Show(pierManagerModal);
}

void DialogRouter::ClosePierManagerModal() {
  Hide(pierManagerModal);
}

void DialogRouter::ShowFeedbackModal() {
  if (!DialogBlocked()) Show(feedbackModal);
}

bool DialogRouter::ShowBottleneckWorkshopsHintModal() {
  if (DialogBlocked()) return false;
  Show(bottleneckWorkshopsHintModal);
  // True says only that no open dialog stood in the way; it is also returned when the hint panel
  // was not built.
  return true;
}

void DialogRouter::ShowVariantChangedNotice() {
  // Not subject to the open-dialog check, so the notice can appear over another dialog.
  Show(variantChangedModal);
}

void DialogRouter::CloseAllModals(const engine::GameObject* keep) {
  const std::vector<engine::GameObject*> children = modals->children();  // hiding may reorder
  // The variant-changed notice and the idle cash dialog stay until the player has chosen: the gift is
  // paid when the notice closes, and the idle cash as the player collects it (once, or doubled).
  const engine::GameObject* notice = ObjectOf(variantChangedModal);
  // An unbuilt dialog yields null here, which matches no child and so exempts nothing.
  const engine::GameObject* idle = ObjectOf(idleModal);
  for (engine::GameObject* child : children)
    if (child != keep && child != notice && child != idle && child->activeSelf()) child->SetActive(false);
}

bool DialogRouter::ShowIdleCash(double awaySeconds, const PseudoCash& amount) {
  CloseAllModals();  // never the idle dialog itself: one still open adds this absence to its amount
  // The other dialogs are already closed by now, even when the answer is false.
  if (!idleCashDialog) return false;
  idleCashDialog->Show(awaySeconds, amount);
  return true;
}
