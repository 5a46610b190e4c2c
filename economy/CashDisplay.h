#pragma once
// The one formatter of amounts shown to the player. Every text on screen that holds an amount goes
// through Format, which follows the player's notation (setting "notation"): the game's letter
// suffixes ("1.99K", "1.00aa") or scientific ("1.99e3", "1.00e45"). The notation is one value for
// the whole run, set from the settings at start and whenever the player changes it; screens redraw
// on the locale channel, which the composition root raises after a change.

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

// `amount` in the current notation.
std::string Format(const PseudoCash& amount);
std::string Format(const PseudoCash& amount, CashNotation notation);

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

}  // namespace CashDisplay
