/*
 * Holds one visitor as plain data for the save: where it stands, its state and how far along its
 * path it is. The static `Fields` passes each member with its name to a callable, so saving code
 * can go through the record without knowing its layout.
 */
#pragma once
// The saved state of one visitor in the market.

#include <cstdint>

#include "platform/core/Vector.h"
#include "state/SavedEnums.h"

struct VisitorData {
  VisitorData() = default;
  // The parameters are not in member order: state and building slot come before the position.
  // Three of them are 32-bit integers, so swapping the slot, the node index and the character
  // index would still compile.
  VisitorData(VisitorState state_, std::int32_t currentBuildingSlot_, engine::Vector3 position_,
              std::int32_t followPathNextIndex_, float followPathOffset_,
              engine::Vector3 followPathFirstNodePosition_, bool followPathWalking_,
              WalkingDirection followPathWalkingDirection_, std::int32_t characterIndex_, bool isJoker_)
      : position(position_),
        state(state_),
        followPathNextIndex(followPathNextIndex_),
        followPathOffset(followPathOffset_),
        followPathFirstNodePosition(followPathFirstNodePosition_),
        followPathWalking(followPathWalking_),
        followPathWalkingDirection(followPathWalkingDirection_),
        characterIndex(characterIndex_),
        currentBuildingSlot(currentBuildingSlot_),
        isJoker(isJoker_) {}

  // Saved fields, in save order.
  engine::Vector3 position;
  VisitorState state = VisitorState::entering;
  std::int32_t followPathNextIndex = 0;  // next path node
  float followPathOffset = 0.0f;         // sideways walking offset
  engine::Vector3 followPathFirstNodePosition;
  bool followPathWalking = false;
  WalkingDirection followPathWalkingDirection = WalkingDirection::left;
  std::int32_t characterIndex = 0;
  std::int32_t currentBuildingSlot = -1;  // −1: at no workshop
  bool isJoker = false;

  // `Self` may be const or not, so one list gives read-only or writable members. A new saved
  // member must be added here too, or `v` doesn't see it.
  template <class Self, class V>
  static void Fields(Self& self, V&& v) {
    v("position", self.position);
    v("state", self.state);
    v("followPathNextIndex", self.followPathNextIndex);
    v("followPathOffset", self.followPathOffset);
    v("followPathFirstNodePosition", self.followPathFirstNodePosition);
    v("followPathWalking", self.followPathWalking);
    v("followPathWalkingDirection", self.followPathWalkingDirection);
    v("characterIndex", self.characterIndex);
    v("currentBuildingSlot", self.currentBuildingSlot);
    v("isJoker", self.isJoker);
  }
};
