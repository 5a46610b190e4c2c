#pragma once
// A row of the list of built workshops that lets a workshop be removed: its name, and a delete button
// that clears the slot through the root.

#include "platform/core/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class GlobalState;

class MarketSlot : public engine::Component {
 public:
  GlobalState* root = nullptr;  // clears the slot
  engine::Text* nameDisplay = nullptr;
  engine::Button* deleteButton = nullptr;

  void SetSlotIndex(int slot);
  int slotIndex() const { return _slotIndex; }

 private:
  int _slotIndex = -1;
  int _listener = -1;
};
