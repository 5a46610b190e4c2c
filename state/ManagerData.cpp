/*
 * Assigns the two kinds of manager and announces each change on the shared channels. The new state
 * is stored before the channel is raised, so a listener that reads the manager back sees the new
 * assignment. Without a root or shared state the assignment is still stored, and only the workshop
 * lookup or the announcement is skipped.
 */
#include "state/GlobalState.h"
#include "state/MarketManagerData.h"
#include "state/PierManagerData.h"
#include "state/SharedState.h"

void MarketManagerData::SetAssignedSlot(std::int32_t slot) {
  _assignedSlot = slot;
  GlobalState* root = GlobalState::Instance();
  _assignedBuilding =
      engine::Handle<BuildingInterface>::From(root ? root->BuildingSlotToBuilding(slot) : nullptr);
  if (SharedState* shared = SharedState::Instance()) shared->channels.onMarketManagerChanged.Raise(slot);
}

BuildingInterface* MarketManagerData::assignedBuilding() {
  // Without a root nothing is looked up and the handle stays empty, so a later call tries again.
  if (!_assignedBuilding) {
    if (GlobalState* root = GlobalState::Instance())
      _assignedBuilding =
          engine::Handle<BuildingInterface>::From(root->BuildingSlotToBuilding(_assignedSlot));
  }
  return _assignedBuilding.Get();
}

std::string MarketManagerData::ToString() const {
  return "Instance of <MarketManagerData> (assignedSlot: " + std::to_string(_assignedSlot) +
         " | activeUntil: " + std::to_string(activeUntil.ticks) +
         " | cooldownUntil: " + std::to_string(cooldownUntil.ticks) +
         " | type: " + std::to_string(specIndex) + ")";
}

void PierManagerData::SetAssigned(bool assigned) {
  _assigned = assigned;
  if (SharedState* shared = SharedState::Instance()) shared->channels.onPierManagerChanged.Raise();
}

std::string PierManagerData::ToString() const {
  return std::string("Instance of <PierManagerData> (assigned: ") + (_assigned ? "True" : "False") +
         " | activeUntil: " + std::to_string(activeUntil.ticks) +
         " | cooldownUntil: " + std::to_string(cooldownUntil.ticks) +
         " | specIndex: " + std::to_string(specIndex) + ")";
}
