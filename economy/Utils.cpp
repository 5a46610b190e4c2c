#include "economy/Utils.h"

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include "platform/core/NumberText.h"

namespace {

std::unique_ptr<SubtractiveRandom>& SharedSlot() {
  thread_local std::unique_ptr<SubtractiveRandom> source;
  return source;
}

// A double as cash: truncated through an unsigned 64-bit int (a negative one through a signed one);
// beyond 64 bits through GMP, which truncates the same way.
PseudoCash ToCash(double d) {
  if (d < 0.0) {
    if (d > -9223372036854775808.0) return PseudoCash(static_cast<std::int64_t>(d));
  } else if (d < 18446744073709551616.0) {
    return PseudoCash::FromUInt64(static_cast<std::uint64_t>(d));
  }
  if (!std::isfinite(d)) return PseudoCash::Zero;
  return PseudoCash(mpz_class(d));
}

}  // namespace

namespace Utils {

SubtractiveRandom& SharedRandom() {
  auto& source = SharedSlot();
  if (!source) {
    std::random_device device;
    source = std::make_unique<SubtractiveRandom>(static_cast<std::int32_t>(device() & 0x7fffffffu));
  }
  return *source;
}

void SeedSharedRandom(std::int32_t seed) {
  SharedSlot() = std::make_unique<SubtractiveRandom>(seed);
}

int RandomRange(int min, int max) {
  return RandomRange(SharedRandom(), min, max);
}

int RandomRange(SubtractiveRandom& source, int min, int max) {
  if (min == max) return max;
  const std::int64_t range = static_cast<std::int64_t>(max) - min;
  return static_cast<int>(min + source.Next() % range);
}

PseudoCash Pow(double x, int y, double factor) {
  // The largest exponent whose power of x, times the factor, stays below 4 * 10^15. Where x <= 1 the
  // powers never grow, so the whole power is one chunk; a factor too large for any chunk gives 1.
  const double chunk = std::log(4e15 / factor) / std::log(x);
  int power;
  if (x <= 1.0 || !std::isfinite(chunk) || chunk >= 2147483647.0) {
    power = std::numeric_limits<int>::max();
  } else {
    power = chunk < 1.0 ? 1 : static_cast<int>(chunk);
  }
  const int q = y / power;
  const int r = y % power;
  PseudoCash result = PseudoCash::One;
  if (q > 0) {
    const PseudoCash chunkCash = ToCash(std::pow(x, power) + 0.5);
    for (int i = 0; i < q; ++i)
      result = result * chunkCash;
  }
  return result * ToCash(std::pow(x, r) * factor + 0.5);
}

std::string FormatFloat(float input, int minDecimalPlaces, int maxDecimalPlaces, int nonNullDecimalPlaces) {
  if (maxDecimalPlaces < 0) maxDecimalPlaces = 0;
  char buffer[128];
  char* end = engine::FixedToChars(buffer, buffer + sizeof(buffer), input, maxDecimalPlaces);
  if (end == nullptr) return {};
  std::string t(buffer, end);
  const std::size_t point = t.find('.');
  if (point == std::string::npos) return t;
  const int available = static_cast<int>(t.size() - point - 1);
  int firstNonZero = 0;  // 1 for the first decimal
  for (int i = 1; i <= available; ++i) {
    if (t[point + i] != '0') {
      firstNonZero = i;
      break;
    }
  }
  int keep = minDecimalPlaces;
  if (firstNonZero != 0) {
    const int d = firstNonZero - 1 + nonNullDecimalPlaces;
    if (d >= minDecimalPlaces) keep = d;
  }
  if (keep > available) keep = available;
  if (keep <= 0) return t.substr(0, point);
  return t.substr(0, point + 1 + keep);
}

std::string FloatToString(float value) {
  char buffer[32];
  char* end = engine::ShortestToChars(buffer, buffer + sizeof(buffer), value);
  return end != nullptr ? std::string(buffer, end) : std::string();
}

}  // namespace Utils
