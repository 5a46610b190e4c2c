/*
 * Replaces numbered placeholders in one pass from left to right, and lists the numbers a text
 * uses. Both jobs share one parser, so they agree on what counts as a placeholder. Inserted
 * arguments are not scanned again, so braces inside an argument stay plain text.
 */
#include "localization/TextFormat.h"

#include <cstddef>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A placeholder starting at text[pos] == '{': "{N}" or "{N:Dk}" with decimal N and k.
struct Placeholder {
  std::size_t length = 0;  // 0 when text[pos] does not open a placeholder
  std::size_t index = 0;
  int minDigits = 0;  // from a "Dk" format; 0 without one
};

// Numbers above this are not placeholders of ours; keeps the parse free of overflow.
constexpr std::size_t kMaxNumber = 9999;

// Leaves pos on the first character that is not a digit. Fails without any digit or once the value
// passes kMaxNumber; checking after each digit stops a long run early.
bool ParseNumber(std::string_view text, std::size_t& pos, std::size_t& value) {
  std::size_t start = pos;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    value = value * 10 + static_cast<std::size_t>(text[pos] - '0');
    if (value > kMaxNumber) return false;
    ++pos;
  }
  return pos > start;
}

// Any mismatch returns the default result, whose length 0 means plain text. For "{0:D2}" the
// length is 6, the index 0 and minDigits 2; a bare "D" is accepted and pads nothing.
Placeholder ParsePlaceholder(std::string_view text, std::size_t open) {
  Placeholder result;
  std::size_t pos = open + 1;
  std::size_t index = 0;
  if (!ParseNumber(text, pos, index)) return result;
  std::size_t digits = 0;
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (pos >= text.size() || (text[pos] != 'D' && text[pos] != 'd')) return result;
    ++pos;
    if (pos < text.size() && IsDigit(text[pos]) && !ParseNumber(text, pos, digits)) return result;
  }
  if (pos >= text.size() || text[pos] != '}') return result;
  result.length = pos + 1 - open;
  result.index = index;
  result.minDigits = static_cast<int>(digits);
  return result;
}

// Pads an integer text ("-5" -> "-05") to minDigits digits; other texts are used as they are.
void AppendPadded(std::string& out, const std::string& arg, int minDigits) {
  // The sign does not count as a digit: "-5" with minDigits 2 has one digit, so one zero goes
  // between sign and number.
  std::size_t signLength = (!arg.empty() && arg[0] == '-') ? 1 : 0;
  std::size_t digits = arg.size() - signLength;
  bool integer = digits > 0;
  for (std::size_t i = signLength; i < arg.size() && integer; ++i)
    integer = IsDigit(arg[i]);
  if (!integer || digits >= static_cast<std::size_t>(minDigits)) {
    out += arg;
    return;
  }
  out.append(arg, 0, signLength);
  out.append(static_cast<std::size_t>(minDigits) - digits, '0');
  out.append(arg, signLength);
}

}  // namespace

namespace TextFormat {

std::string Format(std::string_view text, const std::vector<std::string>& args) {
  std::size_t pos = text.find('{');
  if (pos == std::string_view::npos || args.empty()) return std::string(text);
  std::string out;
  std::size_t argLength = 0;
  for (const std::string& arg : args)
    argLength += arg.size();
  out.reserve(text.size() + argLength);
  out.append(text.substr(0, pos));
  while (pos < text.size()) {
    std::size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    Placeholder p = ParsePlaceholder(text, open);
    if (p.length == 0 || p.index >= args.size()) {
      // Only text up to and including this brace is copied, so a placeholder right behind it is
      // still found: "{{0}" with argument "x" becomes "{x".
      out.append(text.substr(pos, open + 1 - pos));
      pos = open + 1;
      continue;
    }
    out.append(text.substr(pos, open - pos));
    AppendPadded(out, args[p.index], p.minDigits);
    pos = open + p.length;
  }
  out.append(text.substr(pos));
  return out;
}

std::set<int> PlaceholderIndices(std::string_view text) {
  std::set<int> indices;
  // Searching on from the next character, not from the placeholder's end, also finds a placeholder
  // that follows a stray brace.
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    Placeholder p = ParsePlaceholder(text, open);
    if (p.length > 0) indices.insert(static_cast<int>(p.index));
  }
  return indices;
}

}  // namespace TextFormat
