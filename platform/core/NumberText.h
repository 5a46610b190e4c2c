#pragma once
// Number texts and file times the same on every standard library. Where the library has the
// floating-point std::to_chars/std::from_chars (libstdc++ 11 and later) these are those calls; where it
// lacks them (libc++ 13 of the WebAssembly toolchain) the portable forms below write the same characters.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The shortest text that reads back as `value`, as std::to_chars(first, last, value) writes it
// ("0.1", "1e+20", "123456790", "-0", "inf", "nan"). Returns the end of the text, or nullptr when
// [first, last) is too small (32 characters always suffice).
char* ShortestToChars(char* first, char* last, float value);
// `value` with exactly `decimals` digits after the point, as std::to_chars(…, chars_format::fixed,
// decimals) and printf("%.*f") write it, whatever the process locale. nullptr when it does not fit.
char* FixedToChars(char* first, char* last, double value, int decimals);
// The whole of `text` as a decimal floating-point number in std::from_chars's form (no space, no '+',
// no hexadecimal); nullopt when it is not one or is out of range.
std::optional<double> ParseDouble(std::string_view text);

// A file's modification time in milliseconds since the Unix epoch.
std::int64_t UnixMilliseconds(std::filesystem::file_time_type time);

namespace portable {
// The library-free forms, used where the standard library lacks them; tests compare them with it.
char* ShortestToChars(char* first, char* last, float value);
char* FixedToChars(char* first, char* last, double value, int decimals);
std::optional<double> ParseDouble(std::string_view text);
}  // namespace portable

}  // namespace engine
