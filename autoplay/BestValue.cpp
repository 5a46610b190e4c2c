/*
 * Scans the offers once with two running answers: the best ratio within reach, and the cheapest
 * harmless offer at any price, used only when the first stays empty. Strict comparisons keep the
 * earlier of two equal offers.
 */
#include "autoplay/BestValue.h"

namespace autoplay {

bool BetterValue(const Offer& a, const Offer& b) {
  if (a.price.Sign() <= 0) return false;
  // Example: gain 6 for 2 against gain 10 for 5 compares 6 * 5 = 30 with 10 * 2 = 20, so a wins
  // without a division.
  if (b.price.Sign() <= 0) return true;
  // a.gain / a.price > b.gain / b.price, both prices positive.
  return a.gain * b.price > b.gain * a.price;
}

std::optional<std::size_t> BestOffer(const std::vector<Offer>& offers, const PseudoCash& reach) {
  std::optional<std::size_t> best;
  std::optional<std::size_t> cheapest;
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const Offer& o = offers[i];
    if (o.price.Sign() <= 0 || o.gain.Sign() < 0) continue;
    if (!cheapest || o.price < offers[*cheapest].price) cheapest = i;
    if (o.price > reach) continue;
    if (o.gain.Sign() > 0 && (!best || BetterValue(o, offers[*best]))) best = i;
  }
  return best ? best : cheapest;
}

}  // namespace autoplay
