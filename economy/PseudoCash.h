#pragma once
// An amount of money: an exact signed integer of any size, together with its decimal text.
//
// Representation: amounts that fit a signed 64-bit int live inline (`_small`) and every operation on
// them is done with overflow-checked machine arithmetic, so small amounts never allocate. An amount
// beyond 64 bits is kept as GMP limbs owned by the value: up to two limbs (below 2^128) inline, more in
// a block of exactly the limbs the result needs. Big results are computed with GMP's low-level
// functions straight into their storage. Copies copy the limbs (nothing is shared, so values read by
// several threads at once need no synchronised count). The form is canonical: `_size` is non-zero
// exactly when the amount does not fit 64 bits.
//
// The decimal text (`valueString()`, the saved form) is derived on first request and kept, but not
// copied with the value (a copy derives its own); the text constructor keeps a given text that differs
// from the plain digits verbatim ("0100" stays "0100" while the amount is 100), and that text does
// travel with copies. Deriving the text is safe when several threads read the same object at once.
//
// Values are immutable once built; only `Recover` (after loading) changes an object in place.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gmpxx.h>

// Text that is not a decimal integer.
class CashFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Division of an amount by zero.
class CashDivideByZeroError : public std::domain_error {
 public:
  using std::domain_error::domain_error;
};

// An argument outside an operation's domain (a negative power).
class CashDomainError : public std::domain_error {
 public:
  using std::domain_error::domain_error;
};

class PseudoCash {
 public:
  PseudoCash() noexcept = default;
  // Implicit on purpose: plain int literals are amounts ("balance + 5", "price < 150").
  PseudoCash(std::int32_t value) noexcept : _small(value) {}  // NOLINT(google-explicit-constructor)
  // Any other integer type, converted exactly (int64, uint64, ...); implicit as no value is lost.
  template <std::integral T>
  requires(!std::same_as<T, std::int32_t> && !std::same_as<T, bool>)
      PseudoCash(T value) {  // NOLINT(google-explicit-constructor)
    bool fits = true;
    if constexpr (!std::is_signed_v<T>)
      fits = static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(INT64_MAX);
    if (fits) {
      _small = static_cast<std::int64_t>(value);
    } else {
      SetBig(FromUnsigned(static_cast<std::uint64_t>(value)).get_mpz_t());
    }
  }
  // No conversion from floating point: scale cash by a fractional factor with MultiplyFloat.
  template <std::floating_point F>
  PseudoCash(F) = delete;
  explicit PseudoCash(const mpz_class& value);
  // Parses optional white space, an optional sign and decimal digits (white space may also trail);
  // keeps `text` as the saved text. Throws CashFormatError for anything else.
  explicit PseudoCash(std::string_view text);

  static PseudoCash FromUInt64(std::uint64_t value) { return PseudoCash(value); }
  static PseudoCash FromInt64(std::int64_t value) noexcept;
  // A value as read from a save: the text is kept unparsed and the amount is 0 until `Recover`.
  static PseudoCash FromSavedText(std::string text);

  PseudoCash(const PseudoCash& other);
  PseudoCash(PseudoCash&& other) noexcept;
  PseudoCash& operator=(const PseudoCash& other);
  PseudoCash& operator=(PseudoCash&& other) noexcept;
  ~PseudoCash() {
    if (_heap != nullptr) FreeLimbs();
    if (Text* text = _text.load(std::memory_order_relaxed)) DeleteText(text);
  }

  static const PseudoCash Zero, One, Two, Fifty, OneHundred, OneThousand, K, M, B;

  // The saved text: verbatim for the text constructor, else the plain decimal digits.
  const std::string& valueString() const;
  // Rebuilds the amount from the saved text; throws CashFormatError (leaving the amount unchanged).
  void Recover();

