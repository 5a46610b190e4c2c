/*
 * Turns amounts into display text in the chosen notation and with the current decimal separator.
 * Both settings are shared by the whole process. Format first asks the amount for its text, which
 * is written with a point, and then passes it to LocalizeDecimal. The notation is a lone atomic,
 * while the separator string needs a mutex, with an atomic flag beside it to skip the lock.
 */
#include "economy/CashDisplay.h"

#include <mutex>

namespace CashDisplay {

namespace {
std::atomic<CashNotation> current{CashNotation::letters};

// Written on a locale change, read by every formatted amount; a point needs no replacement, which
// keeps the common case to one relaxed load.
std::atomic<bool> pointSeparator{true};
std::mutex separatorMutex;
std::string separator = ".";
}  // namespace

const std::vector<std::string>& NotationNames() {
  static const std::vector<std::string> names = {"letters", "scientific"};
  return names;
}

const char* NameOf(CashNotation notation) {
  // Any value other than scientific is named "letters".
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

std::string DecimalSeparator() {
  const std::lock_guard<std::mutex> lock(separatorMutex);
  return separator;
}

void SetDecimalSeparator(std::string_view text) {
  const std::lock_guard<std::mutex> lock(separatorMutex);
  // An empty text falls back to the point, so the digits on either side never run together.
  separator = text.empty() ? std::string(".") : std::string(text);
  pointSeparator.store(separator == ".", std::memory_order_relaxed);
}

std::string LocalizeDecimal(std::string text) {
  // If the separator changes back to a point after this check, the replacement below just puts a
  // point in place of a point.
  if (pointSeparator.load(std::memory_order_relaxed)) return text;
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  const std::lock_guard<std::mutex> lock(separatorMutex);
  // Only the first point is replaced: with a comma, "1.99K" becomes "1,99K".
  text.replace(point, 1, separator);
  return text;
}

std::string Format(const PseudoCash& amount) {
  return Format(amount, Notation());
}

std::string Format(const PseudoCash& amount, CashNotation notation) {
  return LocalizeDecimal(notation == CashNotation::scientific ? amount.ToScientificString()
                                                              : amount.ToPseudoCashString());
}

}  // namespace CashDisplay
