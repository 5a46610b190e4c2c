#pragma once
// How the market bot ranks what it could buy: the rise of the idle rate (money per second, as the
// economy estimates it) per price paid. Comparisons are exact on big numbers (cross products), so two
// offers millions of digits apart still rank right.

#include <cstddef>
#include <optional>
#include <vector>

#include "economy/PseudoCash.h"

namespace autoplay {

struct Offer {
  PseudoCash price;  // what it costs now
  PseudoCash gain;   // idle rate after the purchase minus the rate now (may be zero or negative)
};

// Whether `a` gives more gain per price than `b` (a price of zero or less never wins: a purchase
// that costs nothing is a bug in the numbers, not a bargain).
bool BetterValue(const Offer& a, const Offer& b);

// The index of the offer with the most gain per price among those whose price is at most `reach`
// (what the player has, or earns back soon: a player does not save up for an hour while cheaper things
// pay off at once). When none within reach gains anything, the cheapest one that loses nothing (a player
// buys something rather than nothing: an upgrade may pay off only with the next workshop). nullopt when
// every offer loses, is free (a bug in the numbers, not a bargain) or the list is empty.
std::optional<std::size_t> BestOffer(const std::vector<Offer>& offers, const PseudoCash& reach);

}  // namespace autoplay
