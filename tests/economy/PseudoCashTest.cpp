/*
 * Pins down PseudoCash, an exact integer amount of unlimited size, and CashDisplay, which turns it
 * into text for the player. The tests cover reading and keeping text, arithmetic, conversion and
 * display, with GMP integers as the reference where 64 bits are not enough. An amount has up to
 * three kinds of text: the one it was given (valueString), its plain digits (ToString) and the
 * shortened display forms. Notation and decimal separator are shared settings that reach only
 * CashDisplay; the tests change them through scoped objects, so that each leaves the defaults
 * behind.
 */
#include "economy/CashDisplay.h"
#include "economy/PseudoCash.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <thread>
#include <vector>

namespace {

// The string_view selects the text constructor, which keeps the characters as given and throws
// CashFormatError when they are not an integer.
PseudoCash Cash(const char* text) {
  return PseudoCash(std::string_view(text));
}

// The base is given because GMP's default lets a prefix decide it, and a leading zero would then
// mean octal.
mpz_class Mpz(const char* text) {
  return mpz_class(text, 10);
}

TEST(PseudoCashTest, DisplayFormCutsToTwoDecimalsAndAddsSuffix) {
  const struct {
    const char* amount;
    const char* display;
  } cases[] = {
      {"0", "0"},
      {"7", "7"},
      {"999", "999"},
      {"1000", "1.00K"},
      {"1999", "1.99K"},
      {"12345", "12.34K"},
      {"999999", "999.99K"},
      {"1234567", "1.23M"},
      {"1000000000", "1.00B"},
      {"1000000000000", "1.00T"},
      {"1000000000000000", "1.00aa"},
      {"120000000000000000", "120.00aa"},
      {"1000000000000000000", "1.00ab"},
  };
  for (const auto& c : cases) {
    // The digits are cut, not rounded: 999999 shows as 999.99K, where rounding would give
    // 1000.00K.
    EXPECT_EQ(Cash(c.amount).ToPseudoCashString(), c.display) << c.amount;
  }
  // Unit 30 is the last one of the first letter, 31 the first of the second.
  EXPECT_EQ(PseudoCash(mpz_class("1" + std::string(90, '0'), 10)).ToPseudoCashString(), "1.00az");
  // K, M, B and T are units 1 to 4 and "aa" is 5, so "az" is 5 + 25 = 30, which is 90 zeros. Three
  // more zeros carry into the first letter.
  EXPECT_EQ(PseudoCash(mpz_class("1" + std::string(93, '0'), 10)).ToPseudoCashString(), "1.00ba");
  // "zz" is the last suffix (10^2040 up to below 10^2043); beyond it the power of ten is shown, so no
  // two magnitudes read the same and the text stays ASCII.
  const auto power = [](int zeros, const char* lead = "1") {
    // The zeros are appended to the lead digits, so the power of ten also depends on the lead's
    // length: "99999" with 2038 zeros is 9.9999 x 10^2042, or 999.99 units of 10^2040.
    return PseudoCash(mpz_class(lead + std::string(static_cast<std::size_t>(zeros), '0'), 10));
  };
  EXPECT_EQ(power(2040).ToPseudoCashString(), "1.00zz");
  EXPECT_EQ(power(2038, "99999").ToPseudoCashString(), "999.99zz");
  EXPECT_EQ(power(2043).ToPseudoCashString(), "1.00e2043");
  // "1239" and 4997 zeros make 1.239 x 10^5000; the third decimal is dropped here too.
  EXPECT_EQ(power(4997, "1239").ToPseudoCashString(), "1.23e5000");
  EXPECT_EQ(power(20168).ToPseudoCashString(), "1.00e20168");
  EXPECT_EQ((-power(2043)).ToPseudoCashString(), "-1.00e2043");
  // Displaying does not depend on how the amount was written.
  EXPECT_EQ(Cash("0001999").ToPseudoCashString(), "1.99K");
}

TEST(PseudoCashTest, TheDisplayFollowsTheChosenNotation) {
  // 10^45 is unit 15, ten after "aa", hence the suffix "ak" below.
  const std::string huge = "1234" + std::string(42, '0');  // 1.234 x 10^45
  const struct {
    std::string amount;
    const char* letters;
    const char* scientific;
  } cases[] = {
      {"0", "0", "0"},
      {"999", "999", "999"},  // small amounts read the same in both
      {"-42", "-42", "-42"},
      {"1000", "1.00K", "1.00e3"},
      {"1999", "1.99K", "1.99e3"},  // cut, never rounded
      {"-123456", "-123.45K", "-1.23e5"},
      {"1000000000000000", "1.00aa", "1.00e15"},
      {huge, "1.23ak", "1.23e45"},
  };
  for (const auto& c : cases) {
    // Passing the notation makes these checks independent of the current setting.
    EXPECT_EQ(CashDisplay::Format(Cash(c.amount.c_str()), CashNotation::letters), c.letters) << c.amount;
    EXPECT_EQ(CashDisplay::Format(Cash(c.amount.c_str()), CashNotation::scientific), c.scientific)
        << c.amount;
  }
  // The run's notation is what Format without one uses.
  {
    // Its destructor at the closing brace restores the earlier notation, which the check after the
    // block relies on.
    const CashDisplay::ScopedNotation scientific(CashNotation::scientific);
    EXPECT_EQ(CashDisplay::Format(Cash(huge.c_str())), "1.23e45");
  }
  EXPECT_EQ(CashDisplay::Format(Cash(huge.c_str())), "1.23ak");
  EXPECT_EQ(CashDisplay::Parse("scientific"), CashNotation::scientific);
  // Parse is case-sensitive and answers an unknown name with an empty optional, not an exception.
  EXPECT_EQ(CashDisplay::Parse("Scientific"), std::nullopt);
}

TEST(PseudoCashTest, TheLanguageSeparatorReachesTheDisplayButNotThePlainForms) {
  const std::string huge = "1234" + std::string(42, '0');
  // The C library's monetary locale no longer matters: a comma locale, where one is installed,
  // changes nothing.
  const std::string previous = std::setlocale(LC_MONETARY, nullptr);
  // setlocale returns null and changes nothing when a locale is not installed. The loop therefore
  // stops at the first that takes effect, and with none installed the test runs on in the old one.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_MONETARY, name) != nullptr) break;
  }
  // In force until the end of the test, so all the Format calls below see the comma.
  const CashDisplay::ScopedDecimalSeparator comma(",");
  const struct {
    std::string amount;
    const char* letters;
    const char* scientific;
  } cases[] = {
      {"999", "999", "999"},
      {"12345", "12,34K", "1,23e4"},
      {"-123456", "-123,45K", "-1,23e5"},
      {huge, "1,23ak", "1,23e45"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CashDisplay::Format(Cash(c.amount.c_str()), CashNotation::letters), c.letters) << c.amount;
    EXPECT_EQ(CashDisplay::Format(Cash(c.amount.c_str()), CashNotation::scientific), c.scientific)
        << c.amount;
    // Saves, telemetry and tools use the plain forms, which keep the point.
    EXPECT_EQ(Cash(c.amount.c_str()).ToPseudoCashString().find(','), std::string::npos) << c.amount;
    EXPECT_EQ(Cash(c.amount.c_str()).ToScientificString().find(','), std::string::npos) << c.amount;
  }
  // Works on text that is already formatted: the point is replaced, and text without one passes
  // through unchanged.
  EXPECT_EQ(CashDisplay::LocalizeDecimal("0.125"), "0,125");
  EXPECT_EQ(CashDisplay::LocalizeDecimal("12"), "12");
  // The locale belongs to the whole process, so it is put back. The name was copied into a
  // std::string because later setlocale calls may overwrite the text behind the returned pointer.
  std::setlocale(LC_MONETARY, previous.c_str());
}

