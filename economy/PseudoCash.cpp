#include "economy/PseudoCash.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <utility>

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Parses the integer grammar (white space, sign, digits, white space) into `out`.
bool ParseInteger(std::string_view text, mpz_class& out, std::int64_t& small, bool& isSmall) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin]))
    ++begin;
  while (end > begin && IsSpace(text[end - 1]))
    --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
    negative = text[begin] == '-';
    ++begin;
  }
  if (begin == end) return false;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // Leading zeros do not count towards the size of the amount.
  while (end - begin > 1 && text[begin] == '0')
    ++begin;
  std::string_view digits = text.substr(begin, end - begin);
  if (digits.size() <= 18) {
    std::int64_t v = 0;
    for (char c : digits)
      v = v * 10 + (c - '0');
    small = negative ? -v : v;
    isSmall = true;
    return true;
  }
  std::string buffer;
  buffer.reserve(digits.size() + 1);
  if (negative) buffer.push_back('-');
  buffer.append(digits);
  out.set_str(buffer, 10);
  isSmall = false;
  return true;
}

// The display forms always use a point; CashDisplay puts in the player's language's separator.
constexpr const char* DecimalSeparator() {
  return ".";
}

}  // namespace

// Limbs of a big amount, allocated together with their reference count and signed length.
struct PseudoCash::BigBlock {
  std::atomic<std::int32_t> refs{1};
  std::int32_t size;  // limb count, negative for a negative amount (as GMP counts)

  explicit BigBlock(std::int32_t signedSize) : size(signedSize) {
    static_assert(sizeof(BigBlock) % alignof(mp_limb_t) == 0, "limbs follow the header aligned");
  }
  mp_limb_t* Limbs() { return reinterpret_cast<mp_limb_t*>(this + 1); }
  const mp_limb_t* Limbs() const { return reinterpret_cast<const mp_limb_t*>(this + 1); }

  static BigBlock* Create(mpz_srcptr value) {
    const std::size_t count = mpz_size(value);
    void* memory = ::operator new(sizeof(BigBlock) + count * sizeof(mp_limb_t));
    const auto signedSize = static_cast<std::int32_t>(mpz_sgn(value) < 0 ? -static_cast<long>(count) : count);
    auto* block = new (memory) BigBlock(signedSize);
    std::memcpy(block->Limbs(), mpz_limbs_read(value), count * sizeof(mp_limb_t));
    return block;
  }
};

void PseudoCash::Retain(BigBlock* block) noexcept {
  block->refs.fetch_add(1, std::memory_order_relaxed);
}

void PseudoCash::Release(BigBlock* block) noexcept {
  if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block->~BigBlock();
    ::operator delete(block);
  }
}

// A read-only GMP view of an amount: no copy of a big amount, no allocation for a small one.
class PseudoCash::Operand {
 public:
  explicit Operand(const PseudoCash& cash) {
    if (cash._big != nullptr) {
      _ptr = mpz_roinit_n(_view, cash._big->Limbs(), cash._big->size);
      return;
    }
    const std::int64_t v = cash._small;
    _limb = v < 0 ? static_cast<mp_limb_t>(0) - static_cast<mp_limb_t>(v) : static_cast<mp_limb_t>(v);
    _ptr = mpz_roinit_n(_view, &_limb, v < 0 ? -1 : (v > 0 ? 1 : 0));
  }
  Operand(const Operand&) = delete;
  Operand& operator=(const Operand&) = delete;
  mpz_srcptr get() const { return _ptr; }

 private:
  mp_limb_t _limb = 0;
  mpz_t _view;
  mpz_srcptr _ptr = nullptr;
};

// GMP computes into a per-thread scratch integer that keeps its allocation, so the only allocation
// of a big result is its block.
template <class Compute>
PseudoCash PseudoCash::BigResult(Compute compute) {
  thread_local mpz_class scratch;
  compute(scratch.get_mpz_t());
  return FromMpz(scratch.get_mpz_t());
}

