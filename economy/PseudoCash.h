#pragma once
// An amount of money: an exact signed integer of any size, together with its decimal text.
//
// Representation: amounts that fit a signed 64-bit int live inline (`_small`) and every operation on
// them is done with overflow-checked machine arithmetic, so small amounts never allocate. An amount
// beyond 64 bits is kept in one immutable, reference-counted block of GMP limbs shared by all copies
// (`_big`): GMP reads it in place, so a big result costs one allocation and a copy costs none. The
// form is canonical: `_big` is set exactly when the amount does not fit 64 bits.
//
// The decimal text (`valueString()`, the saved form) is derived on first request and kept; the text
// constructor keeps the given text verbatim ("0100" stays "0100" while the amount is 100). Deriving
// the text is safe when several threads read the same object at once.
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
    if (_big != nullptr) Release(_big);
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
  bool IsSmall() const noexcept { return !_big; }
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
  // Builds a result computed by GMP into a fresh shared integer, inline when it fits 64 bits.
  template <class Compute>
  static PseudoCash BigResult(Compute compute);
  static PseudoCash MultiplySmall(const PseudoCash& a, std::int64_t b);
  static PseudoCash DivideSmall(const PseudoCash& a, std::int64_t b);
  static mpz_class FromUnsigned(std::uint64_t value);
  // Stores `value`, inline when it fits 64 bits.
  void SetBig(mpz_srcptr value);
  static PseudoCash FromMpz(mpz_srcptr value);
  void CopyTextFrom(const PseudoCash& other);
  std::string Digits() const;

  std::int64_t _small = 0;
  struct BigBlock;
  static void Retain(BigBlock* block) noexcept;
  static void Release(BigBlock* block) noexcept;

  BigBlock* _big = nullptr;  // set only for amounts beyond 64 bits
  mutable std::string _valueString;
  mutable std::atomic<std::uint8_t> _textState{TextNone};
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
