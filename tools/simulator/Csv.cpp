/*
 * Formats values as CSV fields and joins them into rows; fields are written without quoting, so
 * they must hold no comma or line break.
 */
#include "tools/simulator/Csv.h"

#include <cstdio>

namespace sim {

std::string Field(const PseudoCash& cash) {
  return cash.ToString();
}

std::string Field(float value) {
  char buffer[48];
  // Nine significant digits are enough to read the same float back.
  std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
  return buffer;
}

std::string Field(long long value) {
  return std::to_string(value);
}

void WriteRow(std::ostream& out, std::initializer_list<std::string> fields) {
  bool first = true;
  for (const std::string& f : fields) {
    if (!first) out << ',';
    out << f;
    first = false;
  }
  out << '\n';
}

}  // namespace sim