PseudoCash::PseudoCash(const mpz_class& value) {
  SetBig(value.get_mpz_t());
}

PseudoCash::PseudoCash(std::string_view text) {
  mpz_class big;
  std::int64_t small = 0;
  bool isSmall = true;
  if (!ParseInteger(text, big, small, isSmall)) {
    throw CashFormatError("not an integer amount: \"" + std::string(text.substr(0, 64)) + "\"");
  }
  if (isSmall) {
    _small = small;
  } else {
    SetBig(big.get_mpz_t());
  }
  _valueString.assign(text);
  _textState.store(TextReady, std::memory_order_relaxed);
}

PseudoCash PseudoCash::FromInt64(std::int64_t value) noexcept {
  PseudoCash result;
  result._small = value;
  return result;
}

PseudoCash PseudoCash::FromSavedText(std::string text) {
  PseudoCash result;
  result._valueString = std::move(text);
  result._textState.store(TextReady, std::memory_order_relaxed);
  return result;
}

PseudoCash::PseudoCash(const PseudoCash& other) : _small(other._small), _big(other._big) {
  if (_big != nullptr) Retain(_big);
  CopyTextFrom(other);
}

PseudoCash::PseudoCash(PseudoCash&& other) noexcept
    : _small(other._small), _big(std::exchange(other._big, nullptr)) {
  if (other._textState.load(std::memory_order_acquire) == TextReady) {
    _valueString = std::move(other._valueString);
    _textState.store(TextReady, std::memory_order_relaxed);
  }
  other._small = 0;
  other._textState.store(TextNone, std::memory_order_relaxed);
}

PseudoCash& PseudoCash::operator=(const PseudoCash& other) {
  if (this != &other) {
    if (other._big != nullptr) Retain(other._big);
    if (_big != nullptr) Release(_big);
    _small = other._small;
    _big = other._big;
    CopyTextFrom(other);
  }
  return *this;
}

PseudoCash& PseudoCash::operator=(PseudoCash&& other) noexcept {
  if (this != &other) {
    if (_big != nullptr) Release(_big);
    _small = other._small;
    _big = std::exchange(other._big, nullptr);
    if (other._textState.load(std::memory_order_acquire) == TextReady) {
      _valueString = std::move(other._valueString);
      _textState.store(TextReady, std::memory_order_relaxed);
    } else {
      _textState.store(TextNone, std::memory_order_relaxed);
    }
    other._small = 0;
    other._textState.store(TextNone, std::memory_order_relaxed);
  }
  return *this;
}

void PseudoCash::CopyTextFrom(const PseudoCash& other) {
  if (other._textState.load(std::memory_order_acquire) == TextReady) {
    _valueString = other._valueString;
    _textState.store(TextReady, std::memory_order_relaxed);
  } else {
    _textState.store(TextNone, std::memory_order_relaxed);
  }
}

mpz_class PseudoCash::FromUnsigned(std::uint64_t value) {
  mpz_class result;
  mpz_import(result.get_mpz_t(), 1, 1, sizeof(value), 0, 0, &value);
  return result;
}

void PseudoCash::SetBig(mpz_srcptr value) {
  BigBlock* previous = _big;
  if (mpz_fits_slong_p(value) != 0) {
    _small = mpz_get_si(value);
    _big = nullptr;
  } else {
    _small = 0;
    _big = BigBlock::Create(value);
  }
  if (previous != nullptr) Release(previous);
}

PseudoCash PseudoCash::FromMpz(mpz_srcptr value) {
  PseudoCash result;
  result.SetBig(value);
  return result;
}

mpz_class PseudoCash::ToMpz() const {
  const Operand view(*this);
  return mpz_class(view.get());
}

int PseudoCash::Sign() const noexcept {
  if (_big != nullptr) return _big->size > 0 ? 1 : -1;
  return (_small > 0) - (_small < 0);
}

std::string PseudoCash::Digits() const {
  if (_big != nullptr) {
    const Operand view(*this);
    std::string text(mpz_sizeinbase(view.get(), 10) + 2, '\0');
    mpz_get_str(text.data(), 10, view.get());
    text.resize(std::strlen(text.c_str()));
    return text;
  }
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), _small);
  (void)ec;
  return std::string(buffer, end);
}

