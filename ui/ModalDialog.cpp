/*
 * Turns the activation of a dialog's object into its opening and closing. Show and Close only
 * switch the object, and OnEnable and OnDisable do the rest, with _open keeping the two paired.
 */
#include "ui/ModalDialog.h"

#include "market/MarketText.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Text.h"
#include "state/SoundEffects.h"
#include "ui/ModalStack.h"

bool ModalDialog::isShown() const {
  return gameObject().activeInHierarchy();
}

void ModalDialog::Show() {
  gameObject().SetActive(true);
}

void ModalDialog::Close() {
  gameObject().SetActive(false);
}

void ModalDialog::RedrawStaticLabels() {
  for (const StaticLabel& label : staticLabels)
    if (label.text) label.text->SetText(MarketText(label.key, {}));
}

void ModalDialog::OnEnable() {
  if (_open) return;
  _open = true;
  gameObject().SetAsLastSibling();
  if (ModalStack* stack = ModalStack::Instance()) stack->Push(*this);
  RedrawStaticLabels();
  OnShown();
  // Read after OnShown, so a slot set there counts, and kept so that the close event logs the same
  // slot as the open event.
  _loggedSlot = trackingSlot();
  if (playSounds) SoundEffects::DialogOpen();
  if (logDialog) Tracking::LogDialogOpened(dialogID, _loggedSlot);
}

void ModalDialog::OnDisable() {
  if (!_open) return;
  _open = false;
  if (ModalStack* stack = ModalStack::Instance()) stack->Remove(*this);
  OnHidden();
  if (playSounds) SoundEffects::DialogClose();
  if (logDialog) Tracking::LogDialogClosed(dialogID, _loggedSlot);
}
