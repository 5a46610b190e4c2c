/*
 * Keeps the exit node at the lower edge of the last built slot. Slot changes only set a flag, and
 * LateUpdate then places the node once, however many slots changed in that frame.
 */
#include "market/MarketExit.h"

#include "market/MarketLayout.h"
#include "platform/core/GameObject.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"

engine::Vector3 MarketExit::ExitPoint() const {
  const GlobalState* state = root;
  const GameData* data = state->gameData();
  int built = 0;
  if (data)
    for (const BuildingData& slot : data->buildingSlots()) {
      // Counts only the unbroken run from the first slot: with slots built, built, none, built the
      // result is 2, and the exit lies below index 1.
      if (slot.type == BuildingType::none) break;
      ++built;
    }
  if (built == 0 || !state) return street;
  return {street.x, state->BuildingPosition(built - 1).y - MarketLayout::WorkshopAboveSlotBottom, street.z};
}

void MarketExit::Place() {
  if (node) node->SetPosition(ExitPoint());
}

void MarketExit::OnEnable() {
  if (SharedState* shared = SharedState::Instance())
    _slotSubscription =
        shared->channels.onBuildingSlotChanged.Subscribe([this](int, bool) { _dirty = true; });
}

void MarketExit::OnDisable() {
  _slotSubscription.Reset();
}

void MarketExit::Start() {
  Place();
}

void MarketExit::LateUpdate() {
  if (!_dirty) return;
  _dirty = false;
  Place();
}
