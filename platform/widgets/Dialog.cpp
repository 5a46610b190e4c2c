/*
 * Switches the dialog's object on and off; every Show raises onShown, but Hide on an inactive
 * object raises nothing.
 */
#include "platform/widgets/Dialog.h"

#include "platform/core/GameObject.h"

namespace engine {

bool Dialog::isShown() const {
  return gameObject().activeInHierarchy();
}

void Dialog::Show() {
  gameObject().SetActive(true);
  gameObject().SetAsLastSibling();
  onShown.Invoke();
}

void Dialog::Hide() {
  if (!gameObject().activeSelf()) return;
  gameObject().SetActive(false);
  onHidden.Invoke();
}

}  // namespace engine
