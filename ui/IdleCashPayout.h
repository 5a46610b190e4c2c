#pragma once
// The money of the idle cash dialog, paid exactly once. An offer made while an earlier one is still
// unpaid (a second absence while the dialog is open, or a start after a game quit with it open) adds
// to it, amount and time away. `Collect` pays the amount once (twice with the video) and reports it;
// every later call, whatever asks (a second video result, the dialog being hidden), pays nothing until
// the next offer.
//
// The unpaid offer lives in the game record when one is given (`KeepIn`), so every save holds it until
// it is collected; without a record (tests, tools) it lives here.

#include <cstdint>
#include <functional>
#include <string>

#include "economy/PseudoCash.h"

class GameData;

class IdleCashPayout {
 public:
  // Receives the amount to add to the balance.
  using Pay = std::function<void(const PseudoCash&)>;

  void KeepIn(GameData* record) { _record = record; }

  void Offer(double idleSeconds, const PseudoCash& amount);
  // An amount is waiting to be collected.
  bool pending() const { return Amount() > PseudoCash::Zero; }
  // The unpaid amount (before doubling) and the time away it was earned in.
  const PseudoCash& amount() const { return Amount(); }
  double idleSeconds() const { return static_cast<double>(Milliseconds()) / 1000.0; }
  // Whole seconds away, truncated (the bonus cash reason's figure).
  std::int64_t wholeSeconds() const { return Milliseconds() / 1000; }

  // Pays once: logs the idle cash step (adFinished or collectWithoutAd), pays amount x2 or x1 and logs
  // it as bonus cash "collect idle cash x2 (N seconds)" / "x1". False (nothing paid) when nothing is
  // pending.
  bool Collect(bool doubled, const Pay& pay);

  // The bonus cash reason of a collection.
  static std::string Reason(bool doubled, std::int64_t seconds);

 private:
  const PseudoCash& Amount() const;
  std::int64_t Milliseconds() const;
  void Store(PseudoCash amount, std::int64_t milliseconds);

  GameData* _record = nullptr;
  PseudoCash _amount;
  std::int64_t _milliseconds = 0;
};
