/*
 * Implements exact integer money: decimal text is parsed into an amount, arithmetic runs on it,
 * and display or saved text comes back out. Operators first try overflow-checked 64-bit arithmetic
 * and fall back to GMP when an operand is big or the result overflows. The fallbacks read operands
 * through borrowed views, compute into a stack, heap or per-thread buffer, and pass through one of
 * the canonicalising steps (Store, Normalize, SetBig) before a result is returned. Comparison and
 * the fast paths depend on that canonical form, so new code that writes limbs must end in one of
 * those steps too. The decimal text is a separate, lazily published block that readers on several
 * threads may race to create.
 */
#include "economy/PseudoCash.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// A fixed ASCII set, so parsing does not depend on the process locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Parses the integer grammar (white space, sign, digits, white space) into `out`.
bool ParseInteger(std::string_view text, mpz_class& out, std::int64_t& small, bool& isSmall) {
  // The range [begin, end) shrinks from both sides: white space first, then one sign. White space
  // between the sign and the digits is rejected by the digit check below.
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
  // Empty text, pure white space and a lone sign all end here.
  if (begin == end) return false;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // Leading zeros do not count towards the size of the amount.
  while (end - begin > 1 && text[begin] == '0')
    ++begin;
  std::string_view digits = text.substr(begin, end - begin);
  // Eighteen digits reach at most 10^18 - 1, below INT64_MAX (about 9.22 * 10^18), so the loop
  // cannot overflow. Nineteen digits might, so they go through GMP even when the amount would fit;
  // SetBig brings those back to the small form.
  if (digits.size() <= 18) {
    std::int64_t v = 0;
    for (char c : digits)
      v = v * 10 + (c - '0');
    small = negative ? -v : v;
    isSmall = true;
    return true;
  }
  // A leading "+" is dropped here because GMP's string parser accepts only "-" as a sign.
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

// Magnitude, Operand and the carry code in AddSigned all treat a 64-bit magnitude as exactly one
// full limb.
static_assert(GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0, "a 64-bit amount is one limb");

// The text of an amount, allocated apart so that copying an amount does not copy it.
struct PseudoCash::Text {
  std::string value;
  bool verbatim;  // given (text constructor, save) and different from the plain digits: copies keep it
};

namespace {

// Whether `text` is exactly what Digits() prints for its amount: an optional "-", then digits without
// a leading zero ("0" alone is canonical, "-0" is not).
bool IsCanonical(std::string_view text) {
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') i = 1;
  // Rejects the empty text and a lone "-".
  if (i >= text.size()) return false;
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  // A leading zero is allowed only when it is the whole text: "0" has size 1 and passes, while
  // "007" and "-0" fail.
  if (text[i] == '0') return text.size() == 1;
  return true;
}

// The limbs are uninitialised and must be released with plain ::operator delete, as FreeLimbs and
// MultiplyDivide do.
mp_limb_t* AllocateLimbs(std::size_t count) {
  return static_cast<mp_limb_t*>(::operator new(count * sizeof(mp_limb_t)));
}

}  // namespace

// The magnitude and sign of an amount as GMP's low-level functions read it; a small amount is one limb.
struct PseudoCash::Magnitude {
  explicit Magnitude(const PseudoCash& cash) noexcept {
    // A big amount's limbs are borrowed, not copied, so the amount must outlive this view and stay
    // unchanged meanwhile.
    if (cash._size != 0) {
      limbs = cash.Limbs();
      size = cash._size < 0 ? -cash._size : cash._size;
      negative = cash._size < 0;
      return;
    }
    const std::int64_t v = cash._small;
    // Negating in unsigned arithmetic gives INT64_MIN its true magnitude 2^63, which a signed
    // negation could not represent.
    one = v < 0 ? static_cast<mp_limb_t>(0) - static_cast<mp_limb_t>(v) : static_cast<mp_limb_t>(v);
    limbs = &one;
    // Zero has no limbs at all; callers that read limbs[0] have to rule out size 0 first.
    size = v != 0 ? 1 : 0;
    negative = v < 0;
  }
  // `limbs` may point at this object's own `one`, so a copy would point into the original.
  Magnitude(const Magnitude&) = delete;
  Magnitude& operator=(const Magnitude&) = delete;

  mp_limb_t one = 0;
  const mp_limb_t* limbs = nullptr;
  mp_size_t size = 0;
  bool negative = false;
};

// A read-only GMP view of an amount: no copy of a big amount, no allocation for a small one.
class PseudoCash::Operand {
 public:
  explicit Operand(const PseudoCash& cash) {
    if (cash._size != 0) {
      // The view borrows the limbs and takes the sign from the signed count, so it is valid only
      // while the amount lives unchanged.
      _ptr = mpz_roinit_n(_view, cash.Limbs(), cash._size);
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
  // Backs the view of a small amount, which is why an Operand must not be copied.
  mp_limb_t _limb = 0;
  mpz_t _view;
  mpz_srcptr _ptr = nullptr;
};

// GMP computes into a per-thread scratch integer that keeps its allocation; the result is then copied
// into the amount's own storage (used for the rare operations: big products, quotients and powers).
template <class Compute>
PseudoCash PseudoCash::BigResult(Compute compute) {
  // FromMpz copies the limbs out, so the scratch keeps its memory for the next call on this
  // thread.
  thread_local mpz_class scratch;
  compute(scratch.get_mpz_t());
  return FromMpz(scratch.get_mpz_t());
}

// `compute` fills the buffer and returns a signed limb count of at most `capacity`. The count may
// include zero limbs at the top; both branches trim them.
template <class Compute>
PseudoCash PseudoCash::LimbResult(std::size_t capacity, Compute compute) {
  PseudoCash result;
  // Huge results are written straight into their final block. Normalize then only lowers the
  // count, so the block keeps its full capacity unless the amount turns out small and the block is
  // freed.
  if (capacity > StackLimbs) {
    result._heap = AllocateLimbs(capacity);
    result.Normalize(compute(result._heap));
    return result;
  }
  // Computed on the stack, then kept inline or in a block of exactly its size.
  mp_limb_t stack[StackLimbs];
  const std::int32_t signedSize = compute(stack);
  result.Store(stack, signedSize < 0 ? -signedSize : signedSize, signedSize < 0);
  return result;
}

// Does not release an existing block, so it may be called only on an amount that owns none.
void PseudoCash::Store(const mp_limb_t* limbs, std::int32_t n, bool negative) {
  while (n > 0 && limbs[n - 1] == 0)
    --n;
  if (n <= 1) {
    const mp_limb_t m = n == 0 ? 0 : limbs[0];
    // The limits differ by sign: -2^63 fits a signed 64-bit int and becomes small, while +2^63
    // does not and stays big with a single limb.
    if (negative ? m <= (static_cast<mp_limb_t>(1) << 63) : m <= static_cast<mp_limb_t>(INT64_MAX)) {
      _size = 0;
      _small = static_cast<std::int64_t>(negative ? static_cast<mp_limb_t>(0) - m : m);
      return;
    }
  }
  // One or two limbs go inline. A sum of two 2-limb amounts can reach three limbs and then gets
  // its own block.
  if (n <= static_cast<std::int32_t>(InlineLimbs)) {
    _inline[0] = limbs[0];
    if (n == 2) _inline[1] = limbs[1];
  } else {
    _heap = AllocateLimbs(static_cast<std::size_t>(n));
    std::memcpy(_heap, limbs, static_cast<std::size_t>(n) * sizeof(mp_limb_t));
  }
  _size = negative ? -n : n;
}

void PseudoCash::Normalize(std::int32_t signedSize) noexcept {
  const bool negative = signedSize < 0;
  std::int32_t n = negative ? -signedSize : signedSize;
  // The computed limbs are wherever Limbs() would find them: a block wins over the inline storage.
  mp_limb_t* limbs = _heap != nullptr ? _heap : _inline;
  while (n > 0 && limbs[n - 1] == 0)
    --n;
  const auto fitsSmall = [&] {
    if (n == 0) return true;
    if (n > 1) return false;
    return negative ? limbs[0] <= (static_cast<mp_limb_t>(1) << 63)
                    : limbs[0] <= static_cast<mp_limb_t>(INT64_MAX);
  };
  if (fitsSmall()) {
    // The limb is read before FreeLimbs, since it may sit in the block being released, and before
    // `_small` is written, since that shares storage with `_inline`.
    const mp_limb_t magnitude = n == 0 ? 0 : limbs[0];
    FreeLimbs();
    _size = 0;
    _small = static_cast<std::int64_t>(negative ? static_cast<mp_limb_t>(0) - magnitude : magnitude);
    return;
  }
  _size = negative ? -n : n;
}

void PseudoCash::FreeLimbs() noexcept {
  if (_heap != nullptr) {
    ::operator delete(_heap);
    _heap = nullptr;
  }
}

// Copies the amount but not the text. The target must own no block at this point, because `_heap`
// is overwritten or left as it is, never freed.
void PseudoCash::CopyAmountFrom(const PseudoCash& other) {
  if (other._size == 0) {
    _small = other._small;
    _size = 0;
    return;
  }
  // `_size` carries the sign, so the limb count is its absolute value.
  const std::size_t n = static_cast<std::size_t>(other._size < 0 ? -other._size : other._size);
  if (other._heap != nullptr) {
    _heap = AllocateLimbs(n);
    std::memcpy(_heap, other._heap, n * sizeof(mp_limb_t));
  } else {
    std::memcpy(_inline, other._inline, n * sizeof(mp_limb_t));
  }
  _size = other._size;
}

// Takes over the block without freeing one already held here, so assignments call FreeLimbs first.
// The source is left as a valid small 0, and its text is not touched.
void PseudoCash::MoveAmountFrom(PseudoCash& other) noexcept {
  _size = other._size;
  _heap = std::exchange(other._heap, nullptr);
  if (_size == 0) {
    _small = other._small;
  } else if (_heap == nullptr) {
    const std::size_t n = static_cast<std::size_t>(_size < 0 ? -_size : _size);
    std::memcpy(_inline, other._inline, n * sizeof(mp_limb_t));
  }
  other._size = 0;
  other._small = 0;
}

PseudoCash::PseudoCash(const mpz_class& value) {
  SetBig(value.get_mpz_t());
}

PseudoCash::PseudoCash(std::string_view text) {
  mpz_class big;
  std::int64_t small = 0;
  bool isSmall = true;
  if (!ParseInteger(text, big, small, isSmall)) {
    // At most 64 characters of the input are quoted, which bounds the message for huge texts.
    throw CashFormatError("not an integer amount: \"" + std::string(text.substr(0, 64)) + "\"");
  }
  if (isSmall) {
    _small = small;
  } else {
    SetBig(big.get_mpz_t());
  }
  // Plain digits can be derived again on demand, so only a differing text such as "0100" or " 5"
  // costs an allocation.
  if (!IsCanonical(text)) _text.store(new Text{std::string(text), true}, std::memory_order_relaxed);
}

void PseudoCash::DeleteText(Text* text) noexcept {
  delete text;
}

PseudoCash PseudoCash::FromInt64(std::int64_t value) noexcept {
  PseudoCash result;
  result._small = value;
  return result;
}

PseudoCash PseudoCash::FromSavedText(std::string text) {
  PseudoCash result;
  result._text.store(new Text{std::move(text), true}, std::memory_order_relaxed);
  return result;
}

PseudoCash::PseudoCash(const PseudoCash& other) {
  CopyAmountFrom(other);
  // The acquire load pairs with the publishing exchange in valueString, so a text derived on
  // another thread is seen complete. A derived text is skipped and the copy makes its own when
  // asked.
  const Text* text = other._text.load(std::memory_order_acquire);
  if (text != nullptr && text->verbatim) _text.store(new Text(*text), std::memory_order_relaxed);
}

PseudoCash::PseudoCash(PseudoCash&& other) noexcept {
  MoveAmountFrom(other);
  // Moving changes `other`, so nothing reads it at the same time: plain loads and stores, no locked
  // exchange.
  _text.store(other._text.load(std::memory_order_acquire), std::memory_order_relaxed);
  other._text.store(nullptr, std::memory_order_relaxed);
}

PseudoCash& PseudoCash::operator=(const PseudoCash& other) {
  if (this != &other) {
    const Text* text = other._text.load(std::memory_order_acquire);
    // The text is duplicated before anything here is released, so a failure of that allocation
    // leaves this amount and its text as they were.
    Text* copy = text != nullptr && text->verbatim ? new Text(*text) : nullptr;
    FreeLimbs();
    CopyAmountFrom(other);
    Text* old = _text.load(std::memory_order_relaxed);
    _text.store(copy, std::memory_order_relaxed);
    delete old;
  }
  return *this;
}

PseudoCash& PseudoCash::operator=(PseudoCash&& other) noexcept {
  // Without this check a self-move would free the limbs and then read them.
  if (this != &other) {
    FreeLimbs();
    MoveAmountFrom(other);
    Text* old = _text.load(std::memory_order_relaxed);
    _text.store(other._text.load(std::memory_order_acquire), std::memory_order_relaxed);
    other._text.store(nullptr, std::memory_order_relaxed);
    delete old;
  }
  return *this;
}

mpz_class PseudoCash::FromUnsigned(std::uint64_t value) {
  mpz_class result;
  // Imports one 8-byte word in native byte order, which works whatever the width of unsigned long.
  mpz_import(result.get_mpz_t(), 1, 1, sizeof(value), 0, 0, &value);
  return result;
}

void PseudoCash::SetBig(mpz_srcptr value) {
  FreeLimbs();
  // The test is against `long`, so the canonical form relies on `long` being 64 bits wide.
  if (mpz_fits_slong_p(value) != 0) {
    _size = 0;
    _small = mpz_get_si(value);
    return;
  }
  const std::size_t count = mpz_size(value);
  mp_limb_t* out = _inline;
  // Up to two limbs stay inline; otherwise the block is recorded in `_heap`, so Limbs() finds it.
  if (count > InlineLimbs) out = _heap = AllocateLimbs(count);
  std::memcpy(out, mpz_limbs_read(value), count * sizeof(mp_limb_t));
  _size =
      static_cast<std::int32_t>(mpz_sgn(value) < 0 ? -static_cast<long>(count) : static_cast<long>(count));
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
  if (_size != 0) return _size > 0 ? 1 : -1;
  return (_small > 0) - (_small < 0);
}

std::string PseudoCash::Digits() const {
  if (_size != 0) {
    const Operand view(*this);
    // mpz_sizeinbase counts neither the sign nor the terminator, hence the 2 extra. It may also
    // overestimate by one digit, so the text is cut to its real length afterwards.
    std::string text(mpz_sizeinbase(view.get(), 10) + 2, '\0');
    mpz_get_str(text.data(), 10, view.get());
    text.resize(std::strlen(text.c_str()));
    return text;
  }
  // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so the conversion
  // cannot run out of room.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), _small);
  (void)ec;
  return std::string(buffer, end);
}

// Publishes the text without a lock: each racing reader builds its own, one exchange succeeds, and
// the losers discard theirs and return the winner's. The reference points into this object's text
// block, so it must not be kept past an assignment to the object or its destruction.
const std::string& PseudoCash::valueString() const {
  const Text* text = _text.load(std::memory_order_acquire);
  if (text != nullptr) return text->value;
  Text* derived = new Text{Digits(), false};
  Text* expected = nullptr;
  if (_text.compare_exchange_strong(expected, derived, std::memory_order_acq_rel, std::memory_order_acquire))
    return derived->value;
  delete derived;  // another thread was first: its text is the same
  return expected->value;
}

void PseudoCash::Recover() {
  // Parsing into a temporary first means a malformed text throws before this amount is touched.
  // Only the amount is taken from the temporary; this object keeps its own text, so "0100" still
  // reads "0100" with an amount of 100.
  PseudoCash parsed{std::string_view(valueString())};
  FreeLimbs();
  MoveAmountFrom(parsed);
  // A saved text that is the plain digits need not travel with copies.
  Text* text = _text.load(std::memory_order_relaxed);
  if (text != nullptr && text->verbatim && IsCanonical(text->value)) text->verbatim = false;
}

std::string PseudoCash::ToString() const {
  return Digits();
}

std::string PseudoCash::ToPseudoCashString() const {
  std::string s = Digits();
  std::string sign;
  if (!s.empty() && s[0] == '-') {
    sign = "-";
    // The sign is set aside so that lengths below count digits only.
    s.erase(0, 1);
  }
  const std::size_t length = s.size();
  // The number of full groups of three digits after the leading group: 3 digits give 0, 4 digits
  // give 1 ("K"), 16 digits give 5 ("aa").
  const std::size_t unit = (length - 1) / 3;
  if (unit > LastSuffixUnit) {
    // Beyond "zz": the first digit and two more, cut, and the power of ten ("1.23e5000").
    return sign + s.substr(0, 1) + DecimalSeparator() + s.substr(1, 2) + "e" + std::to_string(length - 1);
  }
  // One to three digits stand before the point: 12345 has length 5, so lead is 4 % 3 + 1 = 2 and
  // the text becomes "12.34K".
  const std::size_t lead = std::min(length, (length - 1) % 3 + 1);
  // Amounts below 1000 have all their digits in `lead`, leaving no decimals and no point.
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
    // The two letters are the digits of unit - 5 in base 26: unit 5 gives "aa", unit 31 gives
    // "ba", and the last unit, 680, gives 675 = 25 * 26 + 25, "zz".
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
  // From here on there are at least four digits, so the two decimals always exist.
  if (s.size() <= 3) return sign + s;
  return sign + s.substr(0, 1) + DecimalSeparator() + s.substr(1, 2) + "e" + std::to_string(s.size() - 1);
}

std::int32_t PseudoCash::ToInteger() const {
  // `_size` is tested first because `_small` shares its storage with the inline limbs and means
  // nothing for a big amount.
  if (_size != 0 || _small > std::numeric_limits<std::int32_t>::max() ||
      _small < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(_small);
}

int PseudoCash::Compare(const PseudoCash& a, const PseudoCash& b) noexcept {
  if (a._size == 0 && b._size == 0) return (a._small > b._small) - (a._small < b._small);
  // Canonical form: a big amount lies outside the 64-bit range, so its sign decides against a small one.
  if (b._size == 0) return a.Sign();
  if (a._size == 0) return -b.Sign();
  // With no zero limbs at the top, more limbs means a larger magnitude. Comparing signed counts
  // also covers signs: 3 > 2, but -3 < -2.
  if (a._size != b._size) return a._size > b._size ? 1 : -1;
  const int c = mpn_cmp(a.Limbs(), b.Limbs(), a._size < 0 ? -a._size : a._size);
  const int magnitude = (c > 0) - (c < 0);
  // Between negatives the larger magnitude is the smaller amount, so the result flips: -2^70
  // against -2^71 compares as -1 by magnitude and returns 1.
  return a._size < 0 ? -magnitude : magnitude;
}

PseudoCash operator-(const PseudoCash& a) {
  // INT64_MIN has no positive 64-bit counterpart. It takes the limb path and becomes the big
  // amount 2^63; negating that again lands back on the small INT64_MIN.
  if (a._size == 0 && a._small != std::numeric_limits<std::int64_t>::min())
    return PseudoCash::FromInt64(-a._small);
  const PseudoCash::Magnitude x(a);
  return PseudoCash::LimbResult(static_cast<std::size_t>(x.size), [&](mp_limb_t* out) {
    std::memcpy(out, x.limbs, static_cast<std::size_t>(x.size) * sizeof(mp_limb_t));
    return static_cast<std::int32_t>(x.negative ? x.size : -x.size);
  });
}

// a + b, or a - b when `negateB`, for amounts of which at least one is big.
PseudoCash PseudoCash::AddSigned(const PseudoCash& a, const PseudoCash& b, bool negateB) {
  // Two small amounts whose 64-bit result overflowed arrive here as well, each seen as a single
  // limb.
  const Magnitude ma(a), mb(b);
  const Magnitude* x = &ma;
  const Magnitude* y = &mb;
  bool xNegative = ma.negative;
  // Subtraction is addition with b's sign flipped; from here on only the two effective signs
  // matter.
  bool yNegative = mb.negative != negateB;
  // A fresh amount, without the operand's text.
  const auto amountOf = [](const PseudoCash& v) {
    PseudoCash result;
    result.CopyAmountFrom(v);
    return result;
  };
  // Handling zero first guarantees that limbs[0] exists for both operands below.
  if (y->size == 0) return amountOf(a);
  if (x->size == 0) return negateB ? -b : amountOf(b);
  if (x->size <= 2 && y->size <= 2) {
    // Both below 2^128: two limbs with carry (or borrow) by hand.
    mp_limb_t u0 = x->limbs[0], u1 = x->size == 2 ? x->limbs[1] : 0;
    mp_limb_t v0 = y->limbs[0], v1 = y->size == 2 ? y->limbs[1] : 0;
    mp_limb_t limbs[3];
    bool negative = xNegative;
    if (xNegative == yNegative) {
      // For example (2^64 - 1) + 1: the low limb wraps to 0 with c0 set, the next becomes 0 + 0 +
      // 1 = 1, and the result is 2^64. c1 and c2 are never both set, so the third limb is at most
      // 1.
      const bool c0 = __builtin_add_overflow(u0, v0, &limbs[0]);
      const bool c1 = __builtin_add_overflow(u1, v1, &limbs[1]);
      const bool c2 = __builtin_add_overflow(limbs[1], static_cast<mp_limb_t>(c0), &limbs[1]);
      limbs[2] = static_cast<mp_limb_t>(c1 || c2);
    } else {
      // Opposite signs subtract the smaller magnitude from the larger, and the result takes the
      // larger one's sign. After the swap no borrow can leave the upper limb.
      if (u1 < v1 || (u1 == v1 && u0 < v0)) {
        std::swap(u0, v0);
        std::swap(u1, v1);
        negative = yNegative;
      }
      const bool b0 = __builtin_sub_overflow(u0, v0, &limbs[0]);
      limbs[1] = u1 - v1 - static_cast<mp_limb_t>(b0);
      limbs[2] = 0;
    }
    PseudoCash result;
    // Store trims the unused upper limbs, so equal magnitudes of opposite sign end as a small 0.
    result.Store(limbs, 3, negative);
    return result;
  }
  // |x| >= |y| from here on.
  if (x->size < y->size || (x->size == y->size && mpn_cmp(x->limbs, y->limbs, x->size) < 0)) {
    std::swap(x, y);
    // The signs must follow their operands, because the result takes x's sign.
    std::swap(xNegative, yNegative);
  }
  const mp_size_t n = x->size;
  if (xNegative == yNegative) {
    return LimbResult(static_cast<std::size_t>(n) + 1, [&](mp_limb_t* out) {
      // The carry becomes the top limb, hence the extra limb of capacity; a zero carry is trimmed
      // later.
      out[n] = mpn_add(out, x->limbs, n, y->limbs, y->size);
      const auto size = static_cast<std::int32_t>(n + 1);
      return xNegative ? -size : size;
    });
  }
  return LimbResult(static_cast<std::size_t>(n), [&](mp_limb_t* out) {
    // The returned borrow is ignored: with |x| >= |y| it is zero.
    mpn_sub(out, x->limbs, n, y->limbs, y->size);
    const auto size = static_cast<std::int32_t>(n);
    return xNegative ? -size : size;
  });
}

PseudoCash operator+(const PseudoCash& a, const PseudoCash& b) {
  std::int64_t r;
  // On overflow the wrapped `r` is discarded and the exact sum is computed from the operands
  // again.
  if (a._size == 0 && b._size == 0 && !__builtin_add_overflow(a._small, b._small, &r))
    return PseudoCash::FromInt64(r);
  return PseudoCash::AddSigned(a, b, false);
}

PseudoCash operator-(const PseudoCash& a, const PseudoCash& b) {
  std::int64_t r;
  if (a._size == 0 && b._size == 0 && !__builtin_sub_overflow(a._small, b._small, &r))
    return PseudoCash::FromInt64(r);
  return PseudoCash::AddSigned(a, b, true);
}

PseudoCash operator*(const PseudoCash& a, const PseudoCash& b) {
  std::int64_t r;
  if (a._size == 0 && b._size == 0 && !__builtin_mul_overflow(a._small, b._small, &r))
    return PseudoCash::FromInt64(r);
  // A product of two small amounts that overflowed also goes this way, with `a` seen as one limb.
  // Only two big factors need GMP's general multiplication.
  if (b._size == 0) return PseudoCash::MultiplySmall(a, b._small);
  if (a._size == 0) return PseudoCash::MultiplySmall(b, a._small);
  const PseudoCash::Operand x(a), y(b);
  return PseudoCash::BigResult([&](mpz_ptr out) { mpz_mul(out, x.get(), y.get()); });
}

PseudoCash operator/(const PseudoCash& a, const PseudoCash& b) {
  if (b.Sign() == 0) throw CashDivideByZeroError("cash divided by zero");
  if (b._size == 0) return PseudoCash::DivideSmall(a, b._small);
  const PseudoCash::Operand x(a), y(b);
  // A small dividend normally gives 0 here, but INT64_MIN divided by the big amount 2^63 is
  // exactly -1. mpz_tdiv_q truncates toward zero, like the 64-bit division.
  return PseudoCash::BigResult([&](mpz_ptr out) { mpz_tdiv_q(out, x.get(), y.get()); });
}

namespace {

// The absolute value as a limb, taken in unsigned arithmetic so that INT64_MIN yields 2^63.
mp_limb_t MagnitudeOf(std::int64_t v) {
  return v < 0 ? static_cast<mp_limb_t>(0) - static_cast<mp_limb_t>(v) : static_cast<mp_limb_t>(v);
}

}  // namespace

PseudoCash PseudoCash::MultiplySmall(const PseudoCash& a, std::int64_t b) {
  std::int64_t r;
  if (a._size == 0 && !__builtin_mul_overflow(a._small, b, &r)) return FromInt64(r);
  if (b == 0) return Zero;
  const Magnitude x(a);
  const bool negative = x.negative != (b < 0);
  const mp_limb_t k = MagnitudeOf(b);
  // Multiplying by one limb lengthens the magnitude by at most one limb, and that limb is what
  // mpn_mul_1 returns.
  return LimbResult(static_cast<std::size_t>(x.size) + 1, [&](mp_limb_t* out) {
    out[x.size] = mpn_mul_1(out, x.limbs, x.size, k);
    const auto size = static_cast<std::int32_t>(x.size + 1);
    return negative ? -size : size;
  });
}

PseudoCash PseudoCash::DivideSmall(const PseudoCash& a, std::int64_t b) {
  if (b == 0) throw CashDivideByZeroError("cash divided by zero");
  // INT64_MIN / -1 is the one 64-bit quotient that overflows.
  if (a._size == 0 && !(a._small == std::numeric_limits<std::int64_t>::min() && b == -1))
    return FromInt64(a._small / b);
  const Magnitude x(a);
  // The division works on magnitudes and the sign is applied afterwards, so dropping the remainder
  // truncates toward zero, as the 64-bit path does.
  const bool negative = x.negative != (b < 0);
  const mp_limb_t d = MagnitudeOf(b);
  return LimbResult(static_cast<std::size_t>(x.size), [&](mp_limb_t* out) {
    // A power of two divides by shifting. 1 is excluded because mpn_rshift needs a shift of at
    // least one bit. For -(2^64 + 1) / 2 the magnitude shifts to 2^63, which with the sign becomes
    // the small INT64_MIN.
    if ((d & (d - 1)) == 0 && d > 1) {
      mpn_rshift(out, x.limbs, x.size, static_cast<unsigned>(__builtin_ctzll(d)));  // halves and such
    } else if (d == 1) {
      // Dividing by 1 or -1 only copies the magnitude; INT64_MIN / -1 ends here and yields the big
      // amount 2^63.
      std::memcpy(out, x.limbs, static_cast<std::size_t>(x.size) * sizeof(mp_limb_t));
    } else {
      mpn_divrem_1(out, 0, x.limbs, x.size, d);
    }
    const auto size = static_cast<std::int32_t>(x.size);
    return negative ? -size : size;
  });
}

// Multiplies before dividing, so the fraction is cut only once: 7 * 1500 / 1000 is 10500 / 1000 =
// 10. `d` is not checked here, so callers must rule out zero.
PseudoCash PseudoCash::MultiplyDivide(const PseudoCash& a, std::int64_t k, std::int64_t d) {
  std::int64_t product;
  if (a._size == 0 && !__builtin_mul_overflow(a._small, k, &product) &&
      !(product == std::numeric_limits<std::int64_t>::min() && d == -1))
    return FromInt64(product / d);
  if (k == 0 || a.Sign() == 0) return Zero;
  const Magnitude x(a);
  // The result is negative when an odd number of the three values is negative.
  const bool negative = x.negative != ((k < 0) != (d < 0));
  const std::size_t n = static_cast<std::size_t>(x.size) + 1;
  // The product lives only on the stack (or in one scratch block for huge amounts).
  mp_limb_t stack[StackLimbs];
  mp_limb_t* scratch = n <= StackLimbs ? stack : AllocateLimbs(n);
  scratch[x.size] = mpn_mul_1(scratch, x.limbs, x.size, MagnitudeOf(k));
  // Leaves out an empty top limb of the product, so `m` is its true limb count.
  const auto m = static_cast<mp_size_t>(scratch[x.size] != 0 ? n : n - 1);
  PseudoCash result = LimbResult(static_cast<std::size_t>(m), [&](mp_limb_t* out) {
    mpn_divrem_1(out, 0, scratch, m, MagnitudeOf(d));
    const auto size = static_cast<std::int32_t>(m);
    return negative ? -size : size;
  });
  if (scratch != stack) ::operator delete(scratch);
  return result;
}

PseudoCash PseudoCash::Pow(const PseudoCash& value, std::int32_t exponent) {
  if (exponent < 0) throw CashDomainError("negative power of cash");
  if (value._size == 0) {
    // Square-and-multiply in 64 bits while nothing overflows.
    std::int64_t result = 1;
    std::int64_t base = value._small;
    std::uint32_t e = static_cast<std::uint32_t>(exponent);
    bool overflow = false;
    while (e != 0) {
      // For 3^5 the result becomes 3, the base is squared to 9 and 81, and the last set bit gives
      // 3 * 81 = 243. Exponent 0 skips the loop and gives 1, even for a zero amount.
      if ((e & 1u) != 0 && __builtin_mul_overflow(result, base, &result)) {
        overflow = true;
        break;
      }
      e >>= 1;
      // The base is not squared after the last bit; that unused square could overflow although the
      // result fits.
      if (e != 0 && __builtin_mul_overflow(base, base, &base)) {
        overflow = true;
        break;
      }
    }
    if (!overflow) return FromInt64(result);
  }
  // Starts over from the original value, since the loop may have left wrapped numbers behind.
  const Operand base(value);
  return BigResult([&](mpz_ptr out) { mpz_pow_ui(out, base.get(), static_cast<unsigned long>(exponent)); });
}

PseudoCash PseudoCash::MultiplyFloat(const PseudoCash& a, float f, std::int32_t arithmeticFactor) {
  // With the factor 1000, f = 1.5 gives k = 1500, and f = 0.0005 gives 0.5, which the cast below
  // cuts to 0.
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
  // Must come before the call, because MultiplyDivide does not test its divisor.
  if (arithmeticFactor == 0) throw CashDivideByZeroError("cash divided by zero");
  return MultiplyDivide(a, k, arithmeticFactor);
}
