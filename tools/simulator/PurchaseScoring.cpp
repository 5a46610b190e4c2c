/*
 * Integer arithmetic on big amounts that rates purchases, with every division truncating.
 */
#include "tools/simulator/PurchaseScoring.h"

namespace PurchaseScoring {

PseudoCash Gain(const PseudoCash& idleAfter, const PseudoCash& idleNow, const PseudoCash& price) {
  // Multiplying before dividing keeps small gains apart: a rise of 5 for a price of 2000 scores 2
  // instead of 0.
  return (idleAfter - idleNow) * 1000 / price;
}

bool PaybackExceeds(const PseudoCash& price, const PseudoCash& idleCash, int seconds) {
  if (idleCash.Sign() <= 0) return true;
  return price / idleCash > PseudoCash(seconds);
}

bool PaybackBelow(const PseudoCash& price, const PseudoCash& idleCash, int seconds) {
  if (idleCash.Sign() <= 0) return false;
  return price / idleCash < PseudoCash(seconds);
}

}  // namespace PurchaseScoring
