#pragma once
// Knuth's subtractive random generator. Its sequence is fixed by the seed, and the per-slot balancing
// (caps and splits of the combined levels) is built on these sequences, so they must never change.

#include <array>
#include <cstdint>

class SubtractiveRandom {
 public:
  static constexpr std::int32_t MBIG = 2147483647;
  static constexpr std::int32_t MSEED = 161803398;

  explicit SubtractiveRandom(std::int32_t seed);

  // A value in 0 ... 2147483646.
  std::int32_t Next();

 private:
  std::array<std::int32_t, 56> _seedArray{};  // index 0 unused
  int _inext = 0;
  int _inextp = 21;
};
