#pragma once
// The hint that older workshops hold the market back: upgrade them to serve more customers. Opened by
// GlobalState::ShowBottleneckWorkshopsHintModal, which refuses while another dialog is open.

#include "ui/ModalDialog.h"

class BottleneckWorkshopsHintModal final : public ModalDialog {
 public:
  BottleneckWorkshopsHintModal() { dialogID = Tracking::DialogID::bottleneckWorkshopHint; }
};
