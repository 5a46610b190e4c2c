#pragma once
// The money of one idle cash dialog showing, paid exactly once. An offer made while an earlier one
// is still unpaid (a second long absence while the dialog is open) adds to it, amount and time away.
// `Collect` pays the amount once (twice with the video) and reports it; every later call, whatever
// asks (a second video result, the dialog being hidden), pays nothing until the next offer.

#include <cstdint>
#include <functional>
#include <string>

#include "economy/PseudoCash.h"

class IdleCashPayout {
 public:
  // Receives the amount to add to the balance.
  using Pay = std::function<void(const PseudoCash&)>;

  void Offer(double idleSeconds, const PseudoCash& amount);
  bool pending() const { return _pending; }
  // The unpaid amount (before doubling) and the time away it was earned in.
  const PseudoCash& amount() const { return _amount; }
  double idleSeconds() const { return _seconds; }
  // Whole seconds away, truncated (the bonus cash reason's figure).
  std::int64_t wholeSeconds() const;

  // Pays once: logs the idle cash step (adFinished or collectWithoutAd), pays amount x2 or x1 and logs
  // it as bonus cash "collect idle cash x2 (N seconds)" / "x1". False (nothing paid) when nothing is
  // pending.
  bool Collect(bool doubled, const Pay& pay);

  // The bonus cash reason of a collection.
  static std::string Reason(bool doubled, std::int64_t seconds);

 private:
  bool _pending = false;
  PseudoCash _amount;
  double _seconds = 0;
};