  // Plain decimal digits of the amount, "-" first when negative.
  std::string ToString() const;
  // Display form: at most two decimals cut (never rounded) and a magnitude suffix:
  // 1999 -> "1.99K", 10^15 -> "1.00aa", up to "zz" (10^2040 to below 10^2043). Larger amounts show
  // their first three digits, cut, and the power of ten: 1.234 x 10^5000 -> "1.23e5000". The
  // separator is always "." (CashDisplay::Format shows the player's own).
  std::string ToPseudoCashString() const;
  // Scientific display form: below 1000 the plain digits (as the letters form shows them), from
  // 1000 on the first digit, the separator, the next two digits cut (never rounded), "e" and the
  // power of ten: 1999 -> "1.99e3", 10^45 -> "1.00e45", -123456 -> "-1.23e5".
  std::string ToScientificString() const;
  // The suffix unit (thousands' power) of "zz", the last two-letter suffix.
  static constexpr std::size_t LastSuffixUnit = 5 + 26 * 26 - 1;
  // The amount, or 2147483647 when it does not fit a signed 32-bit int (whatever its sign).
  std::int32_t ToInteger() const;
  // The amount as a GMP integer.
  mpz_class ToMpz() const;
  // True when the amount fits a signed 64-bit int (then `ToInt64` is exact).
  bool IsSmall() const noexcept { return _size == 0; }
  std::int64_t ToInt64Unchecked() const noexcept { return _small; }
  int Sign() const noexcept;

  bool IsEqual(const PseudoCash& other) const noexcept { return Compare(*this, other) == 0; }
  // Left when left <= right (a tie returns left), else right.
  static const PseudoCash& Min(const PseudoCash& left, const PseudoCash& right) noexcept {
    return Compare(left, right) <= 0 ? left : right;
  }
  // Left when left >= right (a tie returns left), else right.
  static const PseudoCash& Max(const PseudoCash& left, const PseudoCash& right) noexcept {
    return Compare(left, right) >= 0 ? left : right;
  }
  // value^exponent exactly; throws CashDomainError for a negative exponent.
  static PseudoCash Pow(const PseudoCash& value, std::int32_t exponent);
  // Scales by a fractional factor in fixed point: k = trunc(float(arithmeticFactor) * f) in single
  // precision, saturated to the int32 range, then (a * k) / arithmeticFactor truncated toward zero.
  static PseudoCash MultiplyFloat(const PseudoCash& a, float f, std::int32_t arithmeticFactor = 1000);

  // -1, 0 or 1.
  static int Compare(const PseudoCash& a, const PseudoCash& b) noexcept;

  friend PseudoCash operator+(const PseudoCash& a) { return a; }
  friend PseudoCash operator-(const PseudoCash& a);
  friend PseudoCash operator+(const PseudoCash& a, const PseudoCash& b);
  friend PseudoCash operator-(const PseudoCash& a, const PseudoCash& b);
  friend PseudoCash operator*(const PseudoCash& a, const PseudoCash& b);
  // Quotient truncated toward zero; throws CashDivideByZeroError for a zero divisor.
  friend PseudoCash operator/(const PseudoCash& a, const PseudoCash& b);

  template <std::integral T>
  friend PseudoCash operator*(const PseudoCash& a, T b) {
    return MultiplyInt(a, b);
  }
  template <std::integral T>
  friend PseudoCash operator*(T a, const PseudoCash& b) {
    return MultiplyInt(b, a);
  }
  template <std::integral T>
  friend PseudoCash operator/(const PseudoCash& a, T b) {
    return DivideInt(a, b);
  }

  friend bool operator==(const PseudoCash& a, const PseudoCash& b) noexcept { return Compare(a, b) == 0; }
  friend bool operator<(const PseudoCash& a, const PseudoCash& b) noexcept { return Compare(a, b) < 0; }
  friend bool operator>(const PseudoCash& a, const PseudoCash& b) noexcept { return Compare(a, b) > 0; }
  friend bool operator<=(const PseudoCash& a, const PseudoCash& b) noexcept { return Compare(a, b) <= 0; }
  friend bool operator>=(const PseudoCash& a, const PseudoCash& b) noexcept { return Compare(a, b) >= 0; }

