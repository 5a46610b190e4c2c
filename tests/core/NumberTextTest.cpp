// The number texts must be the same characters whichever standard library builds the game: the
// portable forms (used where the library lacks floating-point to_chars/from_chars) are compared with
// the library's own on a table of awkward values and a sweep of bit patterns.
#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// The error code of to_chars is not read, so the buffer must be large enough for any shortest
// float text. 64 bytes are: -1.1754944e-38, for example, takes 14 characters.
std::string Library(float v) {
  char b[64];
  return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}
// The portable form returns the end of the text, or null when the buffer is too small. A string
// must not be built from a null end, so the buffer here must hold every value the tests pass in.
std::string Portable(float v) {
  char b[64];
  return std::string(b, engine::portable::ShortestToChars(b, b + sizeof b, v));
}

// With no format given, to_chars picks the shorter of fixed and scientific, and fixed on a tie.
// The table sits around that switch: 1e-4f gives "1e-04" (5 characters) rather than "0.0001" (6),
// while 100.0f stays "100".
TEST(NumberText, ShortestMatchesTheLibraryOnAwkwardValues) {
  const float values[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.1f,
                          0.3f,
                          1.5f,
                          100.0f,
                          1e7f,
                          1e8f,
                          1e15f,
                          1e16f,
                          1e20f,
                          1e-4f,
                          1e-5f,
                          1e-7f,
                          1.5e-5f,
                          123456790.0f,
                          16777216.0f,
                          16777217.0f,
                          3.14159274f,
                          2.5e-38f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          8.589973e9f,
                          9.999999e-1f,
                          33554432.0f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (const float v : values)
    EXPECT_EQ(Portable(v), Library(v)) << std::hexfloat << v;
  // NaN is compared with a literal because the sweep below skips it, so this is where its text is
  // pinned.
  EXPECT_EQ(Portable(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// The fixed seed makes every run test the same bit patterns, so a mismatch can be reproduced.
TEST(NumberText, ShortestMatchesTheLibraryOverBitPatterns) {
  std::mt19937 random(7);
  int mismatches = 0;
  // Five mismatches end the sweep, which keeps a broken conversion from flooding the log.
  for (int i = 0; i < 50000 && mismatches < 5; ++i) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isnan(v)) continue;
    if (Portable(v) != Library(v)) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << v << ": " << Portable(v) << " vs " << Library(v);
    }
  }
  // Every power of two, where the reading interval below the value is half the one above.
  for (int e = -149; e <= 127; ++e) {
    // The exponents run from the smallest subnormal, 2^-149, to the largest power of two a float
    // holds, 2^127, so ldexp is exact for each.
    const float v = std::ldexp(1.0f, e);
    EXPECT_EQ(Portable(v), Library(v)) << e;
  }
}

// Rounding must follow the exact binary value. 2.5 with 0 decimals is a true tie and goes to the
// even "2", while 0.15 is stored slightly below its decimal text and gives "0.1" with 1 decimal.
TEST(NumberText, FixedMatchesTheLibrary) {
  const double values[] = {0.0, -0.0, 0.05, 0.15, 2.5, -2.5, 1234.5678, 1e-10, 99.995, 1e21, 0.125f, 3.3f};
  for (const double v : values) {
    for (const int decimals : {0, 1, 2, 6}) {
      char a[400], b[400];
      const std::string library(a, std::to_chars(a, a + sizeof a, v, std::chars_format::fixed, decimals).ptr);
      const std::string portable(b, engine::portable::FixedToChars(b, b + sizeof b, v, decimals));
      EXPECT_EQ(portable, library) << v << " " << decimals;
    }
  }
}

// Four bytes cannot hold "123456" or "12.50", and a refusal is a null end, which callers must test
// before using the buffer.
TEST(NumberText, TooSmallABufferIsRefused) {
  char b[4];
  EXPECT_EQ(engine::portable::ShortestToChars(b, b + sizeof b, 123456.0f), nullptr);
  EXPECT_EQ(engine::portable::FixedToChars(b, b + sizeof b, 12.5, 2), nullptr);
  EXPECT_EQ(engine::ShortestToChars(b, b + sizeof b, 123456.0f), nullptr);
}

TEST(NumberText, ParseAcceptsWhatFromCharsAccepts) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {{"15", true},    {"1.5", true},  {"-2.25", true},  {".5", true},    {"5.", true},
                        {"1e3", true},   {"1E-3", true}, {"inf", true},    {"-nan", true},  {"", false},
                        {" 1", false},   {"+1", false},  {"1 ", false},    {"0x10", false}, {"1e", false},
                        {"e5", false},   {".", false},   {"1e400", false}, {"1,5", false},  {"--1", false},
                        {"12abc", false}};
  for (const auto& c : cases) {
    const std::string_view t = c.text;
    double library = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), library);
    // Success needs both a clear error code and the whole text consumed: "12abc" parses as 12
    // without an error but stops before the "a".
    const bool libraryOk = ec == std::errc() && end == t.data() + t.size();
    // The library is checked against the table first, so a wrong table row is not blamed on the
    // portable parser.
    ASSERT_EQ(libraryOk, c.ok) << "table row " << c.text;
    const auto portable = engine::portable::ParseDouble(t);
    ASSERT_EQ(portable.has_value(), c.ok) << c.text;
    // NaN never equals itself, so for "-nan" only acceptance is compared.
    if (c.ok && !std::isnan(library)) {
      EXPECT_EQ(*portable, library) << c.text;
    }
    EXPECT_EQ(engine::ParseDouble(t).has_value(), c.ok) << c.text;
  }
}

}  // namespace
