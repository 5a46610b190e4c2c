#pragma once
// The one formatter of amounts shown to the player. Every text on screen that holds an amount goes
// through Format, which follows the player's notation (setting "notation"): the game's letter
// suffixes ("1.99K", "1.00aa") or scientific ("1.99e3", "1.00e45"). The notation is one value for
// the whole run, set from the settings at start and whenever the player changes it; screens redraw
// on the locale channel, which the composition root raises after a change.
//
// The decimal separator of what Format shows follows the player's language ("12,34K" in German); it
// is set by the localization manager whenever it loads a locale. Everything that is not shown to the
// player (saves, telemetry, logs, tools) keeps the point of PseudoCash's own text forms.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/PseudoCash.h"

enum class CashNotation { letters = 0, scientific = 1 };

namespace CashDisplay {

// The setting's key and its values, in the order the settings dialog offers them.
inline constexpr const char* Setting = "notation";
const std::vector<std::string>& NotationNames();
const char* NameOf(CashNotation notation);
// nullopt for anything but a name of NotationNames().
std::optional<CashNotation> Parse(std::string_view name);

CashNotation Notation();
void SetNotation(CashNotation notation);

// The decimal separator of displayed numbers: "." (the default) or the language's own (",").
std::string DecimalSeparator();
void SetDecimalSeparator(std::string_view separator);

// `amount` in the current notation, with the current decimal separator.
std::string Format(const PseudoCash& amount);
std::string Format(const PseudoCash& amount, CashNotation notation);
// A number written with a point ("0.25", "12.34K") with the current decimal separator in its place.
std::string LocalizeDecimal(std::string text);

// Sets a notation for a scope and restores the previous one (tests, previews).
class ScopedNotation {
 public:
  explicit ScopedNotation(CashNotation notation) : _previous(Notation()) { SetNotation(notation); }
  ~ScopedNotation() { SetNotation(_previous); }
  ScopedNotation(const ScopedNotation&) = delete;
  ScopedNotation& operator=(const ScopedNotation&) = delete;

 private:
  CashNotation _previous;
};

// Sets a decimal separator for a scope and restores the previous one (tests, previews).
class ScopedDecimalSeparator {
 public:
  explicit ScopedDecimalSeparator(std::string_view separator) : _previous(DecimalSeparator()) {
    SetDecimalSeparator(separator);
  }
  ~ScopedDecimalSeparator() { SetDecimalSeparator(_previous); }
  ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
  ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

 private:
  std::string _previous;
};

}  // namespace CashDisplay
