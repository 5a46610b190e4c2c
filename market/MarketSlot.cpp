/*
 * Fills a workshop's row with its name and ties the delete button to its slot.
 */
#include "market/MarketSlot.h"

#include "market/BuildingTypes.h"
#include "market/MarketRecord.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"

void MarketSlot::SetSlotIndex(int slot) {
  _slotIndex = slot;
  if (nameDisplay) {
    BuildingTypes types;
    if (const GameData* data = FindGameData()) types.BuildTypeInfo(*data);
    nameDisplay->SetText(types.GetInfo(slot).name());
  }
  if (deleteButton) {
    // A row can be given another slot; dropping the earlier listener keeps one tap from deleting
    // twice.
    if (_listener >= 0) deleteButton->onClick.RemoveListener(_listener);
    _listener = deleteButton->onClick.AddListener([this] {
      if (root) root->DeleteBuilding(_slotIndex);
    });
  }
}
