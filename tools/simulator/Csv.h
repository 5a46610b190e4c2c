#pragma once
// CSV fields of the calculator: money as plain decimal digits, floats as "%.9g".

#include <initializer_list>
#include <ostream>
#include <string>

#include "economy/PseudoCash.h"

namespace sim {

std::string Field(const PseudoCash& cash);
std::string Field(float value);
std::string Field(long long value);
inline std::string Field(int value) {
  return Field(static_cast<long long>(value));
}

// Writes the fields separated by commas and ends the line.
void WriteRow(std::ostream& out, std::initializer_list<std::string> fields);

}  // namespace sim
