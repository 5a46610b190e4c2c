/*
 * Keeps one unpaid reward as an amount, a time away and a pending flag; a collection clears only
 * the flag, so both figures stay readable until the next offer overwrites them.
 */
#include "ui/IdleCashPayout.h"

#include <cmath>

#include "state/Tracking.h"

void IdleCashPayout::Offer(double idleSeconds, const PseudoCash& amount) {
  if (_pending) {
    _amount = _amount + amount;
    _seconds += idleSeconds;
    return;
  }
  _pending = true;
  _amount = amount;
  _seconds = idleSeconds;
}

std::int64_t IdleCashPayout::wholeSeconds() const {
  // Truncation drops the fraction: 59.9 seconds away is reported as 59.
  return static_cast<std::int64_t>(std::trunc(_seconds));
}

std::string IdleCashPayout::Reason(bool doubled, std::int64_t seconds) {
  return std::string("collect idle cash ") + (doubled ? "x2" : "x1") + " (" + std::to_string(seconds) +
         " seconds)";
}

bool IdleCashPayout::Collect(bool doubled, const Pay& pay) {
  if (!_pending) return false;
  _pending = false;  // before paying: a re-entrant call pays nothing
  Tracking::LogIdleCashStep(doubled ? Tracking::IdleCashStep::adFinished
                                    : Tracking::IdleCashStep::collectWithoutAd);
  // The stored amount itself is not doubled, so amount() still gives the single sum afterwards.
  const PseudoCash paid = doubled ? _amount * 2 : _amount;
  if (pay) pay(paid);
  Tracking::LogBonusCash(paid, Reason(doubled, wholeSeconds()));
  return true;
}
