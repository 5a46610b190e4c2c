// Cash arithmetic against the raw GMP integer, on small (~10^6) and large (~10^30) amounts.
// The inline 64-bit path should cost a few nanoseconds and never allocate; large amounts pay
// GMP's price plus one shared allocation per result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "economy/PseudoCash.h"

// Counts every allocation of the benchmark process, ours and GMP's, so each benchmark reports its
// allocations per operation ("allocs"): 0 for small amounts.
namespace {
// Atomic because allocations may come from any thread; relaxed order is enough since only the
// total is read.
std::atomic<long long> Allocations{0};

// Zero bytes become one because malloc(0) may return null, which operator new below would take for
// a failure.
void* CountedAlloc(std::size_t size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
// Counts as one allocation even when the block can grow in place. GMP passes the old size as well,
// which realloc does not need.
void* CountedRealloc(void* p, std::size_t, std::size_t size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  return std::realloc(p, size);
}
void CountedFree(void* p, std::size_t) {
  std::free(p);
}

// The initializer runs during static initialization, so GMP is hooked before main starts the
// benchmarks. All three functions are set together, which keeps allocation and release in the same
// malloc family.
[[maybe_unused]] const bool GmpCounted = [] {
  mp_set_memory_functions(&CountedAlloc, &CountedRealloc, &CountedFree);
  return true;
}();
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Replaces the global operator for the whole process; the default array form calls it too. GMP
// reaches CountedAlloc directly, so its blocks are not counted twice.
void* operator new(std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
// Both delete forms must release with free, to match the malloc behind operator new.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Reports the allocations made inside the timed loop per iteration.
struct AllocationCounter {
  // Create it after the operands and right before the loop: the count starts here, so allocations
  // made while parsing them stay out. The destructor reports at the end of the function: 3000
  // allocations in 1000 iterations give 3.
  explicit AllocationCounter(benchmark::State& s) : state(s), start(Allocations.load()) {}
  ~AllocationCounter() {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs"] =
        iterations > 0 ? static_cast<double>(Allocations.load() - start) / iterations : 0;
  }
  benchmark::State& state;
  long long start;
};

// Seven digits fit a 64-bit integer with room to spare; the 30 digits below are far past its limit
// of about 19.
const char* const SmallText = "1234567";
const char* const LargeText = "123456789012345678901234567890";

// Declared without a general body, so a type needs its own specialization before it can be
// benchmarked.
template <class T>
T Make(const char* text);
template <>
PseudoCash Make<PseudoCash>(const char* text) {
  return PseudoCash(std::string_view(text));
}
template <>
mpz_class Make<mpz_class>(const char* text) {
  return mpz_class(text, 10);
}

template <class T>
void BM_Add(benchmark::State& state, const char* text) {
  const T a = Make<T>(text);
  const T b = Make<T>("987654");
  AllocationCounter counter(state);
  for (auto _ : state) {
    // Naming the type T matters for GMP: its operators return unevaluated expressions, and `auto`
    // would keep one of those instead of doing the addition.
    T r = a + b;
    benchmark::DoNotOptimize(r);
  }
}

template <class T>
void BM_MultiplyDivide(benchmark::State& state, const char* text) {
  const T a = Make<T>(text);
  AllocationCounter counter(state);
  for (auto _ : state) {
    // The product is stored before dividing, so a pass pays for two results. For the small amount
    // in GMP: 1234567 * 116 = 143209772, and / 100 gives 1432097.
    T r = a * 116;
    T q = r / 100;
    benchmark::DoNotOptimize(q);
  }
}

template <class T>
void BM_Compare(benchmark::State& state, const char* text) {
  const T a = Make<T>(text);
  const T b = Make<T>("987654");
  AllocationCounter counter(state);
  for (auto _ : state) {
    bool less = a < b;
    benchmark::DoNotOptimize(less);
  }
}

// A typical price chain: revenue x factor, scaled, summed into a balance.
void BM_CashChain(benchmark::State& state, const char* text) {
  const PseudoCash a = Make<PseudoCash>(text);
  PseudoCash balance = PseudoCash::Zero;
  AllocationCounter counter(state);
  for (auto _ : state) {
    // The balance grows by about `a` a pass. From the small amount it would take some 7 * 10^12
    // passes to outgrow 64 bits, so that run stays small throughout.
    balance = balance + PseudoCash::MultiplyFloat(a, 1.5f) - a / 2;
    benchmark::DoNotOptimize(balance);
  }
}

void BM_MpzChain(benchmark::State& state, const char* text) {
  const mpz_class a(text, 10);
  mpz_class balance = 0;
  AllocationCounter counter(state);
  for (auto _ : state) {
    // The factor 1.5 in whole numbers, multiplying before dividing to keep precision: for 1234567
    // this is 1851850 - 617283, adding 1234567 a pass.
    balance = balance + a * 1500 / 1000 - a / 2;
    benchmark::DoNotOptimize(balance);
  }
}

void BM_CashValueString(benchmark::State& state, const char* text) {
  const PseudoCash a = Make<PseudoCash>(text) + 1;  // text not derived yet
  AllocationCounter counter(state);
  for (auto _ : state) {
    // A new sum in each pass, so the text is asked of a value that has not produced it before. The
    // cost of the addition is part of the result.
    PseudoCash copy = a + 0;
    benchmark::DoNotOptimize(copy.valueString().size());
  }
}

// Here the same object is formatted in all passes, unlike the fresh copies above.
void BM_CashDisplay(benchmark::State& state, const char* text) {
  const PseudoCash a = Make<PseudoCash>(text);
  AllocationCounter counter(state);
  for (auto _ : state) {
    std::string s = a.ToPseudoCashString();
    benchmark::DoNotOptimize(s);
  }
}

// Nanoseconds per call of `op`, the best of several rounds.
template <class Op>
double BestNanoseconds(Op op) {
  using Clock = std::chrono::steady_clock;
  // Many calls between two clock readings make the clock's own cost negligible. The fastest round
  // is kept because interruptions can only add time.
  constexpr int Calls = 20000;
  double best = 1e18;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < Calls; ++i)
      op();
    best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / Calls);
  }
  return best;
}

