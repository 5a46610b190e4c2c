/*
 * Turns numbers and balancing records into the short texts that dialogs show, without keeping any
 * state between calls. Manager specs become lists of text keys and arguments, which the caller
 * still has to resolve. Statistics entries become either the cells of one row or a whole
 * fixed-width table, and both go through the same time conversion, so they reject the same
 * entries.
 */
#include "ui/DialogFormats.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"

namespace DialogFormats {

namespace {

// Two is the least width, not a limit: 5 gives "05" and 120 stays "120".
std::string TwoDigits(std::int64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(v));
  return buffer;
}

// Pads `s` with blanks to `width`: on the right when `left`, else on the left; longer stays whole.
std::string Pad(const std::string& s, std::size_t width, bool left) {
  // Besides keeping long text whole, this return protects the unsigned subtraction below, which
  // would wrap to a huge count.
  if (s.size() >= width) return s;
  const std::string blanks(width - s.size(), ' ');
  return left ? s + blanks : blanks + s;
}

void AddFactor(std::vector<BonusLine>& lines, float factor, const char* label, bool cost) {
  // Exactly 1 means no bonus, so no line is added. The comparison is exact: a factor a hair off 1
  // still gets its line.
  if (factor == 1.0f) return;
  // A cost factor gets no plus sign, since a reduction brings its own minus: 0.8 gives "-20%",
  // while a revenue factor of 2 gives "+100%".
  lines.push_back(
      {std::string("manager.") + label, "", {std::string(cost ? "" : "+") + FactorPercent(factor) + "%"}});
}

// Minutes and seconds are separate arguments, so the translated text decides how they are joined:
// 245 gives "04" and "05".
BonusLine DurationLine(std::int32_t activeDuration) {
  const std::int32_t d = activeDuration < 0 ? 0 : activeDuration;
  return {"manager.bonusDuration", "manager.bonusDurationValue", {TwoDigits(d / 60), TwoDigits(d % 60)}};
}

}  // namespace

