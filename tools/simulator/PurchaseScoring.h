#pragma once
// How the simulator scores a purchase: the rise of the idle rate per price, and how many seconds
// of the current income a price takes to earn back.

#include "economy/PseudoCash.h"

namespace PurchaseScoring {

// (idleAfter - idleNow) * 1000 / price, truncated toward zero.
PseudoCash Gain(const PseudoCash& idleAfter, const PseudoCash& idleNow, const PseudoCash& price);

// price / idleCash (whole seconds, truncated) is above `seconds`. A market that earns nothing never
// pays anything back, so every price exceeds every limit.
bool PaybackExceeds(const PseudoCash& price, const PseudoCash& idleCash, int seconds);

// price / idleCash (truncated) is below `seconds`; never true while the market earns nothing.
bool PaybackBelow(const PseudoCash& price, const PseudoCash& idleCash, int seconds);

}  // namespace PurchaseScoring
