#pragma once
// How long until a price is affordable at the current income: "in 3m 20s", "in 2h 05m", "in 12s";
// "in 999d+" beyond that. Empty when affordable or when nothing is earned.

#include <string>

#include "economy/PseudoCash.h"

namespace TimeToAfford {

// Whole seconds until `balance` + seconds × `incomePerSecond` ≥ `price`; -1 when never (no income).
long long Seconds(const PseudoCash& price, const PseudoCash& balance, const PseudoCash& incomePerSecond);
// The duration's short form: "12s", "3m 20s", "2h 05m", "4d 03h".
std::string Duration(long long seconds);
// The localized label ("in {0}") for the button of `price`; empty when affordable or never.
std::string Label(const PseudoCash& price, const PseudoCash& balance, const PseudoCash& incomePerSecond);

}  // namespace TimeToAfford