 private:
  enum : std::uint8_t { TextNone = 0, TextBuilding = 1, TextReady = 2 };

  template <std::integral T>
  static PseudoCash MultiplyInt(const PseudoCash& a, T b) {
    if constexpr (std::is_signed_v<T>) {
      return MultiplySmall(a, static_cast<std::int64_t>(b));
    } else {
      if (static_cast<std::uint64_t>(b) <= static_cast<std::uint64_t>(INT64_MAX))
        return MultiplySmall(a, static_cast<std::int64_t>(b));
      return a * PseudoCash(b);
    }
  }
  template <std::integral T>
  static PseudoCash DivideInt(const PseudoCash& a, T b) {
    if constexpr (std::is_signed_v<T>) {
      return DivideSmall(a, static_cast<std::int64_t>(b));
    } else {
      if (static_cast<std::uint64_t>(b) <= static_cast<std::uint64_t>(INT64_MAX))
        return DivideSmall(a, static_cast<std::int64_t>(b));
      return a / PseudoCash(b);
    }
  }
  class Operand;
  struct Magnitude;
  struct Text;
  // Builds a result computed by GMP's integer functions into a per-thread scratch integer.
  template <class Compute>
  static PseudoCash BigResult(Compute compute);
  // Builds a result that `compute(limbs)` writes into storage of `capacity` limbs; it returns the
  // result's signed limb count (leading zero limbs allowed).
  template <class Compute>
  static PseudoCash LimbResult(std::size_t capacity, Compute compute);
  static PseudoCash MultiplySmall(const PseudoCash& a, std::int64_t b);
  static PseudoCash DivideSmall(const PseudoCash& a, std::int64_t b);
  // (a * k) / d truncated toward zero, with one result and no intermediate value; d != 0.
  static PseudoCash MultiplyDivide(const PseudoCash& a, std::int64_t k, std::int64_t d);
  static PseudoCash AddSigned(const PseudoCash& a, const PseudoCash& b, bool negateB);
  static mpz_class FromUnsigned(std::uint64_t value);
  // Stores `value`, inline when it fits 64 bits.
  void SetBig(mpz_srcptr value);
  static PseudoCash FromMpz(mpz_srcptr value);
  // Brings a computed signed limb count into canonical form (small when it fits 64 bits).
  void Normalize(std::int32_t signedSize) noexcept;
  // Stores the magnitude `limbs[0, n)` (leading zero limbs allowed) into an empty amount, canonically.
  void Store(const mp_limb_t* limbs, std::int32_t n, bool negative);
  void FreeLimbs() noexcept;
  static void DeleteText(Text* text) noexcept;
  void CopyAmountFrom(const PseudoCash& other);
  void MoveAmountFrom(PseudoCash& other) noexcept;
  const mp_limb_t* Limbs() const noexcept { return _heap != nullptr ? _heap : _inline; }
  std::string Digits() const;

  static constexpr std::size_t InlineLimbs = 2;
  static constexpr std::size_t StackLimbs = 64;  // results up to this size are computed on the stack
  std::int32_t _size = 0;  // 0: the amount is `_small`; else the signed limb count (negative below 0)
  union {
    std::int64_t _small = 0;
    mp_limb_t _inline[InlineLimbs];
  };
  mp_limb_t* _heap = nullptr;  // the limbs of an amount of more than InlineLimbs limbs
  // The text: verbatim from the text constructor or a save, else derived on first request.
  mutable std::atomic<Text*> _text{nullptr};
};

inline const PseudoCash PseudoCash::Zero{0};
inline const PseudoCash PseudoCash::One{1};
inline const PseudoCash PseudoCash::Two{2};
inline const PseudoCash PseudoCash::Fifty{50};
inline const PseudoCash PseudoCash::OneHundred{100};
inline const PseudoCash PseudoCash::OneThousand{1000};
inline const PseudoCash PseudoCash::K{std::string_view("1000")};
inline const PseudoCash PseudoCash::M{std::string_view("1000000")};
inline const PseudoCash PseudoCash::B{std::string_view("1000000000")};
