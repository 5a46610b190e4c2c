/*
 * Keeps one unpaid amount with its time away, in the game record if there is one and otherwise in
 * its own fields. Offer adds to it, Collect empties it and pays; both go through Amount,
 * Milliseconds and Store, which hide where it lives.
 */
#include "ui/IdleCashPayout.h"

#include <cmath>
#include <limits>

#include "state/GameData.h"
#include "state/Tracking.h"

namespace {

// Milliseconds of a time away; a negative or non-finite one counts as none, a huge one saturates.
std::int64_t ToMilliseconds(double seconds) {
  // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
  if (!(seconds > 0.0)) return 0;
  const double ms = std::round(seconds * 1000.0);
  constexpr double limit = 4.0e18;  // over a hundred million years; below the int64 range
  // Converting a double beyond the int64 range is undefined, so the limit is tested first.
  return ms >= limit ? static_cast<std::int64_t>(limit) : static_cast<std::int64_t>(ms);
}

}  // namespace

const PseudoCash& IdleCashPayout::Amount() const {
  return _record ? _record->idleCashPending : _amount;
}

std::int64_t IdleCashPayout::Milliseconds() const {
  const std::int64_t ms = _record ? _record->idleCashPendingMilliseconds : _milliseconds;
  return ms > 0 ? ms : 0;  // a damaged save's negative time reads as none
}

void IdleCashPayout::Store(PseudoCash amount, std::int64_t milliseconds) {
  if (_record) {
    _record->idleCashPending = std::move(amount);
    _record->idleCashPendingMilliseconds = milliseconds;
  } else {
    _amount = std::move(amount);
    _milliseconds = milliseconds;
  }
}

void IdleCashPayout::Offer(double idleSeconds, const PseudoCash& amount) {
  const PseudoCash added = amount > PseudoCash::Zero ? amount : PseudoCash::Zero;
  const std::int64_t ms = ToMilliseconds(idleSeconds);
  // With no money waiting, any leftover time is replaced, not added to.
  if (!pending()) {
    Store(added, ms);
    return;
  }
  // Tests before adding, as signed overflow is undefined. 90 s pending and 30.4 s more give 120400
  // ms, reported as 120 seconds.
  const std::int64_t earlier = Milliseconds();
  Store(Amount() + added, earlier > std::numeric_limits<std::int64_t>::max() - ms
                              ? std::numeric_limits<std::int64_t>::max()
                              : earlier + ms);
}

std::string IdleCashPayout::Reason(bool doubled, std::int64_t seconds) {
  return std::string("collect idle cash ") + (doubled ? "x2" : "x1") + " (" + std::to_string(seconds) +
         " seconds)";
}

bool IdleCashPayout::Collect(bool doubled, const Pay& pay) {
  if (!pending()) return false;
  // A copy, because Amount returns a reference to the very value that Store clears.
  const PseudoCash base = Amount();
  const std::int64_t seconds = wholeSeconds();
  Store(PseudoCash::Zero, 0);  // before paying: a re-entrant call pays nothing
  Tracking::LogIdleCashStep(doubled ? Tracking::IdleCashStep::adFinished
                                    : Tracking::IdleCashStep::collectWithoutAd);
  const PseudoCash paid = doubled ? base * 2 : base;
  if (pay) pay(paid);
  Tracking::LogBonusCash(paid, Reason(doubled, seconds));
  return true;
}
