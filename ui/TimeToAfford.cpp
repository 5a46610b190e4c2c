/*
 * Turns a price, a balance and an income into a waiting time in whole seconds, then into a short
 * duration and a localized label.
 */
#include "ui/TimeToAfford.h"

#include <cstdio>

#include "localization/LocalizationManager.h"

namespace TimeToAfford {

namespace {
constexpr long long MaxSeconds = 999LL * 86400;  // shown as "999d+"
}

long long Seconds(const PseudoCash& price, const PseudoCash& balance, const PseudoCash& incomePerSecond) {
  if (balance >= price) return 0;
  if (incomePerSecond <= PseudoCash::Zero) return -1;
  const PseudoCash missing = price - balance;
  // Round up: after that many whole seconds the balance covers the price.
  const PseudoCash seconds = (missing + incomePerSecond - 1) / incomePerSecond;
  // The cap is checked before the unchecked conversion to 64 bits; one second above the limit is
  // enough for `Duration` to print its open-ended form.
  if (seconds > PseudoCash(MaxSeconds)) return MaxSeconds + 1;
  return seconds.ToInt64Unchecked();
}

// Shows the two largest units and cuts off the rest: 7500 s gives 2 h and 300 s over, so "2h 05m".
std::string Duration(long long s) {
  char buffer[32];
  if (s > MaxSeconds) return "999d+";
  if (s < 60) {
    std::snprintf(buffer, sizeof buffer, "%llds", s);
  } else if (s < 3600) {
    std::snprintf(buffer, sizeof buffer, "%lldm %02llds", s / 60, s % 60);
  } else if (s < 86400) {
    std::snprintf(buffer, sizeof buffer, "%lldh %02lldm", s / 3600, (s % 3600) / 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lldd %02lldh", s / 86400, (s % 86400) / 3600);
  }
  return buffer;
}

std::string Label(const PseudoCash& price, const PseudoCash& balance, const PseudoCash& incomePerSecond) {
  const long long s = Seconds(price, balance, incomePerSecond);
  // Catches both 0 (affordable) and -1 (no income), so `Duration` receives positive values here.
  if (s <= 0) return {};
  const std::string duration = Duration(s);
  return LocalizationManager::Text("bazaar.timeToAfford.label", {duration});
}

}  // namespace TimeToAfford
