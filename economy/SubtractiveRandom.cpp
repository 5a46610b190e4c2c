/*
 * Fills a 55-slot table from the seed, then draws each number by subtracting one slot from another
 * and storing the result back, so every draw changes later ones.
 */
#include "economy/SubtractiveRandom.h"

#include <limits>

namespace {

// The generator's arithmetic wraps around on overflow (two's complement), as its sequences assume.
std::int32_t WrappingSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
  // The smallest int has no positive counterpart, so it maps to MBIG; seeds 5 and -5 give the same
  // sequence.
  const std::int32_t v = seed == std::numeric_limits<std::int32_t>::min() ? MBIG : (seed < 0 ? -seed : seed);
  std::int32_t mj = MSEED - v;
  _seedArray[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so `ii` visits slots 1 to 54 once each.
    const int ii = (21 * i) % 55;
    _seedArray[ii] = mk;
    mk = WrappingSub(mj, mk);
    if (mk < 0) mk += MBIG;
    mj = _seedArray[ii];
  }
  for (int round = 0; round < 4; ++round) {
    for (int i = 1; i < 56; ++i) {
      _seedArray[i] = WrappingSub(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
      if (_seedArray[i] < 0) _seedArray[i] += MBIG;
    }
  }
  // `Next` advances before reading, so the first draw uses slots 1 and 22.
  _inext = 0;
  _inextp = 21;
}

std::int32_t SubtractiveRandom::Next() {
  if (++_inext >= 56) _inext = 1;
  if (++_inextp >= 56) _inextp = 1;
  std::int32_t r = WrappingSub(_seedArray[_inext], _seedArray[_inextp]);
  if (r == MBIG) --r;
  if (r < 0) r += MBIG;
  _seedArray[_inext] = r;
  return r;
}