// Cash against raw GMP on the same operations, timed alternately in one run so the ratios hold on a
// busy machine: `add_ratio` (a fresh sum), `chain_ratio` (the price chain above).
void BM_CashToGmpRatio(benchmark::State& state, const char* text) {
  const PseudoCash a = Make<PseudoCash>(text), b = Make<PseudoCash>("987654");
  const mpz_class x(text, 10), y("987654", 10);
  double cashAdd = 0, gmpAdd = 0, cashChain = 0, gmpChain = 0;
  for (auto _ : state) {
    cashAdd += BestNanoseconds([&] {
      PseudoCash r = a + b;
      benchmark::DoNotOptimize(r);
    });
    gmpAdd += BestNanoseconds([&] {
      mpz_class r = x + y;
      benchmark::DoNotOptimize(r);
    });
    // Starts from zero again in each iteration, so the balance does not keep growing over the
    // whole run.
    PseudoCash balance = PseudoCash::Zero;
    cashChain += BestNanoseconds([&] {
      balance = balance + PseudoCash::MultiplyFloat(a, 1.5f) - a / 2;
      benchmark::DoNotOptimize(balance);
    });
    mpz_class total = 0;
    gmpChain += BestNanoseconds([&] {
      total = total + x * 1500 / 1000 - x / 2;
      benchmark::DoNotOptimize(total);
    });
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["cash_add_ns"] = cashAdd / n;
  state.counters["gmp_add_ns"] = gmpAdd / n;
  state.counters["add_ratio"] = cashAdd / gmpAdd;
  state.counters["cash_chain_ns"] = cashChain / n;
  state.counters["gmp_chain_ns"] = gmpChain / n;
  state.counters["chain_ratio"] = cashChain / gmpChain;
}

// The wrappers from here on give each type's instance a plain function name, which the captures
// below use and the report shows.
void BM_CashAdd(benchmark::State& s, const char* t) {
  BM_Add<PseudoCash>(s, t);
}
void BM_MpzAdd(benchmark::State& s, const char* t) {
  BM_Add<mpz_class>(s, t);
}
void BM_CashMultiplyDivide(benchmark::State& s, const char* t) {
  BM_MultiplyDivide<PseudoCash>(s, t);
}
void BM_MpzMultiplyDivide(benchmark::State& s, const char* t) {
  BM_MultiplyDivide<mpz_class>(s, t);
}
void BM_CashCompare(benchmark::State& s, const char* t) {
  BM_Compare<PseudoCash>(s, t);
}
void BM_MpzCompare(benchmark::State& s, const char* t) {
  BM_Compare<mpz_class>(s, t);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CashAdd, small, SmallText);
BENCHMARK_CAPTURE(BM_CashAdd, large, LargeText);
BENCHMARK_CAPTURE(BM_MpzAdd, small, SmallText);
BENCHMARK_CAPTURE(BM_MpzAdd, large, LargeText);
BENCHMARK_CAPTURE(BM_CashMultiplyDivide, small, SmallText);
BENCHMARK_CAPTURE(BM_CashMultiplyDivide, large, LargeText);
BENCHMARK_CAPTURE(BM_MpzMultiplyDivide, small, SmallText);
BENCHMARK_CAPTURE(BM_MpzMultiplyDivide, large, LargeText);
BENCHMARK_CAPTURE(BM_CashCompare, small, SmallText);
BENCHMARK_CAPTURE(BM_CashCompare, large, LargeText);
BENCHMARK_CAPTURE(BM_MpzCompare, small, SmallText);
BENCHMARK_CAPTURE(BM_MpzCompare, large, LargeText);
BENCHMARK_CAPTURE(BM_CashChain, small, SmallText);
BENCHMARK_CAPTURE(BM_CashChain, large, LargeText);
BENCHMARK_CAPTURE(BM_MpzChain, small, SmallText);
BENCHMARK_CAPTURE(BM_MpzChain, large, LargeText);
BENCHMARK_CAPTURE(BM_CashValueString, small, SmallText);
BENCHMARK_CAPTURE(BM_CashValueString, large, LargeText);
BENCHMARK_CAPTURE(BM_CashDisplay, small, SmallText);
BENCHMARK_CAPTURE(BM_CashDisplay, large, LargeText);
// The iteration count is fixed because the function already repeats its work in timed rounds; the
// library need not search for a count.
BENCHMARK_CAPTURE(BM_CashToGmpRatio, small, SmallText)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashToGmpRatio, large, LargeText)->Iterations(5)->Unit(benchmark::kMillisecond);
