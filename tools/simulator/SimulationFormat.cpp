/*
 * Formats durations and ratios as text for the simulator's displays, spelling out signs and
 * non-finite values itself.
 */
#include "tools/simulator/SimulationFormat.h"

#include <cmath>
#include <cstdio>

namespace SimulationFormat {

std::string Duration(std::int64_t seconds) {
  std::string sign;
  // Work on the magnitude as unsigned so that the most negative value has one too.
  std::uint64_t s = static_cast<std::uint64_t>(seconds);
  if (seconds < 0) {
    sign = "-";
    // Unsigned subtraction wraps, so the pattern of -5 becomes 5.
    s = 0 - s;
  }
  const std::uint64_t days = s / 86400;
  const unsigned hours = static_cast<unsigned>(s / 3600 % 24);
  const unsigned minutes = static_cast<unsigned>(s / 60 % 60);
  const unsigned secs = static_cast<unsigned>(s % 60);
  char buffer[64];
  // Example: 183845 seconds split into 2 days, 3 hours, 4 minutes and 5 seconds, giving 2:3:04:05.
  if (days > 0) {
    std::snprintf(buffer, sizeof buffer, "%llu:%u:%02u:%02u", static_cast<unsigned long long>(days), hours,
                  minutes, secs);
  } else {
    std::snprintf(buffer, sizeof buffer, "%u:%02u:%02u", hours, minutes, secs);
  }
  return sign + buffer;
}

std::string Ratio(float value) {
  // Handled by hand because printf would write its own spellings, such as "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
  return buffer;
}

}  // namespace SimulationFormat
