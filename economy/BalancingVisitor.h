#pragma once
// Visitor patience.

#include "economy/VariantFlags.h"

namespace Balancing::Visitor {

// Random part of a visitor's patience, milliseconds.
inline constexpr int RandomWaitTime = 5000;

// Fixed part of a visitor's patience, seconds: longer with the new buyer behaviour.
inline float BaseWaitTime(const VariantFlags& flags) {
  return flags.hasNewBuyerBehaviour ? 10.0f : 6.0f;
}
inline float BaseWaitTime() {
  return BaseWaitTime(Variant::Current());
}

}  // namespace Balancing::Visitor
