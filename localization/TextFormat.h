#pragma once
// Numbered placeholders in texts: {0}, {1}, ... take the argument of that number; {0:D2} pads an
// integer argument with zeros to at least two digits. Anything else in braces is plain text.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace TextFormat {

// Replaces every placeholder that has an argument. A placeholder whose number has no argument stays
// as written, so a short argument list shows the gap instead of failing.
std::string Format(std::string_view text, const std::vector<std::string>& args);

// The argument numbers the text's placeholders use (for comparing a translation with its default).
std::set<int> PlaceholderIndices(std::string_view text);

}  // namespace TextFormat
