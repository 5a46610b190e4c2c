#pragma once
// The one place that knows which dialogs are open, in the order they were opened. Every dialog
// (ModalDialog) joins the stack when it is shown and leaves it when it is hidden, wherever it sits
// in the stack, so a dialog opened from another one (statistics from settings) does not clear the
// "a dialog is open" state when it closes. The dialogs' `isModalOpen` mirrors "the stack is not empty"
// after every change. Once per frame the stack reads the back action (Esc, the system back button)
// and closes the topmost dialog.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Instance.h"

class DialogRequests;
class ModalDialog;

class ModalStack final : public engine::Component {
 public:
  // The stack of the running scene, or nullptr (dialogs then tell no one that they are open).
  static ModalStack* Instance() { return engine::InstanceSlot<ModalStack>::Get(); }

  // Scene setting (required): told whether a dialog is open after every change.
  DialogRequests* dialogs = nullptr;

  // The open dialogs, bottom first (dead entries are dropped first).
  std::vector<ModalDialog*> openDialogs() const;
  std::size_t size() const { return openDialogs().size(); }
  bool empty() const { return size() == 0; }
  // The dialog on top, or nullptr.
  ModalDialog* Top() const;
  bool IsOpen(const ModalDialog& dialog) const;
  // Hides the topmost dialog that allows it; false when none is open.
  bool CloseTop();

  // Called by ModalDialog when it is shown / hidden.
  void Push(ModalDialog& dialog);
  void Remove(ModalDialog& dialog);

  // Told after a change of the stack whether a dialog is open now (the action recorder notes it, a
  // replay holds back what an open dialog holds back at the same moments).
  std::function<void(bool open)> onOpenChanged;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Prune();
  void Publish();

  std::vector<engine::Handle<ModalDialog>> _open;
  bool _installed = false;
  bool _published = false;  // what the root was last told
};
