/*
 * Keeps the run's notation in one atomic value and chooses between PseudoCash's two text
 * renderings; the one-argument Format reads the notation once and hands it to the two-argument
 * one.
 */
#include "economy/CashDisplay.h"

namespace CashDisplay {

namespace {
// Relaxed order is enough: the value stands alone, and no other data is published through it.
std::atomic<CashNotation> current{CashNotation::letters};
}  // namespace

const std::vector<std::string>& NotationNames() {
  static const std::vector<std::string> names = {"letters", "scientific"};
  return names;
}

const char* NameOf(CashNotation notation) {
  // A value outside the enum also yields "letters".
  return notation == CashNotation::scientific ? "scientific" : "letters";
}

std::optional<CashNotation> Parse(std::string_view name) {
  if (name == "letters") return CashNotation::letters;
  if (name == "scientific") return CashNotation::scientific;
  return std::nullopt;
}

CashNotation Notation() {
  return current.load(std::memory_order_relaxed);
}

void SetNotation(CashNotation notation) {
  current.store(notation, std::memory_order_relaxed);
}

std::string Format(const PseudoCash& amount) {
  return Format(amount, Notation());
}

std::string Format(const PseudoCash& amount, CashNotation notation) {
  return notation == CashNotation::scientific ? amount.ToScientificString() : amount.ToPseudoCashString();
}

}  // namespace CashDisplay
