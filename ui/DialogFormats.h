#pragma once
// Texts the dialogs compute: remaining times, the manager rows' bonus description, the manager
// button's seconds, the idle time's parts and the statistics table.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "state/StatsEntry.h"

namespace DialogFormats {

// "m:ss" of whole seconds (negative counts as 0): 42 -> "0:42", 245 -> "4:05", 3599 -> "59:59".
std::string RemainingTime(std::int64_t seconds);
// Seconds with one decimal and "s": 12.5 -> "12.5s".
std::string ButtonSeconds(double seconds);

// The parts of a time away, each a plain integer: days, hours, minutes, seconds.
struct Duration {
  std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
};
Duration SplitDuration(double seconds);

// One label/value pair of a manager's bonus description: text keys (of the "manager" scope) and
// arguments, resolved by the caller; an empty value key means the one argument is the value itself
// ("+100%", "-20%").
struct BonusLine {
  std::string labelKey;
  std::string valueKey;
  std::vector<std::string> valueArgs;
};
// The duration first, then one line per factor that is not exactly 1 (market: revenue, service, walk,
// deliver, cost; pier: load, unload, travel, storage, cost).
std::vector<BonusLine> BonusLines(const Balancing::MarketManager::Spec& spec);
std::vector<BonusLine> BonusLines(const Balancing::PierManager::Spec& spec);
// A factor's change in percent with at most 7 significant digits: 2 -> "100", 0.8 -> "-20".
std::string FactorPercent(float factor);

// "-" repeated n times.
std::string Dashes(int n);
// The statistics table: separator, header, separator, one line per entry, separator. An entry whose
// timestamp is no date between the years 1601 and 9999 is left out and logged.
std::string FormatStats(const std::vector<StatsEntry>& entries);
// The cells of one entry as the statistics dialog's table shows them: type, name, UTC time, the time
// since the entry before ("2m 5s"), seller and supplier level. Empty for an entry FormatStats leaves out.
std::vector<std::string> StatsCells(const StatsEntry& entry);
// "dd.MM. HH:mm:ss" of a UTC file time; false for a time outside 1601 … 9999.
bool FormatStatsTime(std::int64_t fileTimeTicks, std::string& out);

}  // namespace DialogFormats
