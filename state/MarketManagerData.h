#pragma once
// A market manager the player owns: where it works and when its phases end.

#include <cstdint>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Time.h"
#include "state/SceneInterfaces.h"

class GameDataMarketManagerEvent;

class MarketManagerData {
 public:
  std::int32_t assignedSlot() const { return _assignedSlot; }
  // Stores the slot, caches the workshop standing there (none for −1 or an empty slot) and raises
  // the market manager channel with the new slot.
  void SetAssignedSlot(std::int32_t slot);
  // The cached workshop; looked up by slot (and cached) when none is cached, or when the cached one
  // was removed from the market (then nullptr until a workshop stands in the slot again).
  BuildingInterface* assignedBuilding();
  std::string ToString() const;

  // Saved fields, in save order.
  std::int32_t _assignedSlot = -1;  // −1: unassigned
  engine::FileTime activeUntil;     // end of the active phase
  engine::FileTime cooldownUntil;   // end of the cooldown
  std::int32_t specIndex = 0;       // index into the market manager specs

  template <class Self, class V>
  static void Fields(Self& self, V&& v) {
    v("_assignedSlot", self._assignedSlot);
    v("activeUntil", self.activeUntil);
    v("cooldownUntil", self.cooldownUntil);
    v("specIndex", self.specIndex);
  }

 private:
  engine::Handle<BuildingInterface> _assignedBuilding;  // not saved
};
