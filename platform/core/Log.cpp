/*
 * Drops lines below a minimum level, blanks out registered secrets, escapes unprintable bytes,
 * then prints to standard error and hands the same text to an optional listener. One mutex guards
 * the secret list, another the output and the listener; Write takes them one after the other,
 * never nested. The listener runs with the output mutex held, so it must not log or replace
 * itself.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace engine::Log {

namespace {
std::atomic<Level> minimum{Level::Info};
std::mutex writeMutex;
// Indexed by the numeric value of Level, so the order must match the enum.
constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
}  // namespace

void SetMinimumLevel(Level level) {
  minimum = level;
}
Level MinimumLevel() {
  return minimum;
}

namespace {
// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  // Smallest code point that needs `n` bytes. It exposes overlong forms: E0 80 80 decodes to 0,
  // below 0x800, and is refused.
  unsigned lowest = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    lowest = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    lowest = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte. For C3 A9, n is 2 and the mask 0x1F, leaving 3; the
  // loop then makes (3 << 6) | 0x29 = 0xE9.
  unsigned code = c & (0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(i + k) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}
}  // namespace

std::string Escaped(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += line[i++];
      continue;
    }
    if (c == '\t') {
      out += '\t';
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (const std::size_t n = Utf8Length(line, i); n > 0) {
        out.append(line.substr(i, n));
        i += n;
        continue;
      }
    }
    // A line feed ends up here and becomes \x0A, so quoted text cannot start a new log line.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
    ++i;
  }
  return out;
}

namespace {
std::mutex secretsMutex;
std::vector<std::string>& Secrets() {
  static std::vector<std::string> secrets;
  return secrets;
}
}  // namespace

void AddSecret(std::string_view secret) {
  if (secret.size() < 4) return;  // too short to tell apart from ordinary text
  std::lock_guard lock(secretsMutex);
  Secrets().emplace_back(secret);
}

void ClearSecrets() {
  std::lock_guard lock(secretsMutex);
  Secrets().clear();
}

std::string Redacted(std::string_view text) {
  std::string out(text);
  std::lock_guard lock(secretsMutex);
  // The search resumes behind the three asterisks just inserted, so a secret made of asterisks
  // cannot match its own replacement forever.
  for (const std::string& secret : Secrets())
    for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
      out.replace(at, secret.size(), "***");
  return out;
}

namespace {
std::function<void(Level, std::string_view)>& LineListener() {
  static std::function<void(Level, std::string_view)> listener;
  return listener;
}
}  // namespace

void SetLineListener(std::function<void(Level, std::string_view)> listener) {
  std::lock_guard lock(writeMutex);
  LineListener() = std::move(listener);
}

void Write(Level level, std::string_view line) {
  if (level < minimum.load()) return;
  // Redaction comes first: escaping could rewrite bytes inside a secret, which would then no
  // longer match.
  const std::string text = Escaped(Redacted(line));
  std::lock_guard lock(writeMutex);
  std::fprintf(stderr, "[%s] %s\n", kNames[static_cast<int>(level)], text.c_str());
  if (LineListener()) LineListener()(level, text);
}

}  // namespace engine::Log
