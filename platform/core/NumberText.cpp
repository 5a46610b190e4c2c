#include "platform/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace portable {

namespace {

// Copies [text, text + n) to [first, last) and returns the end, or nullptr when it does not fit.
char* Put(char* first, char* last, const char* text, std::size_t n) {
  if (static_cast<std::size_t>(last - first) < n) return nullptr;
  std::memcpy(first, text, n);
  return first + n;
}

// The printf conversions use the locale's decimal point; the texts here always have a full stop.
void PointAsFullStop(char* text) {
  for (char* c = text; *c != '\0'; ++c)
    if (*c != '-' && *c != '+' && *c != 'e' && !std::isdigit(static_cast<unsigned char>(*c))) *c = '.';
}

}  // namespace

char* ShortestToChars(char* first, char* last, float value) {
  std::string out;
  if (std::signbit(value)) out += '-';
  if (std::isnan(value)) {
    out += "nan";
    return Put(first, last, out.data(), out.size());
  }
  if (std::isinf(value)) {
    out += "inf";
    return Put(first, last, out.data(), out.size());
  }
  if (value == 0.0f) {
    out += '0';
    return Put(first, last, out.data(), out.size());
  }
  const double magnitude = std::fabs(static_cast<double>(value));
  const float target = std::fabs(value);
  // The fewest significant digits that read back as the value: the correctly rounded candidate first,
  // then its neighbours one unit in the last digit away (the reading interval is lopsided at powers of two).
  std::string digits;
  int exponent = 0;
  for (int precision = 1; precision <= 9 && digits.empty(); ++precision) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
    PointAsFullStop(text);
    const char* e = std::strchr(text, 'e');
    std::string mantissa;
    for (const char* c = text; c != e; ++c)
      if (*c != '.') mantissa += *c;
    const int exp10 = std::atoi(e + 1);
    const long long m = std::stoll(mantissa);
    for (const long long candidate : {m, m + 1, m - 1}) {
      std::string d = std::to_string(candidate);
      int ex = exp10;
      if (static_cast<int>(d.size()) > precision) ++ex;  // 9.99 + 1 unit = 10.0
      if (static_cast<int>(d.size()) < precision) --ex;  // 1.00 − 1 unit = 0.99
      if (candidate <= 0) continue;
      const std::string probe = d + "e" + std::to_string(ex - static_cast<int>(d.size()) + 1);
      if (std::strtof(probe.c_str(), nullptr) == target) {
        while (d.size() > 1 && d.back() == '0')
          d.pop_back();
        digits = d;
        exponent = ex;
        break;
      }
    }
  }
  const int n = static_cast<int>(digits.size());
  // Scientific: d.ddde±XX with at least two exponent digits.
  std::string scientific(1, digits[0]);
  if (n > 1) scientific += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += exp;
  // Fixed: the same digits with the point placed.
  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number is written with all its exact digits, as printf("%.0f") does.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", magnitude);
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  out += fixed.size() <= scientific.size() ? fixed : scientific;
  return Put(first, last, out.data(), out.size());
}

char* FixedToChars(char* first, char* last, double value, int decimals) {
  const int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  if (n < 0) return nullptr;
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  text.pop_back();
  if (std::isfinite(value)) PointAsFullStop(text.data());
  return Put(first, last, text.data(), text.size());
}

std::optional<double> ParseDouble(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::string_view rest = text.substr(i);
  auto lower = [](std::string_view s) {
    std::string l(s);
    for (char& c : l)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
  };
  const std::string word = lower(rest);
  const bool special = word == "inf" || word == "infinity" || word == "nan" ||
                       (word.size() > 4 && word.compare(0, 4, "nan(") == 0 && word.back() == ')');
  if (!special) {
    // digits [. digits] [e [sign] digits], with at least one digit before the exponent
    std::size_t j = 0, mantissaDigits = 0;
    while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])))
      ++j, ++mantissaDigits;
    if (j < rest.size() && rest[j] == '.') {
      ++j;
      while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])))
        ++j, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
      std::size_t k = j + 1;
      if (k < rest.size() && (rest[k] == '+' || rest[k] == '-')) ++k;
      std::size_t expDigits = 0;
      while (k < rest.size() && std::isdigit(static_cast<unsigned char>(rest[k])))
        ++k, ++expDigits;
      if (expDigits == 0) return std::nullopt;
      j = k;
    }
    if (j != rest.size()) return std::nullopt;
  }
  // strtod reads the locale's decimal point: put it in place of the full stop.
  std::string copy(text);
  const char point = *std::localeconv()->decimal_point;
  for (char& c : copy)
    if (c == '.') c = point;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  if (errno == ERANGE && (std::isinf(value) || value == 0.0)) return std::nullopt;
  return value;
}

}  // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
char* ShortestToChars(char* first, char* last, float value) {
  const auto r = std::to_chars(first, last, value);
  return r.ec == std::errc() ? r.ptr : nullptr;
}
char* FixedToChars(char* first, char* last, double value, int decimals) {
  const auto r = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? r.ptr : nullptr;
}
std::optional<double> ParseDouble(std::string_view text) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
#else
char* ShortestToChars(char* first, char* last, float value) {
  return portable::ShortestToChars(first, last, value);
}
char* FixedToChars(char* first, char* last, double value, int decimals) {
  return portable::FixedToChars(first, last, value, decimals);
}
std::optional<double> ParseDouble(std::string_view text) {
  return portable::ParseDouble(text);
}
#endif

std::int64_t UnixMilliseconds(std::filesystem::file_time_type time) {
#if defined(_LIBCPP_VERSION)
  // libc++'s file clock counts from the Unix epoch and has no to_sys before version 14.
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
#else
  // libstdc++ 12 has no clock_cast for the file clock; to_sys gives the system clock's time.
  const auto sys = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
#endif
}

}  // namespace engine