// Minutes are not split into hours, so 3661 gives "61:01".
std::string RemainingTime(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  return std::to_string(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

std::string ButtonSeconds(double seconds) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.1fs", seconds);
  return buffer;
}

Duration SplitDuration(double seconds) {
  // The fraction is dropped, and zero, negative or NaN input gives all zeros. For example, 93784.9
  // becomes 93784, which splits into 1 day, 2 hours, 3 minutes and 4 seconds.
  std::int64_t s = seconds > 0 ? static_cast<std::int64_t>(std::trunc(seconds)) : 0;
  Duration d;
  d.days = s / 86400;
  s %= 86400;
  d.hours = s / 3600;
  s %= 3600;
  d.minutes = s / 60;
  d.seconds = s % 60;
  return d;
}

std::string FactorPercent(float factor) {
  const float p = (factor - 1.0f) * 100.0f;
  char buffer[48];
  // Seven digits hide the float error: 0.8f comes out as about -19.999998 and prints as "-20",
  // with %g dropping the trailing zeros.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(p));
  return buffer;
}

std::vector<BonusLine> BonusLines(const Balancing::MarketManager::Spec& spec) {
  // The duration line is unconditional, so the list is never empty; the calls below fix the order
  // of the rest.
  std::vector<BonusLine> lines{DurationLine(spec.activeDuration)};
  AddFactor(lines, spec.revenueFactor, "bonusRevenue", false);
  AddFactor(lines, spec.serviceFactor, "bonusService", false);
  AddFactor(lines, spec.walkFactor, "bonusWalk", false);
  AddFactor(lines, spec.deliverFactor, "bonusDeliver", false);
  AddFactor(lines, spec.costFactor, "bonusCost", true);
  return lines;
}

std::vector<BonusLine> BonusLines(const Balancing::PierManager::Spec& spec) {
  std::vector<BonusLine> lines{DurationLine(spec.activeDuration)};
  AddFactor(lines, spec.loadFactor, "bonusLoad", false);
  AddFactor(lines, spec.unloadFactor, "bonusUnload", false);
  AddFactor(lines, spec.travelFactor, "bonusTravel", false);
  AddFactor(lines, spec.storageFactor, "bonusStorage", false);
  AddFactor(lines, spec.costFactor, "bonusCost", true);
  return lines;
}

std::string Dashes(int n) {
  // A negative count cast to size_t would become enormous and make the string constructor throw.
  return n > 0 ? std::string(static_cast<std::size_t>(n), '-') : std::string();
}

bool FormatStatsTime(std::int64_t ticks, std::string& out) {
  using namespace std::chrono;
  constexpr std::int64_t TicksPerSecond = 10'000'000;
  constexpr std::int64_t UnixEpochSeconds = 11'644'473'600;  // 1601-01-01 to 1970-01-01
  constexpr std::int64_t LastSecond = 265'046'774'399;       // 9999-12-31 23:59:59 after 1601
  // Tested before dividing, because integer division rounds towards zero and would turn -1 tick
  // into the valid second 0.
  if (ticks < 0) return false;
  const std::int64_t sinceEpoch1601 = ticks / TicksPerSecond;
  if (sinceEpoch1601 > LastSecond) return false;
  const sys_seconds t{seconds{sinceEpoch1601 - UnixEpochSeconds}};
  // floor, unlike a truncating cast, keeps the time of day non-negative before 1970: one second
  // before the epoch is 23:59:59 of the previous day.
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{t - day};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%02u.%02u. %02d:%02d:%02d", static_cast<unsigned>(ymd.day()),
                static_cast<unsigned>(ymd.month()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  // `out` is written only on success; a rejected time leaves the caller's string as it was.
  out = buffer;
  return true;
}

std::vector<std::string> StatsCells(const StatsEntry& e) {
  std::string time;
  if (!FormatStatsTime(e.timestamp.ticks, time)) return {};
  return {e.type,
          e.name,
          time,
          std::to_string(e.deltaToLast / 60) + "m " + std::to_string(e.deltaToLast % 60) + "s",
          std::to_string(e.lastSellerLevel),
          std::to_string(e.supplierLevel)};
}

std::string FormatStats(const std::vector<StatsEntry>& entries) {
  // The dash counts are the column widths and must match the header's and the rows' padding,
  // blanks included. The delta column's 11, for instance, is a leading blank, four digits, "m ",
  // two digits, "s" and a closing blank.
  const std::string s = "+" + Dashes(9) + "+" + Dashes(9) + "+" + Dashes(17) + "+" + Dashes(11) + "+" +
                        Dashes(6) + "+" + Dashes(6) + "+\n";
  std::string text = s;
  text += "|" + Pad(" type", 9, true) + "|" + Pad(" name", 9, true) + "|" + Pad(" time in UTC", 17, true) +
          "|" + Pad(" delta", 11, true) + "|" + Pad(" sell", 6, true) + "|" + Pad(" supp", 6, true) + "|\n";
  text += s;
  for (const StatsEntry& e : entries) {
    std::string time;
    if (!FormatStatsTime(e.timestamp.ticks, time)) {
      engine::Log::Warning("statistics: entry " + e.type + " " + e.name + " has no valid time (" +
                           std::to_string(e.timestamp.ticks) + "); left out");
      continue;
    }
    // Padding never cuts, so an over-long type or name pushes the rest of its own row to the
    // right.
    text += "| " + Pad(e.type, 8, true) + "| " + Pad(e.name, 8, true) + "| " + Pad(time, 16, true) + "| " +
            Pad(std::to_string(e.deltaToLast / 60), 4, false) + "m " +
            Pad(std::to_string(e.deltaToLast % 60), 2, false) + "s |" +
            Pad(std::to_string(e.lastSellerLevel), 5, false) + " |" +
            Pad(std::to_string(e.supplierLevel), 5, false) + " |\n";
  }
  text += s;
  return text;
}

}  // namespace DialogFormats