const std::string& PseudoCash::valueString() const {
  std::uint8_t state = _textState.load(std::memory_order_acquire);
  while (state != TextReady) {
    if (state == TextNone) {
      std::uint8_t expected = TextNone;
      if (_textState.compare_exchange_strong(expected, TextBuilding, std::memory_order_acquire)) {
        _valueString = Digits();
        _textState.store(TextReady, std::memory_order_release);
        break;
      }
    } else {
      std::this_thread::yield();
    }
    state = _textState.load(std::memory_order_acquire);
  }
  return _valueString;
}

void PseudoCash::Recover() {
  PseudoCash parsed{std::string_view(valueString())};
  if (_big != nullptr) Release(_big);
  _small = parsed._small;
  _big = std::exchange(parsed._big, nullptr);
}

std::string PseudoCash::ToString() const {
  return Digits();
}

std::string PseudoCash::ToPseudoCashString() const {
  std::string s = Digits();
  std::string sign;
  if (!s.empty() && s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  const std::size_t length = s.size();
  const std::size_t unit = (length - 1) / 3;
  if (unit > LastSuffixUnit) {
    // Beyond "zz": the first digit and two more, cut, and the power of ten ("1.23e5000").
    return sign + s.substr(0, 1) + DecimalSeparator() + s.substr(1, 2) + "e" + std::to_string(length - 1);
  }
  const std::size_t lead = std::min(length, (length - 1) % 3 + 1);
  const std::size_t decimals = std::min<std::size_t>(2, length - lead);
  std::string text = sign + s.substr(0, lead);
  if (decimals > 0) {
    text += DecimalSeparator();
    text.append(s, lead, decimals);
  }
  static constexpr const char* Suffixes[] = {"", "K", "M", "B", "T"};
  if (unit < 5) {
    text += Suffixes[unit];
  } else {
    text.push_back(static_cast<char>('a' + (unit - 5) / 26));
    text.push_back(static_cast<char>('a' + (unit - 5) % 26));
  }
  return text;
}

std::string PseudoCash::ToScientificString() const {
  std::string s = Digits();
  std::string sign;
  if (!s.empty() && s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  if (s.size() <= 3) return sign + s;
  return sign + s.substr(0, 1) + DecimalSeparator() + s.substr(1, 2) + "e" + std::to_string(s.size() - 1);
}

std::int32_t PseudoCash::ToInteger() const {
  if (_big || _small > std::numeric_limits<std::int32_t>::max() ||
      _small < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(_small);
}

int PseudoCash::Compare(const PseudoCash& a, const PseudoCash& b) noexcept {
  if (!a._big && !b._big) return (a._small > b._small) - (a._small < b._small);
  // Canonical form: a big amount lies outside the 64-bit range, so its sign decides against a small one.
  if (!b._big) return a.Sign();
  if (!a._big) return -b.Sign();
  const Operand x(a), y(b);
  const int c = mpz_cmp(x.get(), y.get());
  return (c > 0) - (c < 0);
}

PseudoCash operator-(const PseudoCash& a) {
  if (!a._big && a._small != std::numeric_limits<std::int64_t>::min())
    return PseudoCash::FromInt64(-a._small);
  const PseudoCash::Operand x(a);
  return PseudoCash::BigResult([&](mpz_ptr r) { mpz_neg(r, x.get()); });
}

PseudoCash operator+(const PseudoCash& a, const PseudoCash& b) {
  std::int64_t r;
  if (!a._big && !b._big && !__builtin_add_overflow(a._small, b._small, &r)) return PseudoCash::FromInt64(r);
  const PseudoCash::Operand x(a), y(b);
  return PseudoCash::BigResult([&](mpz_ptr out) { mpz_add(out, x.get(), y.get()); });
}

PseudoCash operator-(const PseudoCash& a, const PseudoCash& b) {
  std::int64_t r;
  if (!a._big && !b._big && !__builtin_sub_overflow(a._small, b._small, &r)) return PseudoCash::FromInt64(r);
  const PseudoCash::Operand x(a), y(b);
  return PseudoCash::BigResult([&](mpz_ptr out) { mpz_sub(out, x.get(), y.get()); });
}

PseudoCash operator*(const PseudoCash& a, const PseudoCash& b) {
  std::int64_t r;
  if (!a._big && !b._big && !__builtin_mul_overflow(a._small, b._small, &r)) return PseudoCash::FromInt64(r);
  if (!b._big) return PseudoCash::MultiplySmall(a, b._small);
  if (!a._big) return PseudoCash::MultiplySmall(b, a._small);
  const PseudoCash::Operand x(a), y(b);
  return PseudoCash::BigResult([&](mpz_ptr out) { mpz_mul(out, x.get(), y.get()); });
}

PseudoCash operator/(const PseudoCash& a, const PseudoCash& b) {
  if (b.Sign() == 0) throw CashDivideByZeroError("cash divided by zero");
  if (!b._big) return PseudoCash::DivideSmall(a, b._small);
  const PseudoCash::Operand x(a), y(b);
  return PseudoCash::BigResult([&](mpz_ptr out) { mpz_tdiv_q(out, x.get(), y.get()); });
}

PseudoCash PseudoCash::MultiplySmall(const PseudoCash& a, std::int64_t b) {
  std::int64_t r;
  if (!a._big && !__builtin_mul_overflow(a._small, b, &r)) return FromInt64(r);
  const Operand x(a);
  return BigResult([&](mpz_ptr out) { mpz_mul_si(out, x.get(), static_cast<long>(b)); });
}

PseudoCash PseudoCash::DivideSmall(const PseudoCash& a, std::int64_t b) {
  if (b == 0) throw CashDivideByZeroError("cash divided by zero");
  // INT64_MIN / -1 is the one 64-bit quotient that overflows.
  if (!a._big && !(a._small == std::numeric_limits<std::int64_t>::min() && b == -1))
    return FromInt64(a._small / b);
  const Operand x(a);
  const unsigned long magnitude = b < 0 ? 0ul - static_cast<unsigned long>(b) : static_cast<unsigned long>(b);
  return BigResult([&](mpz_ptr out) {
    mpz_tdiv_q_ui(out, x.get(), magnitude);
    if (b < 0) mpz_neg(out, out);
  });
}

PseudoCash PseudoCash::Pow(const PseudoCash& value, std::int32_t exponent) {
  if (exponent < 0) throw CashDomainError("negative power of cash");
  if (!value._big) {
    // Square-and-multiply in 64 bits while nothing overflows.
    std::int64_t result = 1;
    std::int64_t base = value._small;
    std::uint32_t e = static_cast<std::uint32_t>(exponent);
    bool overflow = false;
    while (e != 0) {
      if ((e & 1u) != 0 && __builtin_mul_overflow(result, base, &result)) {
        overflow = true;
        break;
      }
      e >>= 1;
      if (e != 0 && __builtin_mul_overflow(base, base, &base)) {
        overflow = true;
        break;
      }
    }
    if (!overflow) return FromInt64(result);
  }
  const Operand base(value);
  return BigResult([&](mpz_ptr out) { mpz_pow_ui(out, base.get(), static_cast<unsigned long>(exponent)); });
}

PseudoCash PseudoCash::MultiplyFloat(const PseudoCash& a, float f, std::int32_t arithmeticFactor) {
  const float product = static_cast<float>(arithmeticFactor) * f;
  std::int32_t k;
  if (std::isnan(product)) {
    k = 0;
  } else if (product >= 2147483648.0f) {
    k = std::numeric_limits<std::int32_t>::max();
  } else if (product <= -2147483648.0f) {
    k = std::numeric_limits<std::int32_t>::min();
  } else {
    k = static_cast<std::int32_t>(product);
  }
  return (a * k) / arithmeticFactor;
}
