#pragma once
// Text forms of the simulator's numbers.

#include <cstdint>
#include <string>

namespace SimulationFormat {

// A duration of whole seconds in the general short form "[-][d:]h:mm:ss": 0:00:00, 1:02:03,
// 2:3:04:05 (days only when there are any, hours unpadded).
std::string Duration(std::int64_t seconds);

// A ratio with three decimals ("0.544"); "NaN", "Infinity" and "-Infinity" for the values that are
// not finite.
std::string Ratio(float value);

}  // namespace SimulationFormat