TEST(PseudoCashTest, AnEmptySeparatorFallsBackToThePoint) {
  const CashDisplay::ScopedDecimalSeparator none("");
  EXPECT_EQ(CashDisplay::DecimalSeparator(), ".");
  EXPECT_EQ(CashDisplay::Format(PseudoCash(12345), CashNotation::letters), "12.34K");
}

TEST(PseudoCashTest, TextConstructorKeepsItsTextAndParsesTheIntegerGrammar) {
  const PseudoCash padded = Cash("0100");
  EXPECT_EQ(padded.valueString(), "0100");
  // Comparison looks at the amount and ignores the text it came from.
  EXPECT_EQ(padded, PseudoCash(100));
  EXPECT_TRUE(padded.IsEqual(PseudoCash::OneHundred));
  EXPECT_EQ(padded.ToString(), "100");

  const struct {
    const char* text;
    const char* digits;
  } valid[] = {
      {"  42", "42"},
      {"+42", "42"},
      {"-42", "-42"},
      {"42 \n", "42"},
      {"-0", "0"},
      {"000", "0"},
      {"\t-7", "-7"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"+0123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (const auto& c : valid) {
    // Spaces, tabs and newlines may stand around the number, a single sign before it, and zeros
    // may lead it. ToString normalises all of these, "-0" to "0" included.
    const PseudoCash cash = Cash(c.text);
    EXPECT_EQ(cash.ToString(), c.digits) << '"' << c.text << '"';
    EXPECT_EQ(cash.valueString(), c.text);
    // Copies keep the given text; a computed amount, even an unchanged one, has its plain digits.
    PseudoCash copy = cash;
    EXPECT_EQ(copy.valueString(), c.text);
    // Another value goes in first, so that the assignment after it has to bring back both the
    // amount and the text.
    copy = PseudoCash::Zero;
    copy = cash;
    EXPECT_EQ(copy.valueString(), c.text);
    // A shortcut that returned the operand itself when the other side is zero would let "  42"
    // through here instead of "42".
    EXPECT_EQ((cash + 0).valueString(), c.digits);
    EXPECT_EQ((cash - PseudoCash::Zero).valueString(), c.digits);
    EXPECT_EQ((PseudoCash::Zero + cash).valueString(), c.digits);
  }
  // Refused are texts without digits, a second sign, a gap between digits, a decimal point, an
  // exponent, a hex prefix and digits outside ASCII (the last is the Arabic-Indic three).
  for (const char* bad : {"", " ", "-", "+", "1.5", "12a", "0x10", "1 2", "--1", "1e5", "٣"}) {
    EXPECT_THROW(Cash(bad), CashFormatError) << '"' << bad << '"';
  }
}

TEST(PseudoCashTest, OtherConstructorsSavePlainDigits) {
  EXPECT_EQ(PseudoCash().valueString(), "0");
  EXPECT_EQ(PseudoCash(-150).valueString(), "-150");
  // The largest unsigned 64-bit value does not fit a signed one; it must come out positive, not as
  // -1.
  EXPECT_EQ(PseudoCash::FromUInt64(18446744073709551615ull).valueString(), "18446744073709551615");
  EXPECT_EQ(PseudoCash(std::int64_t{-9000000000}).valueString(), "-9000000000");
  EXPECT_EQ(PseudoCash(Mpz("-123456789012345678901234567890")).valueString(),
            "-123456789012345678901234567890");
  EXPECT_EQ(PseudoCash::K.valueString(), "1000");
  EXPECT_EQ(PseudoCash::B, PseudoCash(1000000000));
  EXPECT_EQ(PseudoCash::Fifty * PseudoCash::Two, PseudoCash::OneHundred);
}

TEST(PseudoCashTest, RecoverRebuildsTheAmountFromTheSavedText) {
  // FromSavedText only stores the text. Until Recover parses it the amount is zero, so a loaded
  // value must be recovered before it is used.
  PseudoCash loaded = PseudoCash::FromSavedText("987654321987654321987654321");
  EXPECT_EQ(loaded, PseudoCash::Zero);
  loaded.Recover();
  EXPECT_EQ(loaded.ToMpz(), Mpz("987654321987654321987654321"));
  EXPECT_EQ(loaded.valueString(), "987654321987654321987654321");

  PseudoCash broken = PseudoCash::FromSavedText("12,5");
  // A failed Recover leaves the object as it was: amount zero, and the unreadable text still there
  // to inspect or save again.
  EXPECT_THROW(broken.Recover(), CashFormatError);
  EXPECT_EQ(broken, PseudoCash::Zero);
  EXPECT_EQ(broken.valueString(), "12,5");
}

// Every operation agrees with GMP on amounts around the 64-bit boundary and beyond.
TEST(PseudoCashTest, ArithmeticMatchesExactIntegersAcrossTheFastPathBoundary) {
  // The values sit on both sides of each limit. 3037000499 squared still fits a signed 64-bit
  // integer, while 3037000500 squared is just too large, so multiplication is tested at the exact
  // point of overflow. The last value is 2^192.
  const std::vector<mpz_class> values = {
      0,
      1,
      -1,
      2,
      7,
      -7,
      1000,
      3037000499,
      3037000500,
      -3037000500,
      Mpz("9223372036854775807"),
      Mpz("-9223372036854775808"),
      Mpz("9223372036854775808"),
      Mpz("-9223372036854775809"),
      Mpz("18446744073709551615"),
      Mpz("18446744073709551616"),
      Mpz("-18446744073709551616"),
      Mpz("123456789012345678901234567890"),
      Mpz("-99999999999999999999999999999999999"),
      // Around 2^128, where amounts stop being stored inline, and a few limbs beyond.
      Mpz("340282366920938463463374607431768211455"),
      Mpz("340282366920938463463374607431768211456"),
      Mpz("-340282366920938463463374607431768211457"),
      Mpz("6277101735386680763835789423207666416102355444464034512896"),
  };
  for (const mpz_class& x : values) {
    const PseudoCash a(x);
    // Negating -2^63 gives 2^63, which no longer fits 64 bits.
    EXPECT_EQ((-a).ToMpz(), mpz_class(-x));
    // Pairs run in both orders and include a value with itself, so small and large operands meet
    // on either side.
    for (const mpz_class& y : values) {
      const PseudoCash b(y);
      EXPECT_EQ((a + b).ToMpz(), mpz_class(x + y)) << x << " + " << y;
      EXPECT_EQ((a - b).ToMpz(), mpz_class(x - y)) << x << " - " << y;
      EXPECT_EQ((a * b).ToMpz(), mpz_class(x * y)) << x << " * " << y;
      EXPECT_EQ(a < b, x < y);
      EXPECT_EQ(a == b, x == y);
      EXPECT_EQ(a >= b, x >= y);
      if (y != 0) {
        mpz_class q;
        // mpz_tdiv_q rounds toward zero, the rule PseudoCash division follows.
        mpz_tdiv_q(q.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
        EXPECT_EQ((a / b).ToMpz(), q) << x << " / " << y;
      }
      // Results that fit 64 bits come back to the inline form.
      EXPECT_EQ((a + b).IsSmall(), mpz_class(x + y).fits_slong_p());
    }
    for (const std::int64_t d : {std::int64_t{1}, std::int64_t{-1}, std::int64_t{2}, std::int64_t{-8},
                                 std::int64_t{1000}, std::numeric_limits<std::int64_t>::min()}) {
      // The smallest int64 is included because its absolute value has no int64 form.
      mpz_class q;
      const mpz_class divisor(static_cast<long>(d));
      mpz_tdiv_q(q.get_mpz_t(), x.get_mpz_t(), divisor.get_mpz_t());
      EXPECT_EQ((a / d).ToMpz(), q) << x << " / " << d;
    }
    // The fused scaling equals multiplying, then dividing.
    const struct {
      float f;
      long k;  // the fixed-point factor, saturated
    } scalings[] = {{1.5f, 1500}, {-0.25f, -250}, {1e9f, 2147483647}};
    // The factor is f * 1000, limited to int32: 1e9 would need 10^12 and stops at 2147483647.
    for (const auto [f, factor] : scalings) {
      const mpz_class k(factor);
      mpz_class q;
      const mpz_class product = x * k;
      // The reference truncates once, after the full product: -7 times 1500 is -10500, giving -10.
      mpz_tdiv_q_ui(q.get_mpz_t(), product.get_mpz_t(), 1000);
      EXPECT_EQ(PseudoCash::MultiplyFloat(a, f).ToMpz(), q) << x << " x " << f;
    }
    PseudoCash copy = a;
    EXPECT_EQ(copy.ToMpz(), x);
    copy = -a;
    // Opposite amounts must cancel to a true zero with sign 0, also when both were too large for
    // 64 bits.
    EXPECT_EQ((copy + a).Sign(), 0);
    EXPECT_EQ((a * 3).ToMpz(), mpz_class(x * 3));
    // Mixed operators take the plain integer on the left as well.
    EXPECT_EQ((-2 * a).ToMpz(), mpz_class(x * -2));
    // This factor is above the signed range; read as signed it would be -1.
    EXPECT_EQ((a * std::uint64_t{18446744073709551615ull}).ToMpz(),
              mpz_class(x * Mpz("18446744073709551615")));
  }
}

TEST(PseudoCashTest, DivisionTruncatesTowardZeroAndRefusesZero) {
  EXPECT_EQ(PseudoCash(7) / 2, PseudoCash(3));
  // -3.5 becomes -3; rounding down would give -4.
  EXPECT_EQ(PseudoCash(-7) / 2, PseudoCash(-3));
  EXPECT_EQ(PseudoCash(7) / -2, PseudoCash(-3));
  EXPECT_EQ(PseudoCash(-7) / PseudoCash(-2), PseudoCash(3));
  // The quotient 2^63 overflows int64, where the plain C++ division is undefined, so this case has
  // to leave the 64-bit path.
  EXPECT_EQ(PseudoCash(std::numeric_limits<std::int64_t>::min()) / -1,
            PseudoCash(Mpz("9223372036854775808")));
  EXPECT_EQ(PseudoCash(Mpz("-100000000000000000000000000001")) / 10,
            PseudoCash(Mpz("-10000000000000000000000000000")));

  EXPECT_THROW(PseudoCash(5) / 0, CashDivideByZeroError);
  EXPECT_THROW(PseudoCash(5) / PseudoCash::Zero, CashDivideByZeroError);
  EXPECT_THROW(PseudoCash(Mpz("100000000000000000000000")) / PseudoCash(), CashDivideByZeroError);
  // The third argument is the scale that the product is divided by, so zero there is a division by
  // zero too.
  EXPECT_THROW(PseudoCash::MultiplyFloat(PseudoCash(5), 1.0f, 0), CashDivideByZeroError);
}

TEST(PseudoCashTest, PowIsExact) {
  EXPECT_EQ(PseudoCash::Pow(PseudoCash(2), 0), PseudoCash::One);
  // Zero to the power zero counts as one.
  EXPECT_EQ(PseudoCash::Pow(PseudoCash(0), 0), PseudoCash::One);
  EXPECT_EQ(PseudoCash::Pow(PseudoCash(2), 62).ToString(), "4611686018427387904");
  // 2^62 above still fits 64 bits; 2^64 does not, so the power has to widen on the way.
  EXPECT_EQ(PseudoCash::Pow(PseudoCash(2), 64).ToString(), "18446744073709551616");
  // An odd exponent keeps the minus sign, here on a result beyond 64 bits.
  EXPECT_EQ(PseudoCash::Pow(PseudoCash(-3), 41).ToMpz(), mpz_class(-Mpz("36472996377170786403")));
  EXPECT_EQ(PseudoCash::Pow(PseudoCash(145), 14) * 100, PseudoCash(Mpz("181615132248412758472290039062500")));
  EXPECT_EQ(PseudoCash::Pow(PseudoCash(Mpz("10000000000000000000")), 3).ToString(),
            "1" + std::string(57, '0'));
  // A negative exponent would need a fraction, so it is refused, not truncated to zero.
  EXPECT_THROW(PseudoCash::Pow(PseudoCash(2), -1), CashDomainError);
}

TEST(PseudoCashTest, MultiplyFloatScalesInFixedPoint) {
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(7), 0.3333f), PseudoCash(2));  // k = 333
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(1000), 1.5f), PseudoCash(1500));
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(-7), 0.5f), PseudoCash(-3));
  // With a scale of 100, k = 25: 12345 * 25 = 308625, and dividing by 100 gives 3086.
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(12345), 0.25f, 100), PseudoCash(3086));
  // 0.7f * 1000 is 700.00006 in single precision: k = 700.
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(100), 0.7f), PseudoCash(70));
  // k saturates at the int32 limits.
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(1000), 1e9f), PseudoCash(2147483647));
  // An amount of 1000 cancels the scale of 1000, so the result shows k itself, here held at the
  // lower limit.
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(1000), -1e9f), PseudoCash(std::int64_t{-2147483648}));
  EXPECT_EQ(PseudoCash::MultiplyFloat(PseudoCash(Mpz("100000000000000000000000")), 2.0f),
            PseudoCash(Mpz("200000000000000000000000")));
}

