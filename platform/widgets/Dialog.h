#pragma once
// A dialog that is shown and hidden: showing activates its object and moves it in front of its
// siblings; hiding deactivates it. `onShown` and `onHidden` let the game add its own rules.

#include "platform/core/Component.h"
#include "platform/widgets/UiEvent.h"

namespace engine {

class Dialog : public Component {
 public:
  UiEvent onShown;
  UiEvent onHidden;

  bool isShown() const;
  void Show();
  void Hide();
};

}  // namespace engine