TEST(PseudoCashTest, ToIntegerSaturatesWhateverTheSign) {
  EXPECT_EQ(PseudoCash(-5).ToInteger(), -5);
  EXPECT_EQ(PseudoCash(std::numeric_limits<std::int32_t>::min()).ToInteger(),
            std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(PseudoCash(2147483647).ToInteger(), 2147483647);
  EXPECT_EQ(PseudoCash(std::int64_t{2147483648}).ToInteger(), 2147483647);
  EXPECT_EQ(PseudoCash(std::int64_t{3000000000}).ToInteger(), 2147483647);
  // A large negative amount also becomes the positive maximum. Code that needs the sign must take
  // it from the amount, not from this integer.
  EXPECT_EQ(PseudoCash(std::int64_t{-3000000000}).ToInteger(), 2147483647);
  EXPECT_EQ(PseudoCash(Mpz("-100000000000000000000")).ToInteger(), 2147483647);
}

TEST(PseudoCashTest, MinAndMaxReturnTheLeftObjectOnATie) {
  const PseudoCash a(10);
  const PseudoCash b = Cash("010");
  // Addresses are compared because a and b are equal yet carry different texts, "10" and "010".
  // Min and Max return references to their arguments, so on a tie the order of the arguments
  // decides which text the caller gets.
  EXPECT_EQ(&PseudoCash::Min(a, b), &a);
  EXPECT_EQ(&PseudoCash::Max(a, b), &a);
  EXPECT_EQ(&PseudoCash::Min(b, a), &b);
  const PseudoCash big(Mpz("100000000000000000000"));
  EXPECT_EQ(&PseudoCash::Min(big, a), &a);
  EXPECT_EQ(&PseudoCash::Max(a, big), &big);
}

TEST(PseudoCashTest, CopiesAreIndependentValues) {
  PseudoCash original = Cash("0042");
  PseudoCash copy = original;
  EXPECT_EQ(copy.valueString(), "0042");
  // A move takes the given text along with the amount.
  PseudoCash moved = std::move(original);
  EXPECT_EQ(moved.valueString(), "0042");
  copy = PseudoCash(Mpz("-5000000000000000000000"));
  EXPECT_EQ(copy.valueString(), "-5000000000000000000000");
  // Overwriting copy with a large amount must not reach moved, which came from the same original.
  EXPECT_EQ(moved, PseudoCash(42));
  // -5 x 10^21 + 42: a large and a small operand with opposite signs, and the sum gets plain
  // digits although moved still holds "0042".
  PseudoCash sum = copy + moved;
  EXPECT_EQ(sum.valueString(), "-4999999999999999999958");
}

// Several threads reading the text of one shared value all see the same complete text.
TEST(PseudoCashTest, TextIsDerivedSafelyFromSeveralThreads) {
  for (int round = 0; round < 50; ++round) {
    // A new value in each round, so that its text is first asked for by the readers, at about the
    // same time. From 7^100 on the amounts are well beyond 2^128.
    const PseudoCash shared = PseudoCash::Pow(PseudoCash(7), 100 + round);
    // The expected digits come from GMP, because calling valueString here would produce the text
    // before the threads start.
    const std::string expected = shared.ToMpz().get_str();
    std::vector<std::thread> readers;
    readers.reserve(4);
    std::vector<std::string> seen(4);
    for (int i = 0; i < 4; ++i) {
      // Each reader asks a fresh copy and then the shared value, and writes only its own element
      // of seen, which already has its full size, so no lock is needed.
      readers.emplace_back([&, i] { seen[i] = PseudoCash(shared).valueString() + shared.valueString(); });
    }
    // Joined before seen is read and before shared goes out of scope at the end of the round.
    for (auto& t : readers)
      t.join();
    for (const auto& s : seen)
      EXPECT_EQ(s, expected + expected);
  }
}

}  // namespace
